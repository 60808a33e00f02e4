#include "WaveformGainReductionVisualiser.h"

#include <thread>

class WaveformGainReductionVisualiser::LayoutScope
{
public:
    explicit LayoutScope (WaveformGainReductionVisualiser& v)
        : owner (v),
          lock (v.layoutLock)
    {
        owner.layoutInProgress.store (true);

        // A recording scope lasts at most one block; wait it out.
        while (owner.recorderActive.load())
            std::this_thread::yield();
    }

    ~LayoutScope() { owner.layoutInProgress.store (false); }

private:
    WaveformGainReductionVisualiser& owner;
    const juce::ScopedLock lock;
    JUCE_DECLARE_NON_COPYABLE (LayoutScope)
};

WaveformGainReductionVisualiser::RecordingScope::RecordingScope (WaveformGainReductionVisualiser& v) noexcept
    : owner (v)
{
    owner.recorderActive.store (true);
    owner.recordingAllowed = ! owner.layoutInProgress.load();
}

WaveformGainReductionVisualiser::RecordingScope::~RecordingScope() noexcept
{
    owner.recordingAllowed = false;
    owner.recorderActive.store (false);
}

WaveformGainReductionVisualiser::WaveformGainReductionVisualiser()
    : vblankAttachment (this, [this] { repaint(); })
{
}

WaveformGainReductionVisualiser::~WaveformGainReductionVisualiser() = default;

void WaveformGainReductionVisualiser::prepare (double newSampleRate, double newDisplaySeconds)
{
    const LayoutScope layout (*this);

    sampleRate = newSampleRate;
    displaySeconds = newDisplaySeconds;
    restartHistory();
}

void WaveformGainReductionVisualiser::resized()
{
    {
        const LayoutScope layout (*this);

        numPoints = getWidth();
        restartHistory();
        peakInput = 0.0f;
        peakOutput = 0.0f;
        minGain = FLT_MAX;
    }

    repaint();
}

void WaveformGainReductionVisualiser::restartHistory()
{
    // One point per pixel column across displaySeconds, at the current rate.
    samplesPerPoint = numPoints > 0 ? juce::roundToInt (displaySeconds * sampleRate / numPoints) : 0;
    const auto newLength = samplesPerPoint + extraEntries;

    // The storage stays when its size is already right.
    if (historyEntries == nullptr || newLength != historyLength)
    {
        historyEntries = std::make_unique<Entry[]> ((size_t) (numHistoryChannels * newLength));
        historyLength = newLength;
    }

    sampleCounter = 0;
    writeIndex.store (0);

    // No signal and no gain reduction: peaks 0, gains (channel 2) 1.
    for (int channel = 0; channel < numHistoryChannels; ++channel)
    {
        const auto emptyValue = channel == 2 ? 1.0f : 0.0f;
        auto* const entries = channelEntries (channel);

        for (int i = 0; i < historyLength; ++i)
            storeEntry (entries[i], emptyValue);
    }
}

juce::AudioBuffer<float> WaveformGainReductionVisualiser::getHistory() const
{
    const juce::ScopedLock lock (layoutLock);

    if (historyEntries == nullptr)
        return {};

    juce::AudioBuffer<float> copy (numHistoryChannels, historyLength);

    for (int channel = 0; channel < numHistoryChannels; ++channel)
        for (int i = 0; i < historyLength; ++i)
            copy.setSample (channel, i, loadEntry (channelEntries (channel)[i]));

    return copy;
}

void WaveformGainReductionVisualiser::paint (juce::Graphics& g)
{
    const juce::ScopedLock lock (layoutLock);

    // Should the component be wider than its history, only the entries held are drawn;
    // a range that is not a positive number gives no scale to draw on.
    const auto length = historyLength;
    const auto numDrawn = juce::jmin (numPoints, length);

    if (numDrawn <= 0 || historyEntries == nullptr || ! (range > 0.0f && std::isfinite (range)))
        return;

    constexpr auto floorDb = -90.0f;
    // Reached only by an infinite level: drawn far above the top instead of at infinity.
    constexpr auto ceilingDb = 1000.0f;
    // The areas' closing corners lie this far outside the component.
    constexpr auto overhang = 2.0f;
    // Path storage per lineTo or startNewSubPath: a type marker, x and y.
    constexpr auto coordsPerPoint = 3;
    // The areas add their closing corners and the repeated newest point.
    constexpr auto extraAreaPoints = 4;

    const juce::Colour curveColour (0xffcbcbcb);
    constexpr auto newestAreaAlpha = 0.5f;
    constexpr float oldestAreaAlpha[] = { 0.1f, 0.25f };
    constexpr float outlineThickness[] = { 0.0f, 1.0f, 2.0f };

    const auto width = (float) getWidth();
    const auto height = (float) getHeight();
    const auto dbRange = range;

    const auto toY = [height, dbRange] (float level) {
        const auto db = juce::jmin (juce::Decibels::gainToDecibels (level, floorDb), ceilingDb);
        return juce::jmap (db, -dbRange, 0.0f, height, 0.0f);
    };

    const auto end = juce::jlimit (0, length - 1, writeIndex.load());
    const auto newest = end == 0 ? length - 1 : end - 1;
    auto start = end - numDrawn;

    if (start <= 0)
    {
        start += length;

        if (start == length)
            start = 0;
    }

    // The newest point stays at the right edge; a short history leaves the left empty.
    const auto firstX = (float) (numPoints - numDrawn);

    for (int channel = 0; channel < numHistoryChannels; ++channel)
    {
        const auto* entries = channelEntries (channel);
        const auto isArea = channel < 2;

        juce::Path curve;
        curve.preallocateSpace (coordsPerPoint * (numDrawn + (isArea ? extraAreaPoints : 1)));
        curve.startNewSubPath (firstX - overhang, toY (loadEntry (entries[start])));

        for (int j = 0, index = start; j < numDrawn; ++j)
        {
            curve.lineTo (firstX + (float) j, toY (loadEntry (entries[index])));

            if (++index == length)
                index = 0;
        }

        if (isArea)
        {
            curve.lineTo ((float) numPoints, toY (loadEntry (entries[newest])));
            curve.lineTo ((float) numPoints + overhang, height + overhang);
            curve.lineTo (firstX - overhang, height + overhang);

            g.setGradientFill (juce::ColourGradient (curveColour.withAlpha (newestAreaAlpha), width, 0.0f, curveColour.withAlpha (oldestAreaAlpha[channel]), 0.0f, 0.0f, false));
            g.fillPath (curve);
        }

        if (channel > 0)
        {
            g.setColour (channel == 1 ? curveColour : juce::Colours::white);
            g.strokePath (curve, juce::PathStrokeType (outlineThickness[channel]));
        }
    }
}
