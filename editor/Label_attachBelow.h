#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A caption that, once attached to a control, sits 5 px below it, as wide as it and
    one font line high, whichever side attachToComponent asked for.
*/
class Label_attachBelow : public juce::Label
{
public:
    using juce::Label::Label;

    void componentMovedOrResized (juce::Component& component, bool wasMoved, bool wasResized) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Label_attachBelow)
};
