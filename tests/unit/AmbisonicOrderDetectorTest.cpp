/*
 * Checks how an ambisonic order is picked for a block of audio, how often it is detected and how
 * it reaches the processor's currentOrder. The helpers build blocks in which chosen channels carry
 * a sine and the rest are silent. The tests feed these to a detector of their own, or to a whole
 * processor whose detector they read through a probe. Order and block counter carry over from call
 * to call, so an expected value depends on the earlier blocks as well as on the current one.
 */
#include <gtest/gtest.h>

#include "AmbisonicOrderDetector.h"
#include "VeyraAudioProcessor.h"
#include "VeyraAudioProcessorProbe.h"

#include <limits>
#include <vector>

namespace {
constexpr int blockSize = 256;

/** A block of numChannels in which only the listed channels carry a sine. */
template <typename SampleType>
juce::AudioBuffer<SampleType> blockWithSignalIn (int numChannels, const std::vector<int>& signalChannels, int numSamples = blockSize)
{
    juce::AudioBuffer<SampleType> buffer (numChannels, numSamples);
    // A new AudioBuffer leaves its samples uninitialised, so without this the channels meant to be
    // silent could hold noise.
    buffer.clear();

    // The channel number serves as phase, so the channels differ from each other. Channel 0 starts
    // at sin (0) = 0 and carries signal from sample 1 on. The listed channels must be below
    // numChannels.
    for (const auto channel : signalChannels)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (channel, i, (SampleType) (0.25 * std::sin (0.1 * i + channel)));

    return buffer;
}

// The range includes lastChannel: 120 gives the 121 channels that order 10 needs, (10 + 1)
// squared.
std::vector<int> channelsUpTo (int lastChannel)
{
    std::vector<int> channels;

    for (int channel = 0; channel <= lastChannel; ++channel)
        channels.push_back (channel);

    return channels;
}

// Empty because the fixture only carries the sample type, which the tests read as TypeParam; each
// of them runs once for float and once for double.
template <typename SampleType>
class OrderDetectorSampleTypes : public ::testing::Test
{
};

using SampleTypes = ::testing::Types<float, double>;
TYPED_TEST_SUITE (OrderDetectorSampleTypes, SampleTypes);
} // namespace

TEST (OrderDetectorPeriod, IsTheWholeBlocksIn100MillisecondsAndAtLeastOne)
{
    const struct
    {
        double rate;
        int samplesPerBlock, expected;
    } cases[] {
        { 48000.0, 512, 9 },
        { 44100.0, 512, 8 },
        { 48000.0, 480, 10 },
        { 48000.0, 64, 75 },
        { 48000.0, 4096, 1 },
        { 48000.0, 8192, 1 },
        { 48000.0, 0, 1 }, // no block size announced: detect on every block
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.samplesPerBlock) + " at " + juce::String (c.rate));
        VeyraAudioProcessor processor;
        const VeyraAudioProcessorProbe probe (processor);
        processor.prepareToPlay (c.rate, c.samplesPerBlock);
        EXPECT_EQ (probe.orderDetector().blocksPerDetection, c.expected);
        // At 0 the next block detects, so a freshly prepared processor does not wait a period for
        // its first order.
        EXPECT_EQ (probe.orderDetector().blockCounter, 0);
    }
}

// Order n needs (n + 1) squared channels, which caps the result: 3 channels allow order 0, 9 allow
// 2 and 25 allow 4. Below that cap a single silent order is bridged, as with signal in channels 4
// and 16 but none in order 3. Two silent orders are not: with only channels 0 to 3 active in 16,
// order 3 falls to 1.
TYPED_TEST (OrderDetectorSampleTypes, FindsTheHighestOrderWithSignal)
{
    const struct
    {
        const char* name;
        int numChannels;
        std::vector<int> signalChannels;
        // The starting order matters: signal in channels 0, 5 and 7 of 9 leaves 1 at 1 and 2 at 2.
        int orderBefore, expected;
        bool notANumberInChannel4 = false;
    } cases[] {
        { "mono", 1, { 0 }, 1, 0 },
        { "two channels", 2, { 0, 1 }, 1, 0 },
        { "three channels", 3, { 0, 1, 2 }, 1, 0 },
        { "first order", 4, { 0, 1, 2, 3 }, 1, 1 },
        { "first order cannot climb back", 4, { 0, 1, 2, 3 }, 0, 0 },
        { "second order probed at channel 4", 9, { 0, 4 }, 1, 2 },
        { "channels 5 and 7 are not probed", 9, { 0, 5, 7 }, 1, 1 },
        { "a silent top order holds the order", 9, { 0, 5, 7 }, 2, 2 },
        { "two silent orders settle below them", 16, { 0, 1, 2, 3 }, 3, 1 },
        { "third order probed at channel 12", 16, { 0, 1, 2, 3, 12 }, 1, 3 },
        { "one silent order is bridged", 25, { 0, 4, 16 }, 1, 4 },
        { "silence in orders 0 and 1 holds", 16, { 4, 6, 8, 9, 12, 15 }, 1, 1 },
        { "not a number counts as signal", 9, { 0 }, 1, 2, true },
        { "order 10 in 121 channels", 121, channelsUpTo (120), 1, 10 },
        { "search stops at order 10", 144, channelsUpTo (143), 1, 10 },
        { "search stops at order 10 far beyond", 400, channelsUpTo (399), 1, 10 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        AmbisonicOrderDetector detector;
        detector.detectedOrder = c.orderBefore;

        auto buffer = blockWithSignalIn<TypeParam> (c.numChannels, c.signalChannels);

        // A single NaN makes any sum over the channel NaN, and ordered comparisons with NaN are
        // false, so this case depends on how the detector phrases its test for silence.
        if (c.notANumberInChannel4)
            buffer.setSample (4, 0, std::numeric_limits<TypeParam>::quiet_NaN());

        EXPECT_EQ (detector.detectOrder (buffer), c.expected);
        EXPECT_EQ (detector.detectedOrder, c.expected);
        EXPECT_EQ (detector.blockCounter, 1);
    }
}

TYPED_TEST (OrderDetectorSampleTypes, BlocksWithoutChannelsOrSamplesHoldTheOrder)
{
    {
        SCOPED_TRACE ("no channels: ignored, not even counted");
        AmbisonicOrderDetector detector;
        detector.detectedOrder = 3;
        const juce::AudioBuffer<TypeParam> noChannels (0, blockSize);
        // A cap worked out from 0 channels would lie below order 0, so the block has to leave the
        // order alone.
        EXPECT_EQ (detector.detectOrder (noChannels), 3);
        EXPECT_EQ (detector.blockCounter, 0);
    }
    {
        SCOPED_TRACE ("no samples: counted, all sums 0");
        AmbisonicOrderDetector detector;
        detector.detectedOrder = 2;
        const juce::AudioBuffer<TypeParam> noSamples (9, 0);
        // Nine channels allow order 2, so it is the silence that is tested here and not the
        // channel cap.
        EXPECT_EQ (detector.detectOrder (noSamples), 2);
        EXPECT_EQ (detector.blockCounter, 1);
    }
    {
        SCOPED_TRACE ("a buffer marked as cleared is silence");
        AmbisonicOrderDetector detector;
        detector.detectedOrder = 2;
        juce::AudioBuffer<TypeParam> cleared (9, blockSize);
        cleared.clear();
        EXPECT_EQ (detector.detectOrder (cleared), 2);
    }
}

TEST (OrderDetectorPeriod, DetectsOnTheFirstBlockThenEveryPeriodWhileTheLimitActsAlways)
{
    AmbisonicOrderDetector detector;
    detector.prepare (1000.0, 25); // 25 ms blocks: a period of 4
    ASSERT_EQ (detector.blocksPerDetection, 4);

    // Channels 0, 4, 9 and 16 are the first ones of orders 0, 2, 3 and 4.
    const auto fourthOrder = blockWithSignalIn<float> (25, { 0, 4, 9, 16 });
    const auto firstOrderIn25 = blockWithSignalIn<float> (25, { 0, 1, 2, 3 });
    const auto firstOrderIn4 = blockWithSignalIn<float> (4, { 0, 1, 2, 3 });

    EXPECT_EQ (detector.detectOrder (fourthOrder), 4);
    EXPECT_EQ (detector.detectOrder (firstOrderIn25), 4);
    EXPECT_EQ (detector.detectOrder (firstOrderIn25), 4);
    EXPECT_EQ (detector.detectOrder (firstOrderIn25), 4);
    // Four calls have brought the counter round to 0, so the fifth call detects and sees the drop
    // to first order.
    EXPECT_EQ (detector.blockCounter, 0);
    EXPECT_EQ (detector.detectOrder (firstOrderIn25), 1);

    // The fifth call used up the detection, so calls six to eight keep order 1 although fourth
    // order is back; the ninth finds it.
    EXPECT_EQ (detector.detectOrder (fourthOrder), 1);
    EXPECT_EQ (detector.detectOrder (fourthOrder), 1);
    EXPECT_EQ (detector.detectOrder (fourthOrder), 1);
    EXPECT_EQ (detector.detectOrder (fourthOrder), 4);

    // Between detections the channel limit still lowers the order at once.
    EXPECT_EQ (detector.detectOrder (firstOrderIn4), 1);
    EXPECT_EQ (detector.blockCounter, 2);

    // Preparing restarts the period and keeps the order.
    detector.prepare (1000.0, 50);
    EXPECT_EQ (detector.blocksPerDetection, 2);
    // With the counter back at 0, the next block detects and climbs from the kept order 1 to 4.
    EXPECT_EQ (detector.blockCounter, 0);
    EXPECT_EQ (detector.detectedOrder, 1);
    EXPECT_EQ (detector.detectOrder (fourthOrder), 4);
}

TEST (OrderDetectorPublishing, ProcessorPublishesEachBlocksOrderAndHoldsItThroughSilence)
{
    VeyraAudioProcessor processor;
    processor.prepareToPlay (48000.0, blockSize);
    const VeyraAudioProcessorProbe probe (processor);
    juce::MidiBuffer midi;

    // Sixteen channels: order 3 shows through channel 9.
    constexpr int numChannels = 16;
    auto thirdOrder = blockWithSignalIn<float> (numChannels, { 0, 9 });
    processor.processBlock (thirdOrder, midi);
    ASSERT_EQ (processor.currentOrder.load(), 3);

    // Silence in orders 0 and 1 with signal in order 2 only: were it not held, the
    // order would drop to 2. Run up to the block that detects again.
    const auto silentBelow = blockWithSignalIn<double> (numChannels, { 4, 6, 8 });

    // Blocks of 256 at 48 kHz give a period of 4800 / 256 = 18, rounded down. The first block has
    // been counted, so 17 more bring the counter to 0.
    do
    {
        // processBlock works in place, so each call gets its own copy of the input.
        auto block = silentBelow;
        processor.processBlock (block, midi);
        ASSERT_EQ (processor.currentOrder.load(), 3);
    } while (probe.orderDetector().blockCounter != 0);

    auto detecting = silentBelow;
    processor.processBlock (detecting, midi);
    EXPECT_EQ (probe.orderDetector().blockCounter, 1);
    EXPECT_EQ (processor.currentOrder.load(), 3);

    // A mono block lowers it at once, detection or not.
    auto mono = blockWithSignalIn<float> (1, { 0 });
    processor.processBlock (mono, midi);
    EXPECT_EQ (processor.currentOrder.load(), 0);
}
