/*
 * Recomputes the caption's bounds from the attached control's whenever that control moves or
 * resizes.
 */
#include "Label_attachBelow.h"

void Label_attachBelow::componentMovedOrResized (juce::Component& component, bool, bool)
{
    // The bare font height: no border, no margin.
    const auto height = juce::roundToInt (getLookAndFeel().getLabelFont (*this).getHeight());
    constexpr int gapBelowComponent = 5;

    setBounds (getX(), getY(), component.getWidth(), height);
    // Reads back the size set just above, so it must come second.
    setBounds (component.getX(), component.getBottom() + gapBelowComponent, getWidth(), getHeight());
}
