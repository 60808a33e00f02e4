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
    samplesPerPoint = numPoints > 0 ? juce::roundToInt (displaySeconds * sampleRate / numPoints) : 0;
    sampleCounter = 0;
    writeIndex.store (0);
    historyBuffer.setSize (numHistoryChannels, samplesPerPoint + extraEntries);
    resetHistory();
}

void WaveformGainReductionVisualiser::resized()
{
    {
        const LayoutScope layout (*this);

        numPoints = getWidth();
        samplesPerPoint = numPoints > 0 ? juce::roundToInt (displaySeconds * sampleRate / numPoints) : 0;
        historyBuffer.setSize (numHistoryChannels, samplesPerPoint + extraEntries);
        sampleCounter = 0;
        writeIndex.store (0);
        resetHistory();
        peakInput = 0.0f;
        peakOutput = 0.0f;
        minGain = FLT_MAX;
    }

    repaint();
}

void WaveformGainReductionVisualiser::resetHistory()
{
    // No signal and no gain reduction: peaks 0, gains 1.
    historyBuffer.clear();
    juce::FloatVectorOperations::fill (historyBuffer.getWritePointer (2), 1.0f, historyBuffer.getNumSamples());
}

void WaveformGainReductionVisualiser::pushSample (float x, float out, float s) noexcept
{
    if (! recordingAllowed)
        return;

    const auto gain = juce::Decibels::decibelsToGain (s);
    const auto absX = std::abs (x);
    const auto absOut = std::abs (out);

    peakInput = peakInput > absX ? peakInput : absX;
    peakOutput = peakOutput > absOut ? peakOutput : absOut;
    minGain = gain > minGain ? minGain : gain;

    if (samplesPerPoint <= 0 || ++sampleCounter != samplesPerPoint)
        return;

    const auto index = writeIndex.load();
    historyBuffer.setSample (0, index, peakInput);
    historyBuffer.setSample (1, index, peakOutput);
    historyBuffer.setSample (2, index, minGain);

    sampleCounter = 0;
    peakInput = 0.0f;
    peakOutput = 0.0f;
    minGain = FLT_MAX;

    const auto next = index + 1;
    writeIndex.store (next == historyBuffer.getNumSamples() ? 0 : next);
}

void WaveformGainReductionVisualiser::paint (juce::Graphics&)
{
    const juce::ScopedLock lock (layoutLock);
}
