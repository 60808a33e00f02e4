#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The footer badge: the detected Ambisonic order over the faded logo. */
class OrderDisplay : public juce::Component
{
public:
    OrderDisplay();
    ~OrderDisplay() override;

    void paint (juce::Graphics&) override;

    juce::Image logo;
    int order = 1;
    juce::Font digitFont { juce::FontOptions {} };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrderDisplay)
};
