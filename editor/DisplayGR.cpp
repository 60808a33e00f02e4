#include "DisplayGR.h"

#include <array>
#include <cmath>

namespace {
struct RangeMenuItem
{
    int itemId;
    const char* text;
    float range;
};

constexpr std::array<RangeMenuItem, 4> rangeMenuItems { { { 1, "-30 dB", 30.0f },
                                                          { 2, "-24 dB", 24.0f },
                                                          { 3, "-12 dB", 12.0f },
                                                          { 4, "-6 dB", 6.0f } } };

float dbPerDivisionFor (float range)
{
    if (juce::exactlyEqual (range, 12.0f))
        return 3.0f;

    if (juce::exactlyEqual (range, 6.0f))
        return 2.0f;

    // 30, 24 and every range outside the menu.
    return 6.0f;
}

// Far more than any frame can show; keeps the conversion of a huge stored range to int defined.
constexpr float maxDivisions = 1.0e6f;

// Each label's box: 30 px high, starting 5 px above its dB line's offset from the top margin.
constexpr float labelBoxHeight = 30.0f;
constexpr int labelBoxLift = 5;
} // namespace

DisplayGR::DisplayGR (WaveformGainReductionVisualiser& v)
    : visualiser (&v)
{
    addAndMakeVisible (v);

    // An earlier editor's frame may have left the visualiser at another range.
    visualiser->setRange (range);

    // Clicks over the history reach the frame, which owns the range menu.
    visualiser->setInterceptsMouseClicks (false, false);
    setInterceptsMouseClicks (true, true);
}

DisplayGR::~DisplayGR() = default;

void DisplayGR::setRange (float newRange)
{
    if (juce::exactlyEqual (newRange, range))
        return;

    range = newRange;
    dbPerDivision = dbPerDivisionFor (range);

    const auto divisions = range / dbPerDivision;
    numDivisions = std::isfinite (divisions) ? juce::roundToInt (juce::jlimit (-maxDivisions, maxDivisions, divisions)) : 0;

    visualiser->setRange (range);
    repaint();
}

std::function<void (int)> DisplayGR::createMenuCallback()
{
    return [safeThis = juce::Component::SafePointer<DisplayGR> (this)] (int result) {
        if (safeThis == nullptr)
            return;

        for (const auto& item : rangeMenuItems)
            if (item.itemId == result)
                safeThis->setRange (item.range);

        safeThis->repaint();
    };
}

juce::PopupMenu DisplayGR::createRangeMenu() const
{
    juce::PopupMenu menu;

    for (const auto& item : rangeMenuItems)
        menu.addItem (item.itemId, item.text);

    return menu;
}

void DisplayGR::mouseDown (const juce::MouseEvent& e)
{
    if (! e.mods.isRightButtonDown())
        return;

    createRangeMenu().showMenuAsync (juce::PopupMenu::Options {}, createMenuCallback());
}

juce::Rectangle<int> DisplayGR::getMeterBounds() const
{
    auto area = getLocalBounds();
    area.removeFromLeft (labelColumnWidth);
    area.removeFromRight (labelColumnWidth);
    area.removeFromBottom (verticalMargin);
    area.removeFromTop (verticalMargin);
    return area;
}

void DisplayGR::resized()
{
    visualiser->setBounds (getMeterBounds());
}

void DisplayGR::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = getHeight();
    const auto columnWidth = (float) labelColumnWidth;

    g.setColour (juce::Colours::white);

    const auto drawLabel = [&] (const juce::String& text, float y) {
        g.drawText (text, juce::Rectangle<float> (w - columnWidth, y, columnWidth, labelBoxHeight), juce::Justification::centred, false);
        g.drawText (text, juce::Rectangle<float> (0.0f, y, columnWidth, labelBoxHeight), juce::Justification::centred, false);
    };

    drawLabel ("0", (float) -labelBoxLift);

    const auto meterHeight = h - juce::jmin (h, verticalMargin) - verticalMargin;
    const auto step = numDivisions > 0 ? juce::roundToInt ((float) meterHeight / (float) numDivisions) : 0;

    // At most one label per pixel row of the meter, and none when the lines would
    // all round onto the 0 line, so that a huge stored range cannot flood the paint.
    const auto numLabels = step > 0 ? juce::jmin (numDivisions, meterHeight) : 0;

    for (int i = 1; i <= numLabels; ++i)
    {
        const auto y = step * i - labelBoxLift;
        drawLabel ("-" + juce::String ((int) ((float) i * dbPerDivision)), (float) y);
    }

    g.setColour (juce::Colours::transparentBlack.withAlpha (0.25f));
    g.fillRect (getMeterBounds());
}
