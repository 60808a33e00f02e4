#include "Label_attachBelow.h"

void Label_attachBelow::componentMovedOrResized (juce::Component& component, bool wasMoved, bool wasResized)
{
    juce::Label::componentMovedOrResized (component, wasMoved, wasResized);
}
