#include <gtest/gtest.h>

#include "VeyraAudioProcessor.h"

#include <atomic>
#include <chrono>
#include <thread>

// The history is laid out on the message thread (this test's main thread) while
// an audio thread keeps processing blocks. Preparation, which the host never runs
// during a block, happens while the audio thread is held between blocks.
namespace {
constexpr int blockSize = 256;
constexpr int numAmbisonicChannels = 4;
constexpr float inputLevel = 0.5f; // far above the threshold set below: no gain reduction

/** Runs blocks of a constant level on its own thread until stopped; can be held
    between two blocks. */
class AudioThread
{
public:
    explicit AudioThread (VeyraAudioProcessor& p)
        : processor (p),
          thread ([this] { run(); })
    {
    }

    ~AudioThread()
    {
        stopping.store (true);
        thread.join();
    }

    /** Returns once the audio thread has finished its block and waits. */
    void hold()
    {
        holdRequested.store (true);

        while (! held.load())
            std::this_thread::yield();
    }

    void resume()
    {
        holdRequested.store (false);

        while (held.load())
            std::this_thread::yield();
    }

    long getBlocks() const { return blocks.load(); }

private:
    void run()
    {
        juce::AudioBuffer<float> buffer (numAmbisonicChannels, blockSize);
        juce::MidiBuffer midi;

        while (! stopping.load())
        {
            if (holdRequested.load())
            {
                held.store (true);

                while (holdRequested.load() && ! stopping.load())
                    std::this_thread::yield();

                held.store (false);
                continue;
            }

            for (int channel = 0; channel < numAmbisonicChannels; ++channel)
                juce::FloatVectorOperations::fill (buffer.getWritePointer (channel), inputLevel, blockSize);

            processor.processBlock (buffer, midi);
            blocks.fetch_add (1);
        }
    }

    VeyraAudioProcessor& processor;
    std::atomic<bool> stopping { false }, holdRequested { false }, held { false };
    std::atomic<long> blocks { 0 };
    std::thread thread;
};

void waitForBlocks (const AudioThread& audio, long count)
{
    const auto start = audio.getBlocks();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (10);

    while (audio.getBlocks() < start + count && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
}

/** Only whole points of the constant input, or empty entries, may be in the ring;
    the entries before the write position were written since the last layout. */
::testing::AssertionResult ringIsConsistent (const WaveformGainReductionVisualiser& visualiser)
{
    const auto& history = visualiser.getHistory();
    const auto length = visualiser.getHistoryLength();
    const auto writeIndex = visualiser.getWriteIndex();

    if (length != visualiser.getSamplesPerPoint() + WaveformGainReductionVisualiser::extraEntries)
        return ::testing::AssertionFailure() << "length " << length << " for " << visualiser.getSamplesPerPoint() << " samples per point";

    if (writeIndex < 0 || writeIndex >= length)
        return ::testing::AssertionFailure() << "write position " << writeIndex << " of " << length;

    for (int i = 0; i < length; ++i)
    {
        const auto written = juce::exactlyEqual (history.getSample (0, i), inputLevel)
                             && juce::exactlyEqual (history.getSample (1, i), inputLevel)
                             && juce::exactlyEqual (history.getSample (2, i), 1.0f);
        const auto empty = juce::exactlyEqual (history.getSample (0, i), 0.0f)
                           && juce::exactlyEqual (history.getSample (1, i), 0.0f)
                           && juce::exactlyEqual (history.getSample (2, i), 1.0f);

        if (! (written || (empty && i >= writeIndex)))
            return ::testing::AssertionFailure() << "entry " << i << " of " << length << " (write position " << writeIndex << ") holds "
                                                 << history.getSample (0, i) << ", " << history.getSample (1, i) << ", " << history.getSample (2, i);
    }

    return ::testing::AssertionSuccess();
}
} // namespace

TEST (ConcurrencyHistoryLayout, RingStaysConsistentWhileItIsLaidOutDuringBlocks)
{
    VeyraAudioProcessor processor;
    auto& visualiser = processor.visualiser;
    visualiser.setSize (360, 162);
    processor.setRateAndBufferSizeDetails (48000.0, blockSize);
    processor.prepareToPlay (48000.0, blockSize);
    processor.parameters.getParameter ("threshold")->setValueNotifyingHost (0.0f); // -60 dB

    const double rates[] { 44100.0, 48000.0, 96000.0, 8000.0 };
    int pointsSeen = 0;

    {
        AudioThread audio (processor);

        for (int round = 0; round < 200; ++round)
        {
            // Narrow widths give short points, so points are written between layouts.
            const auto width = 2000 + (round * 397) % 6000;
            visualiser.setSize (width, 162);

            const auto expectedPerPoint = juce::roundToInt (8.0 * processor.getSampleRate() / width);
            ASSERT_EQ (visualiser.getSamplesPerPoint(), expectedPerPoint);
            ASSERT_EQ (visualiser.getHistoryLength(), expectedPerPoint + WaveformGainReductionVisualiser::extraEntries);
            ASSERT_LT (visualiser.getWriteIndex(), visualiser.getHistoryLength());

            waitForBlocks (audio, 3);

            if (round % 10 == 9)
            {
                audio.hold();
                ASSERT_TRUE (ringIsConsistent (visualiser)) << "round " << round;
                pointsSeen += visualiser.getWriteIndex();

                const auto rate = rates[(round / 10) % 4];
                processor.setRateAndBufferSizeDetails (rate, blockSize);
                processor.prepareToPlay (rate, blockSize);
                ASSERT_EQ (visualiser.getWriteIndex(), 0);
                audio.resume();
            }
        }

        audio.hold();
        EXPECT_TRUE (ringIsConsistent (visualiser));
    }

    EXPECT_GT (pointsSeen, 0);
}
