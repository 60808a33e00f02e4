#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The footer badge: the detected Ambisonic order over the faded logo. */
class OrderDisplay : public juce::Component
{
public:
    OrderDisplay();
    ~OrderDisplay() override;

    void paint (juce::Graphics&) override;

    /** Decodes a logo image and fades it to the badge's opacity; an invalid image if
        the data does not decode. */
    static juce::Image loadLogo (const void* data, size_t numBytes);

    static constexpr float logoOpacity = 0.8f;
    static constexpr float digitHeight = 25.0f;

    juce::Image logo;
    int order = 1;
    juce::Font digitFont { juce::FontOptions {} };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrderDisplay)
};
