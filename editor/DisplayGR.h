#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "WaveformGainReductionVisualiser.h"

#include <functional>

/** The dB-scale frame around the processor's history display, with a right-click
    menu that chooses the displayed range.
*/
class DisplayGR : public juce::Component
{
public:
    explicit DisplayGR (WaveformGainReductionVisualiser&);
    ~DisplayGR() override;

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    void setRange (float newRange);
    float getRange() const noexcept { return range; }

    /** The range menu that a right click shows. */
    juce::PopupMenu createRangeMenu() const;

    /** The callback that the range menu is shown with. The menu's result can arrive
        after this frame is gone; the callback then does nothing. */
    std::function<void (int)> createMenuCallback();

    static constexpr int labelColumnWidth = 25;
    static constexpr int verticalMargin = 10;

private:
    /** The visualiser's bounds inside a frame of this size. */
    juce::Rectangle<int> getMeterBounds() const;

    WaveformGainReductionVisualiser* visualiser;
    float range = 12.0f;
    float dbPerDivision = 3.0f;
    int numDivisions = 4;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DisplayGR)
};
