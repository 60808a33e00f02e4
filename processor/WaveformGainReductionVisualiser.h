#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <cfloat>
#include <cmath>
#include <memory>

/** History of the input peak, output peak and smallest gain, one point per pixel
    column over the last displaySeconds, written by the audio thread and drawn on
    the message thread.

    Sharing: the audio thread records only inside a RecordingScope (one per block).
    Anything that replaces the storage or the counters (resized, prepare) runs inside
    a LayoutScope, which raises layoutInProgress and then waits until no recording
    scope is open; a scope that opens while a layout is in progress records nothing,
    so the audio thread never blocks and never sees samplesPerPoint, the length and
    the storage out of step. Both flags are sequentially consistent, so one of the
    two sides always sees the other. layoutLock keeps layouts and paint apart, as
    the preparation may run on another thread than the message thread; the audio
    thread never touches it.
*/
class WaveformGainReductionVisualiser : public juce::Component
{
public:
    WaveformGainReductionVisualiser();
    ~WaveformGainReductionVisualiser() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** Called by the processor's prepareToPlay, while no block is processed. */
    void prepare (double newSampleRate, double newDisplaySeconds);

    /** Opened by the block processing around its sample loop (audio thread). */
    class RecordingScope
    {
    public:
        explicit RecordingScope (WaveformGainReductionVisualiser&) noexcept;
        ~RecordingScope() noexcept;

    private:
        WaveformGainReductionVisualiser& owner;
        JUCE_DECLARE_NON_COPYABLE (RecordingScope)
    };

    /** One sample's values: x before the expander gain, the output sample and the
        smoothed gain reduction s in dB. Audio thread, inside a RecordingScope. */
    void pushSample (float x, float out, float s) noexcept;

    /** A run of samples, each as in pushSample but with s already turned into its
        gain (juce::Decibels::decibelsToGain of s, without make-up). Audio thread,
        inside a RecordingScope. */
    void recordRun (const float* inputs, const float* outputs, const float* gains, int numSamples) noexcept;

    void setRange (float newRange) noexcept { range = newRange; }
    float getRange() const noexcept { return range; }

    int getSamplesPerPoint() const noexcept { return samplesPerPoint; }
    int getNumPoints() const noexcept { return numPoints; }
    int getHistoryLength() const noexcept { return historyLength; }
    int getWriteIndex() const noexcept { return writeIndex.load(); }

    /** A copy of the entries, one channel per history channel; no channels before the
        first preparation or layout. Message thread. */
    juce::AudioBuffer<float> getHistory() const;

    /** Number of entries kept beyond one display span's worth of samples per point. */
    static constexpr int extraEntries = 10;
    static constexpr int numHistoryChannels = 3;

private:
    class LayoutScope;

    // paint reads entries while the audio thread writes newer ones. Each entry is an
    // atomic float, stored and loaded with relaxed ordering, so a read sees either the
    // old or the new value and the two threads never race on it.
    using Entry = std::atomic<float>;
    static_assert (Entry::is_always_lock_free, "the audio thread must never wait for an entry");

    static void storeEntry (Entry& entry, float value) noexcept { entry.store (value, std::memory_order_relaxed); }
    static float loadEntry (const Entry& entry) noexcept { return entry.load (std::memory_order_relaxed); }

    /** The first entry of a history channel; the channels lie one after another. */
    Entry* channelEntries (int channel) const noexcept { return historyEntries.get() + channel * historyLength; }

    /** Sizes the ring for the width and rate, empties it and starts it at entry 0.
        Inside a LayoutScope only. */
    void restartHistory();

    juce::VBlankAttachment vblankAttachment;
    int sampleCounter = 0;
    double sampleRate = 44100.0;
    double displaySeconds = 8.0;
    int samplesPerPoint = 0;
    int numPoints = 0;
    std::unique_ptr<Entry[]> historyEntries;
    int historyLength = 0;
    std::atomic<int> writeIndex { 0 };
    float peakInput = 0.0f;
    float peakOutput = 0.0f;
    float minGain = FLT_MAX;
    float range = 12.0f;

    std::atomic<bool> recorderActive { false };
    std::atomic<bool> layoutInProgress { false };
    bool recordingAllowed = false;
    juce::CriticalSection layoutLock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WaveformGainReductionVisualiser)
};

// Inline: the block processing records every sample through these.
inline void WaveformGainReductionVisualiser::pushSample (float x, float out, float s) noexcept
{
    const auto gain = juce::Decibels::decibelsToGain (s);
    recordRun (&x, &out, &gain, 1);
}

inline void WaveformGainReductionVisualiser::recordRun (const float* inputs, const float* outputs, const float* gains, int numSamples) noexcept
{
    if (! recordingAllowed)
        return;

    // Locals through the loop: the history's stores could otherwise alias them.
    auto inputPeak = peakInput;
    auto outputPeak = peakOutput;
    auto smallestGain = minGain;
    auto counter = sampleCounter;

    for (int i = 0; i < numSamples; ++i)
    {
        const auto absX = std::abs (inputs[i]);
        const auto absOut = std::abs (outputs[i]);

        inputPeak = inputPeak > absX ? inputPeak : absX;
        outputPeak = outputPeak > absOut ? outputPeak : absOut;
        smallestGain = gains[i] > smallestGain ? smallestGain : gains[i];

        if (samplesPerPoint <= 0 || ++counter != samplesPerPoint)
            continue;

        const auto index = writeIndex.load();
        storeEntry (channelEntries (0)[index], inputPeak);
        storeEntry (channelEntries (1)[index], outputPeak);
        storeEntry (channelEntries (2)[index], smallestGain);

        counter = 0;
        inputPeak = 0.0f;
        outputPeak = 0.0f;
        smallestGain = FLT_MAX;

        const auto next = index + 1;
        writeIndex.store (next == historyLength ? 0 : next);
    }

    peakInput = inputPeak;
    peakOutput = outputPeak;
    minGain = smallestGain;
    sampleCounter = counter;
}
