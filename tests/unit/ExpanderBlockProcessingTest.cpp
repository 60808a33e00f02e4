/*
 * Runs the expander through processBlock and compares the audio and the internal state with
 * figures worked out beforehand. Typically a PreparedProcessor is built, hold feeds it a constant
 * level until detector and smoothing have settled, and the state is read through the probe or
 * compared between two Snapshots. The signal path under test leads from the input gain through a
 * level detector, a static curve and a smoothed reduction s to the make-up gain. Some tests use a
 * second processor, fed in step, as the reference and require both outputs to match bit for bit.
 */
#include <gtest/gtest.h>

#include "ProcessorTestHelpers.h"
#include "VeyraAudioProcessor.h"
#include "VeyraAudioProcessorProbe.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int numAmbisonicChannels = 4;
constexpr int historyWidth = 360; // the editor's layout width of the history

// Counts at the fixed 48 kHz even when a processor runs at another rate, and truncates. 0.3 s is
// 14400 samples, which a processor at 44.1 kHz hears as about 0.327 s.
int samplesIn (double seconds)
{
    return (int) (seconds * sampleRate);
}

// The order of the fields matters, because one test fills them by position. With these values a
// level of -40 dB lies 10 dB under the threshold and comes out at -50 dB, which is the reduction
// of -10 dB that many tests expect.
struct Settings
{
    float threshold = -30.0f;
    float ratio = 2.0f;
    float kneeWidth = 0.0f;
    float attack = 10.0f;
    float release = 50.0f;
    float makeUpGain = 0.0f;
    float inputGain = 0.0f;
};

void apply (VeyraAudioProcessor& processor, const Settings& settings)
{
    setParameter (processor, "threshold", settings.threshold);
    setParameter (processor, "ratio", settings.ratio);
    setParameter (processor, "kneeWidth", settings.kneeWidth);
    setParameter (processor, "attack", settings.attack);
    setParameter (processor, "release", settings.release);
    setParameter (processor, "makeUpGain", settings.makeUpGain);
    setParameter (processor, "inputGain", settings.inputGain);
}

// As the plug-in wrapper does: the rate first, then the preparation.
void prepare (VeyraAudioProcessor& processor, double rate, int samplesPerBlock = blockSize)
{
    processor.setRateAndBufferSizeDetails (rate, samplesPerBlock);
    processor.prepareToPlay (rate, samplesPerBlock);
}

template <typename SampleType>
void process (VeyraAudioProcessor& processor, juce::AudioBuffer<SampleType>& buffer)
{
    // The buffer is processed in place and holds the output afterwards, so a test that needs the
    // input has to copy it or work it out again.
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
}

/** Feeds numSamples of a constant level on every channel, in blocks; returns the
    last processed block. A constant input makes the detector settle on its level, to a few
    ten-thousandths of a dB (the recursion gathers its rounding errors). */
template <typename SampleType>
juce::AudioBuffer<SampleType> hold (VeyraAudioProcessor& processor, float levelDb, int numSamples, int samplesPerBlock = blockSize)
{
    // decibelsToGain returns exactly 0 at or below its default limit of -100 dB, which is how a
    // level of -200 produces true zeros.
    const auto amplitude = (SampleType) juce::Decibels::decibelsToGain (levelDb);
    juce::AudioBuffer<SampleType> block;

    // 24000 samples become 46 blocks of 512 and one of 448, so the returned block can be shorter
    // than samplesPerBlock. With numSamples at 0 the loop is skipped and an empty buffer is
    // returned.
    for (int done = 0; done < numSamples; done += samplesPerBlock)
    {
        const auto n = juce::jmin (samplesPerBlock, numSamples - done);
        // Old contents are neither kept nor cleared, and the memory is reused for a shorter last
        // block. The fill below overwrites the whole block, including the output left there by the
        // previous pass.
        block.setSize (numAmbisonicChannels, n, false, false, true);

        for (int channel = 0; channel < numAmbisonicChannels; ++channel)
            juce::FloatVectorOperations::fill (block.getWritePointer (channel), amplitude, n);

        process (processor, block);
    }

    return block;
}

// Lets a test advance the processor by exactly one sample, so that a single step of the detector
// or of the smoothing can be read through the probe afterwards.
template <typename SampleType>
juce::AudioBuffer<SampleType> singleSample (SampleType value, int numChannels = numAmbisonicChannels)
{
    juce::AudioBuffer<SampleType> block (numChannels, 1);

    for (int channel = 0; channel < numChannels; ++channel)
        block.setSample (channel, 0, value);

    return block;
}

/** A prepared processor at 48 kHz whose history has the editor's width. */
struct PreparedProcessor
{
    explicit PreparedProcessor (const Settings& settings = {}, double rate = sampleRate)
    {
        // The width determines how many samples one history point spans. The tests expect 980 at
        // 44.1 kHz, and 980 * 360 samples are 8 s; at 48 kHz 8 * 48000 / 360 = 1066.7, which
        // matches the expected 1067.
        processor.visualiser.setSize (historyWidth, 162);
        prepare (processor, rate);
        apply (processor, settings);
    }

    // Declared before the probe because members are constructed in this order and the probe's
    // initialiser takes the processor.
    VeyraAudioProcessor processor;
    VeyraAudioProcessorProbe probe { processor };
};

/** Everything a block could change outside the audio buffer. */
struct Snapshot
{
    explicit Snapshot (const PreparedProcessor& p)
        : rmsLevel (p.probe.rmsLevel()),
          levelDb (p.probe.levelDb()),
          gainComputerDb (p.probe.gainComputerDb()),
          targetGainReductionDb (p.probe.targetGainReductionDb()),
          smoothedGainReductionDb (p.probe.smoothedGainReductionDb()),
          rmsCoefficient (p.probe.rmsCoefficient()),
          blockCounter (p.probe.orderDetector().blockCounter),
          detectedOrder (p.probe.orderDetector().detectedOrder),
          currentOrder (p.processor.currentOrder.load()),
          writeIndex (p.processor.visualiser.getWriteIndex()),
          history (p.processor.visualiser.getHistory())
    {
    }

    float rmsLevel, levelDb, gainComputerDb, targetGainReductionDb, smoothedGainReductionDb, rmsCoefficient;
    int blockCounter, detectedOrder, currentOrder, writeIndex;
    // Held by value, since a reference would follow the live history and make a comparison of
    // before and after true whatever had happened.
    juce::AudioBuffer<float> history;
};

/** Takes an input bus with fewer channels than the first-order output bus, so that
    output channels without an input exist, as in a host that hands over its
    output buffer with whatever those channels held. */
class FewerInputsProcessor : public VeyraAudioProcessor
{
public:
    // Accepts 0 to 4 input channels beside the fixed four-channel output. A disabled input bus has
    // size 0 and passes as well.
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override
    {
        const auto output = layouts.getMainOutputChannelSet();
        return output == juce::AudioChannelSet::ambisonic (1) && layouts.getMainInputChannelSet().size() <= output.size();
    }
};

/** A signal that opens and closes the gate, in 100 ms segments: a burst far above
    the threshold, a fade through the knee, a quiet passage that it mutes,
    single-sample clicks among silence (where a peak detector would differ most
    from an RMS one), digital silence and a louder burst. Every channel carries it
    at its own scale. */
template <typename SampleType>
juce::AudioBuffer<SampleType> gatingSignal (int numSamples)
{
    // 4800 samples are 100 ms at 48 kHz, so the six segments repeat after 28800 samples or 0.6 s.
    constexpr int segmentLength = 4800;
    // Puts clicks at positions 0, 997, 1994, 2991 and 3988, five to a segment.
    constexpr int clickSpacing = 997;
    constexpr double frequencyHz = 440.0;
    constexpr float channelScales[] { 1.0f, -0.5f, 0.7f, 0.3f };

    const struct
    {
        double startDb, endDb;
        bool clicks;
    } segments[] { { -10, -10, false }, { -20, -50, false }, { -45, -45, false }, { -1, -1, true }, { -200, -200, false }, { -6, -6, false } };

    juce::AudioBuffer<SampleType> signal (numAmbisonicChannels, numSamples);

    for (int i = 0; i < numSamples; ++i)
    {
        // Sample 30000 has segment number 30000 / 4800 = 6, which wraps to entry 0, and position
        // 1200 within it.
        const auto& segment = segments[(size_t) (i / segmentLength) % std::size (segments)];
        const auto position = i % segmentLength;
        // Interpolates in decibels, so the fade is even on the scale of the curve: halfway through
        // the second segment, at position 2400, it gives -20 - 30 * 0.5 = -35 dB.
        const auto amplitude = juce::Decibels::decibelsToGain (segment.startDb + (segment.endDb - segment.startDb) * position / segmentLength);
        // The phase follows i and not the position, so the tone runs on across segment borders and
        // only its level jumps.
        const auto sine = std::sin (juce::MathConstants<double>::twoPi * frequencyHz * i / sampleRate);
        const auto value = segment.clicks ? (position % clickSpacing == 0 ? amplitude : 0.0) : amplitude * sine;

        for (int channel = 0; channel < numAmbisonicChannels; ++channel)
            signal.setSample (channel, i, (SampleType) (channelScales[channel] * value));
    }

    return signal;
}

template <typename SampleType>
class ExpanderSampleTypes : public ::testing::Test
{
};

using SampleTypes = ::testing::Types<float, double>;
// Each TYPED_TEST of this suite runs twice, with TypeParam as float and as double. Code in them
// has to cast its constants to TypeParam for the comparisons to be exact.
TYPED_TEST_SUITE (ExpanderSampleTypes, SampleTypes);
} // namespace

TEST (ExpanderCoefficients, DetectorTimeConstantFollowsTheSampleRate)
{
    // The figures fit a time constant of 10 ms: at 48 kHz that is 480 samples and exp(-1 / 480) =
    // 0.99792. Doubling the rate halves the exponent and gives 0.99896.
    const struct
    {
        double rate;
        float expected;
    } cases[] { { 44100.0, 0.99774f }, { 48000.0, 0.99792f }, { 96000.0, 0.99896f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rate);
        PreparedProcessor p ({}, c.rate);
        EXPECT_NEAR (p.probe.rmsCoefficient(), c.expected, 5.0e-6f);
    }
}

// The smoothing steps are measured where the target stays put: with a settled
// detector, switching the ratio between 1 (target exactly 0) and 2 (target -10 dB)
// makes s move by exactly one coefficient per sample.
TEST (ExpanderCoefficients, AttackOpensAndReleaseClosesInTheirSetTimes)
{
    // The expected coefficients follow exp(-ln 9 / n), where n is the set time in samples: 0.5 ms
    // at 48 kHz is n = 24, and exp(-2.1972 / 24) = 0.91251. The first two rows swap the times, so
    // attack and release cannot be confused unnoticed.
    const struct
    {
        double rate;
        float attackMs, releaseMs;
        float expectedAttack, expectedRelease;
    } cases[] {
        { 48000.0, 0.5f, 200.0f, 0.91251f, 0.99977f },
        { 48000.0, 200.0f, 0.5f, 0.99977f, 0.91251f },
        { 44100.0, 10.0f, 50.0f, 0.99503f, 0.99900f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.attackMs);
        Settings settings;
        settings.ratio = 1.0f;
        settings.attack = c.attackMs;
        settings.release = c.releaseMs;
        PreparedProcessor p (settings, c.rate);

        hold<float> (p.processor, -40.0f, samplesIn (0.3));
        // Exactly 0 is needed here, because the next step equals one plain coefficient only if s
        // has nothing left over from before.
        ASSERT_EQ (p.probe.smoothedGainReductionDb(), 0.0f);

        setParameter (p.processor, "ratio", 2.0f);
        auto one = singleSample (juce::Decibels::decibelsToGain (-40.0f));
        process (p.processor, one);
        const auto target = p.probe.targetGainReductionDb();
        ASSERT_NEAR (target, -10.0f, 1.0e-3f);
        // From s = 0 one step lands on (1 - c) * target, so 1 - s / target gives back c. With a
        // release of 0.5 ms s is about -0.875 dB after that step, and 1 - 0.0875 = 0.9125.
        EXPECT_NEAR (1.0f - p.probe.smoothedGainReductionDb() / target, c.expectedRelease, 1.0e-5f);

        // Two seconds are ten times the slowest release, which is enough for s to come to rest
        // near its target.
        hold<float> (p.processor, -40.0f, samplesIn (2.0));
        // In single precision s stops short of its target by a step's rounding:
        // about 0.004 dB at the slowest setting.
        const auto closed = p.probe.smoothedGainReductionDb();
        ASSERT_NEAR (closed, -10.0f, 1.0e-2f);

        setParameter (p.processor, "ratio", 1.0f);
        one = singleSample (juce::Decibels::decibelsToGain (-40.0f));
        process (p.processor, one);
        ASSERT_EQ (p.probe.targetGainReductionDb(), 0.0f);
        // With the target at 0 a step just multiplies s by the coefficient, so this quotient is
        // the attack coefficient. It divides by the measured value because s may have stopped up
        // to 0.01 dB away from -10.
        EXPECT_NEAR (p.probe.smoothedGainReductionDb() / closed, c.expectedAttack, 1.0e-5f);
    }
}

TEST (ExpanderStaticCurve, GivesTheCurvesValueForAHeldLevel)
{
    // Below the knee the output is threshold + ratio * (level - threshold), as in -30 + 2 * -10 =
    // -50. Inside a knee of width w the level loses (ratio - 1) * (threshold + w / 2 - level)^2 /
    // (2 * w). At the centre that is 5^2 / 20 = 1.25 dB, hence -31.25.
    const struct
    {
        const char* name;
        float threshold, ratio, kneeWidth, levelDb, expectedDb;
        // Stays false for the rows at the threshold and at the knee's upper edge, as the settled
        // level may miss the nominal one by a hair and fall on the side that is reduced.
        bool unchanged; // the level passes exactly: no reduction at all
    } cases[] {
        { "hard knee, well below", -30.0f, 2.0f, 0.0f, -40.0f, -50.0f, false },
        { "hard knee, just below", -30.0f, 2.0f, 0.0f, -30.5f, -31.0f, false },
        { "hard knee, at the threshold", -30.0f, 2.0f, 0.0f, -30.0f, -30.0f, false },
        { "hard knee, just above", -30.0f, 2.0f, 0.0f, -29.0f, -29.0f, true },
        { "hard knee, full scale", -30.0f, 2.0f, 0.0f, 0.0f, 0.0f, true },
        { "soft knee, below it", -30.0f, 2.0f, 10.0f, -36.0f, -42.0f, false },
        { "soft knee, lower edge", -30.0f, 2.0f, 10.0f, -35.0f, -40.0f, false },
        { "soft knee, just inside the lower edge", -30.0f, 2.0f, 10.0f, -34.9f, -39.8005f, false },
        { "soft knee, centre", -30.0f, 2.0f, 10.0f, -30.0f, -31.25f, false },
        { "soft knee, just inside the upper edge", -30.0f, 2.0f, 10.0f, -25.1f, -25.1005f, false },
        { "soft knee, upper edge", -30.0f, 2.0f, 10.0f, -25.0f, -25.0f, false },
        { "soft knee, above it", -30.0f, 2.0f, 10.0f, -20.0f, -20.0f, true },
        { "ratio 1 below the knee", -30.0f, 1.0f, 10.0f, -45.0f, -45.0f, false },
        { "ratio 1 inside the knee", -30.0f, 1.0f, 10.0f, -32.0f, -32.0f, false },
        { "ratio 19.9 stays 19.9", -30.0f, 19.9f, 0.0f, -31.0f, -49.9f, false },
        { "ratio 20 gates with 200", -30.0f, 20.0f, 0.0f, -31.0f, -230.0f, false },
        { "ratio 20 half a dB below", -30.0f, 20.0f, 0.0f, -30.5f, -130.0f, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Settings settings;
        settings.threshold = c.threshold;
        settings.ratio = c.ratio;
        settings.kneeWidth = c.kneeWidth;
        PreparedProcessor p (settings);

        hold<float> (p.processor, c.levelDb, samplesIn (0.3));

        // The curve's slope is at most the ratio, so the level's error grows by that much.
        const auto level = p.probe.levelDb();
        ASSERT_NEAR (level, c.levelDb, 1.0e-3f);
        // A ratio of 20 acts as 200, so 1 dB under the threshold gives -30 - 200 = -230. The
        // allowance below grows with it, from 0.003 dB at ratio 2 to 0.201 dB at 200.
        const auto ratioInUse = c.ratio > 19.95f ? 200.0f : c.ratio;
        EXPECT_NEAR (p.probe.gainComputerDb(), c.expectedDb, 1.0e-3f * ratioInUse + 1.0e-3f);
        // Ties the two probed values together: the reduction is the curve's output minus the
        // level, for example -50 + 40 = -10. It uses the measured level, so the detector's own
        // error cancels and the tolerance can be tight.
        EXPECT_NEAR (p.probe.targetGainReductionDb(), p.probe.gainComputerDb() - level, 1.0e-5f);
        EXPECT_LE (p.probe.targetGainReductionDb(), 0.0f);

        if (c.unchanged)
        {
            EXPECT_EQ (p.probe.gainComputerDb(), level);
            EXPECT_EQ (p.probe.targetGainReductionDb(), 0.0f);
        }
    }
}

TYPED_TEST (ExpanderSampleTypes, HeldLevelSettlesAtItsReductionOnEveryChannelAlike)
{
    PreparedProcessor p;
    hold<TypeParam> (p.processor, -40.0f, samplesIn (1.0));

    // Different levels per channel: the one gain must scale all four alike.
    const auto base = (TypeParam) juce::Decibels::decibelsToGain (-40.0f);
    // Channel 0 keeps the held level while the others are quieter, and the target must still stay
    // at -10 dB, so the check fails if the other channels are mixed into the detector. The
    // negative factor shows whether the sign survives.
    const TypeParam factors[] { 1, -0.5, 0.25, 0.3 };
    juce::AudioBuffer<TypeParam> block (numAmbisonicChannels, blockSize);

    for (int channel = 0; channel < numAmbisonicChannels; ++channel)
        juce::FloatVectorOperations::fill (block.getWritePointer (channel), base * factors[channel], blockSize);

    process (p.processor, block);

    EXPECT_NEAR (p.probe.targetGainReductionDb(), -10.0f, 1.0e-3f);
    EXPECT_NEAR (p.probe.smoothedGainReductionDb(), -10.0f, 1.0e-3f);

    const auto expectedGain = std::pow (10.0, -10.0 / 20.0);

    for (int channel = 0; channel < numAmbisonicChannels; ++channel)
    {
        SCOPED_TRACE (channel);
        const auto input = (double) (base * factors[channel]);

        for (int i = 0; i < blockSize; i += 64)
            EXPECT_NEAR ((double) block.getSample (channel, i) / input, expectedGain, 1.0e-4);

        // Channels are compared with channel 0 a hundred times more tightly than with the nominal
        // gain, since any remaining error of s affects the four of them alike.
        EXPECT_NEAR ((double) block.getSample (channel, blockSize - 1) / input,
                     (double) block.getSample (0, blockSize - 1) / (double) base,
                     1.0e-6);
    }
}

TYPED_TEST (ExpanderSampleTypes, ReductionAndMakeUpAtOrBelowTheFloorMuteExactly)
{
    // In the third row the curve gives 3 * -40 = -120, a reduction of -80, and -24 dB of make-up
    // takes the sum to -104, under the floor of -100. With -19 dB the sum is -99, and a gain of
    // about 0.000011 must still let the signal through.
    const struct
    {
        const char* name;
        float threshold, ratio, makeUpGain, levelDb;
        bool muted;
    } cases[] {
        { "gate half a dB below and beyond", -30.0f, 20.0f, 0.0f, -40.0f, true },
        { "gate with full make-up", -30.0f, 20.0f, 24.0f, -40.0f, true },
        { "expander with make-up past the floor", 0.0f, 3.0f, -24.0f, -40.0f, true },
        { "expander with make-up short of the floor", 0.0f, 3.0f, -19.0f, -40.0f, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Settings settings;
        settings.threshold = c.threshold;
        settings.ratio = c.ratio;
        settings.makeUpGain = c.makeUpGain;
        // 0.5 ms is 24 samples, so s has long settled when the last block begins and the whole
        // block can be checked.
        settings.release = 0.5f;
        PreparedProcessor p (settings);

        const auto last = hold<TypeParam> (p.processor, c.levelDb, samplesIn (0.5));
        const auto applied = p.probe.smoothedGainReductionDb() + c.makeUpGain;

        for (int channel = 0; channel < numAmbisonicChannels; ++channel)
        {
            for (int i = 0; i < last.getNumSamples(); ++i)
            {
                // Compares with exact zero, because merely applying the gain for -104 dB would
                // leave tiny samples that are not zero.
                if (c.muted)
                    ASSERT_EQ (last.getSample (channel, i), (TypeParam) 0) << channel << " " << i;
                else
                    ASSERT_GT (last.getSample (channel, i), (TypeParam) 0) << channel << " " << i;
            }
        }

        if (c.muted)
            EXPECT_LE (applied, -100.0f);
        else
            EXPECT_GT (applied, -100.0f);
    }
}

TEST (ExpanderSilence, LevelReachesTheFloorAbout023SecondsAfterAFullScaleSignalStops)
{
    PreparedProcessor p;
    hold<float> (p.processor, 0.0f, samplesIn (0.5));
    ASSERT_NEAR (p.probe.levelDb(), 0.0f, 1.0e-3f);

    int samplesToFloor = -1;

    // Goes one sample per block, because the probe shows the state only between blocks and the
    // crossing has to be counted to the sample.
    for (int i = 0; i < samplesIn (1.0); ++i)
    {
        auto silence = singleSample (0.0f);
        process (p.processor, silence);

        if (p.probe.levelDb() <= -100.0f)
        {
            // i starts at 0, so the number of silent samples is one more. If the floor is not
            // reached within a second, -1 remains and fails the assertion below.
            samplesToFloor = i + 1;
            break;
        }
    }

    ASSERT_GT (samplesToFloor, 0);
    // The mean square falls from 1 as exp(-t / 0.01 s), and -100 dB is a mean square of 1e-10.
    // That takes 0.01 * ln(1e10) = 0.2303 s, about 11050 samples.
    EXPECT_NEAR (samplesToFloor / sampleRate, 0.2303, 0.001);

    // At the floor the curve asks for its largest reduction: (-100 + 30) * 2 - 30 + 100.
    EXPECT_NEAR (p.probe.targetGainReductionDb(), -70.0f, 1.0e-4f);
}

TYPED_TEST (ExpanderSampleTypes, DigitalSilenceHoldsTheLevelAtTheFloorAndTheOutputSilent)
{
    PreparedProcessor p;
    hold<TypeParam> (p.processor, 0.0f, samplesIn (0.5));

    const auto last = hold<TypeParam> (p.processor, -200.0f, samplesIn (3.0)); // -200 dB is digital silence

    // The level must sit exactly on the floor, whereas s only approaches its target of -70 dB and
    // therefore gets a tolerance.
    EXPECT_EQ (p.probe.levelDb(), -100.0f);
    EXPECT_NEAR (p.probe.smoothedGainReductionDb(), -70.0f, 1.0e-2f);

    for (int channel = 0; channel < numAmbisonicChannels; ++channel)
        for (int i = 0; i < last.getNumSamples(); ++i)
            ASSERT_EQ (last.getSample (channel, i), (TypeParam) 0);
}

TYPED_TEST (ExpanderSampleTypes, EmptyBlockOnlyAdvancesAndPublishesTheDetection)
{
    PreparedProcessor p;
    // The 9607 samples are 9 * 1067 + 4, so the empty block arrives when a history point has just
    // been started and is still incomplete.
    hold<TypeParam> (p.processor, -40.0f, samplesIn (0.2) + 7);

    const Snapshot before (p);
    // Four channels cannot give order 5, so finding 1 afterwards proves that the empty block
    // published the order. The snapshot is taken first and keeps the old value.
    p.processor.currentOrder.store (5);

    juce::AudioBuffer<TypeParam> empty (numAmbisonicChannels, 0);
    process (p.processor, empty);

    const Snapshot after (p);
    EXPECT_EQ (after.currentOrder, 1);
    EXPECT_EQ (after.detectedOrder, before.detectedOrder);
    // A block without samples still counts as one block for the detection, and the counter wraps
    // to 0 at blocksPerDetection.
    EXPECT_EQ (after.blockCounter, (before.blockCounter + 1) % p.probe.orderDetector().blocksPerDetection);
    EXPECT_EQ (after.rmsLevel, before.rmsLevel);
    EXPECT_EQ (after.levelDb, before.levelDb);
    EXPECT_EQ (after.gainComputerDb, before.gainComputerDb);
    EXPECT_EQ (after.targetGainReductionDb, before.targetGainReductionDb);
    EXPECT_EQ (after.smoothedGainReductionDb, before.smoothedGainReductionDb);
    EXPECT_EQ (after.writeIndex, before.writeIndex);
    EXPECT_TRUE (buffersAreIdentical (after.history, before.history));
}

TEST (ExpanderState, ResetRestartsOnlyTheDetectorAndTheSmoothing)
{
    PreparedProcessor p;
    hold<float> (p.processor, -40.0f, samplesIn (0.5) + 11);
    const Snapshot before (p);
    // Makes sure that s is far from 0, since a zero after the reset would prove nothing otherwise.
    ASSERT_LT (before.smoothedGainReductionDb, -9.0f);

    p.processor.reset();

    const Snapshot after (p);
    EXPECT_EQ (after.rmsLevel, 0.0f);
    EXPECT_EQ (after.smoothedGainReductionDb, 0.0f);
    // These three still show the last processed sample: the reset does not recompute them,
    // although the detector and s they belong to are back at 0.
    EXPECT_EQ (after.levelDb, before.levelDb);
    EXPECT_EQ (after.gainComputerDb, before.gainComputerDb);
    EXPECT_EQ (after.targetGainReductionDb, before.targetGainReductionDb);
    EXPECT_EQ (after.rmsCoefficient, before.rmsCoefficient);
    EXPECT_EQ (after.blockCounter, before.blockCounter);
    EXPECT_EQ (after.detectedOrder, before.detectedOrder);
    EXPECT_EQ (after.currentOrder, before.currentOrder);
    EXPECT_EQ (after.writeIndex, before.writeIndex);
    EXPECT_TRUE (buffersAreIdentical (after.history, before.history));

    // Restarted from 0, the detector measures an abrupt signal low at first.
    const auto amplitude = juce::Decibels::decibelsToGain (-40.0f);
    auto one = singleSample (amplitude);
    process (p.processor, one);
    // From a mean square of 0 the first sample leaves (1 - c) * a^2. With c near 0.99792 the root
    // is about 0.0456 * a, so a signal at -40 dB first reads about -67 dB.
    EXPECT_FLOAT_EQ (p.probe.rmsLevel(), std::sqrt (1.0f - after.rmsCoefficient) * amplitude);
}

TEST (ExpanderState, PreparingAgainRedoesRateDependentStateButKeepsTheOrder)
{
    // Starts at 44.1 kHz so that the coefficient and the samples per point have to change when the
    // processor is prepared for 48 kHz.
    PreparedProcessor p ({}, 44100.0);
    ASSERT_EQ (p.processor.visualiser.getSamplesPerPoint(), 980);

    // A mono block lowers the order to 0; a new preparation must not undo that.
    juce::AudioBuffer<float> mono (1, blockSize);
    juce::FloatVectorOperations::fill (mono.getWritePointer (0), 0.1f, blockSize);
    process (p.processor, mono);
    // Three blocks of 512 and one of 464 bring four channels again, yet the order must still be 0
    // below, as the detection comes round only once in several blocks. This leaves a lowered order
    // in place for the new preparation to keep.
    hold<float> (p.processor, -40.0f, 2000);
    ASSERT_EQ (p.processor.currentOrder.load(), 0);

    const Snapshot before (p);
    prepare (p.processor, 48000.0);
    const Snapshot after (p);

    EXPECT_NEAR (after.rmsCoefficient, 0.99792f, 5.0e-6f);
    EXPECT_EQ (p.probe.orderDetector().blocksPerDetection, 9);
    EXPECT_EQ (after.blockCounter, 0);
    EXPECT_EQ (after.detectedOrder, 0);
    EXPECT_EQ (after.currentOrder, 0);
    EXPECT_EQ (after.rmsLevel, 0.0f);
    // Here a new preparation goes further than reset, which leaves the target as it was. The level
    // and the curve's output below keep their last values in both cases.
    EXPECT_EQ (after.targetGainReductionDb, 0.0f);
    EXPECT_EQ (after.smoothedGainReductionDb, 0.0f);
    EXPECT_EQ (after.levelDb, before.levelDb);
    EXPECT_EQ (after.gainComputerDb, before.gainComputerDb);

    EXPECT_EQ (p.processor.visualiser.getSamplesPerPoint(), 1067);
    EXPECT_EQ (p.processor.visualiser.getHistoryLength(), 1077);
    // The history starts over, because points of 980 samples each would not line up with new ones
    // of 1067.
    EXPECT_EQ (after.writeIndex, 0);
}

TYPED_TEST (ExpanderSampleTypes, OneNonFiniteSampleDoesNotFreezeTheExpander)
{
    // The last value is finite, but its square of 1e60 exceeds the largest float, about 3.4e38. A
    // check of the sample alone would let it through to the mean square.
    const struct
    {
        const char* name;
        TypeParam value;
    } cases[] {
        { "not a number", std::numeric_limits<TypeParam>::quiet_NaN() },
        { "plus infinity", std::numeric_limits<TypeParam>::infinity() },
        { "minus infinity", -std::numeric_limits<TypeParam>::infinity() },
        { "square beyond the float range", (TypeParam) 1.0e30f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        PreparedProcessor p;
        hold<TypeParam> (p.processor, -40.0f, samplesIn (0.5));
        ASSERT_NEAR (p.probe.smoothedGainReductionDb(), -10.0f, 1.0e-3f);

        auto bad = singleSample ((TypeParam) juce::Decibels::decibelsToGain (-40.0f));
        bad.setSample (0, 0, c.value);
        process (p.processor, bad);
        // The detector has to drop to 0 here: a mean square that is infinite or not a number would
        // remain so in its recursion, whatever samples came later.
        EXPECT_EQ (p.probe.levelDb(), -100.0f);
        EXPECT_EQ (p.probe.rmsLevel(), 0.0f);
        EXPECT_TRUE (std::isfinite (p.probe.smoothedGainReductionDb()));

        // Starts at 1 because channel 0 carried the bad sample itself, and its output at that
        // moment is not judged.
        for (int channel = 1; channel < numAmbisonicChannels; ++channel)
            EXPECT_TRUE (std::isfinite (bad.getSample (channel, 0))) << channel;

        const auto last = hold<TypeParam> (p.processor, -40.0f, samplesIn (0.5));
        EXPECT_NEAR (p.probe.levelDb(), -40.0f, 1.0e-3f);
        EXPECT_NEAR (p.probe.smoothedGainReductionDb(), -10.0f, 1.0e-2f);

        // -40 dB in and -10 dB of reduction make -50 dB, an amplitude of about 0.00316.
        for (int channel = 0; channel < numAmbisonicChannels; ++channel)
            EXPECT_NEAR ((double) last.getSample (channel, 0), std::pow (10.0, -50.0 / 20.0), 1.0e-5);
    }
}

TYPED_TEST (ExpanderSampleTypes, NonFiniteParameterRunsOnItsDefaultAndLeavesNothingBehind)
{
    // A scene away from every default, well below its threshold.
    const Settings scene { -20.0f, 4.0f, 4.0f, 5.0f, 20.0f, 3.0f, -2.0f };
    const float releaseSeconds = scene.release / 1000.0f;

    const struct
    {
        const char* id;
        float sceneValue, defaultValue;
        float settleSeconds; // beyond one release time
    } parameters[] {
        // The detector heard the default input gain and needs a few of its 10 ms time
        // constants to come back first.
        { "inputGain", scene.inputGain, 0.0f, 0.05f },
        { "threshold", scene.threshold, -30.0f, 0.0f },
        { "ratio", scene.ratio, 2.0f, 0.0f },
        { "kneeWidth", scene.kneeWidth, 0.0f, 0.0f },
        { "attack", scene.attack, 10.0f, 0.0f },
        { "release", scene.release, 50.0f, 0.0f },
        { "makeUpGain", scene.makeUpGain, 0.0f, 0.0f },
    };

    const float badValues[] { std::numeric_limits<float>::quiet_NaN(),
                              std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity() };

    const auto allFinite = [] (const juce::AudioBuffer<TypeParam>& block) {
        for (int channel = 0; channel < block.getNumChannels(); ++channel)
            for (int i = 0; i < block.getNumSamples(); ++i)
                if (! std::isfinite (block.getSample (channel, i)))
                    return false;
        return true;
    };

    for (const auto& parameter : parameters)
    {
        for (const auto bad : badValues)
        {
            SCOPED_TRACE (std::string (parameter.id) + " = " + std::to_string (bad));

            // The twin holds the default where the other holds the bad value: both
            // must give the same bits, during and after.
            PreparedProcessor withBadValue (scene), twin (scene);
            // Storing into the raw atomic goes round the parameter's own range conversion, so the
            // bad value is kept exactly as given.
            auto* badRaw = withBadValue.processor.parameters.getRawParameterValue (parameter.id);
            auto* twinRaw = twin.processor.parameters.getRawParameterValue (parameter.id);

            hold<TypeParam> (withBadValue.processor, -40.0f, samplesIn (0.5));
            hold<TypeParam> (twin.processor, -40.0f, samplesIn (0.5));
            const auto steadyReduction = withBadValue.probe.smoothedGainReductionDb();
            // In this scene the detector hears -40 - 2 = -42 dB, the curve gives -20 + 4 * -22 =
            // -108 dB, and the reduction settles at about -66 dB.
            ASSERT_LT (steadyReduction, -30.0f);

            badRaw->store (bad);
            twinRaw->store (parameter.defaultValue);
            const auto during = hold<TypeParam> (withBadValue.processor, -40.0f, blockSize);
            EXPECT_TRUE (allFinite (during));
            // The hold inside this check is what moves the twin on by the same block. Without it
            // the twin would lag behind in the comparisons that follow.
            EXPECT_TRUE (buffersAreIdentical (during, hold<TypeParam> (twin.processor, -40.0f, blockSize)));
            EXPECT_TRUE (std::isfinite (withBadValue.probe.rmsLevel()));
            EXPECT_TRUE (std::isfinite (withBadValue.probe.smoothedGainReductionDb()));

            badRaw->store (parameter.sceneValue);
            twinRaw->store (parameter.sceneValue);
            // Must be taken before the recovery runs, as it is the distance by which the one bad
            // block pushed s away. None of the defaults asks for more reduction than the scene
            // does, so the way back is governed by the release.
            const auto deviation = std::abs (withBadValue.probe.smoothedGainReductionDb() - steadyReduction);

            // As a float, 0.02 s is a shade under its nominal value, so the release time truncates
            // to 959 samples instead of 960. For inputGain, with 0.05 s more, the result is 3360.
            const auto recovery = samplesIn (releaseSeconds + parameter.settleSeconds);
            const auto after = hold<TypeParam> (withBadValue.processor, -40.0f, recovery);
            EXPECT_TRUE (allFinite (after));
            EXPECT_TRUE (buffersAreIdentical (after, hold<TypeParam> (twin.processor, -40.0f, recovery)));

            // The release coefficient leaves 1/9 of a step after one release time
            // (10 % to 90 % in that time), give or take its single-precision rounding.
            constexpr float leftAfterOneRelease = 1.0f / 9.0f + 0.001f;
            // A deviation of 30 dB may have shrunk to 30 * 0.1121 + 0.01 = 3.37 dB at most. The
            // fixed 0.01 is there for parameters such as makeUpGain, whose default does not move s
            // and leaves a deviation near 0.
            EXPECT_LE (std::abs (withBadValue.probe.smoothedGainReductionDb() - steadyReduction), leftAfterOneRelease * deviation + 0.01f)
                << "deviation " << deviation;
        }
    }
}

TYPED_TEST (ExpanderSampleTypes, BufferWithoutChannelsIsIgnored)
{
    PreparedProcessor p;
    hold<TypeParam> (p.processor, -40.0f, 3000);
    const Snapshot before (p);

    juce::AudioBuffer<TypeParam> noChannels (0, blockSize);
    process (p.processor, noChannels);

    const Snapshot after (p);
    // Having no channels must not count as having too few for order 1, or the order would drop as
    // it does for a mono block.
    EXPECT_EQ (after.currentOrder, 1);
    EXPECT_EQ (after.detectedOrder, 1);
    // Unlike a block that has channels but no samples, this one does not count towards the
    // detection.
    EXPECT_EQ (after.blockCounter, before.blockCounter);
    EXPECT_EQ (after.rmsLevel, before.rmsLevel);
    EXPECT_EQ (after.smoothedGainReductionDb, before.smoothedGainReductionDb);
    EXPECT_EQ (after.writeIndex, before.writeIndex);
    EXPECT_TRUE (buffersAreIdentical (after.history, before.history));

    // The next real block carries on as if nothing had come in between.
    hold<TypeParam> (p.processor, -40.0f, blockSize);
    EXPECT_EQ (p.processor.currentOrder.load(), 1);
}

TYPED_TEST (ExpanderSampleTypes, BufferWithOtherChannelCountsProcessesOnlyTheOrdersChannelsItHas)
{
    // Order N needs (N + 1)^2 channels, which is 1 for order 0 and 4 for order 1. Two or three
    // channels therefore mean order 0 with one channel processed, and of six channels the first
    // four are processed.
    const struct
    {
        int numChannels, expectedOrder, expectedProcessed;
    } cases[] { { 1, 0, 1 }, { 2, 0, 1 }, { 3, 0, 1 }, { 4, 1, 4 }, { 6, 1, 4 } };

    Settings settings;
    settings.inputGain = 6.0f;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.numChannels);
        PreparedProcessor p (settings);
        const auto inputGain = (TypeParam) juce::Decibels::decibelsToGain (6.0f);
        // With 6 dB of input gain the -46 dB reach the detector as -40 dB, which leads to the
        // familiar reduction of -10 dB.
        const auto amplitude = (TypeParam) juce::Decibels::decibelsToGain (-46.0f);

        juce::AudioBuffer<TypeParam> block (c.numChannels, blockSize);

        for (int n = 0; n < samplesIn (0.5) / blockSize; ++n)
        {
            // Refilled on each pass, because the previous output would otherwise be fed back in as
            // input.
            for (int channel = 0; channel < c.numChannels; ++channel)
                juce::FloatVectorOperations::fill (block.getWritePointer (channel), amplitude, blockSize);

            process (p.processor, block);
        }

        EXPECT_EQ (p.processor.currentOrder.load(), c.expectedOrder);
        EXPECT_NEAR (p.probe.smoothedGainReductionDb(), -10.0f, 1.0e-3f);

        for (int channel = 0; channel < c.numChannels; ++channel)
        {
            const auto gainedInput = amplitude * inputGain;

            // Channels beyond the order receive the input gain but not the expander's gain. For
            // them the comparison is exact, while the processed ones get a tolerance for the
            // settling of s.
            if (channel < c.expectedProcessed)
                EXPECT_NEAR ((double) (block.getSample (channel, 0) / gainedInput), std::pow (10.0, -0.5), 1.0e-4) << channel;
            else
                EXPECT_EQ (block.getSample (channel, 0), gainedInput) << channel;
        }
    }
}

TYPED_TEST (ExpanderSampleTypes, LevelDetectionSwitchLeavesEveryOutputBitAsItWas)
{
    // Both positions measure RMS: a peak detector wired to one of them shows here.
    Settings settings;
    settings.ratio = 20.0f; // a gate
    settings.kneeWidth = 6.0f;
    settings.attack = 1.0f;
    settings.release = 30.0f;
    PreparedProcessor rms (settings), peak (settings);
    setParameter (peak.processor, "levelDetect", 0.0f);
    ASSERT_EQ (rms.processor.parameters.getRawParameterValue ("levelDetect")->load(), 1.0f);

    // 1.8 s is three runs through the six segments, so the first segment is also met with the
    // state that the last one left behind.
    const auto signal = gatingSignal<TypeParam> (samplesIn (1.8));
    // The sizes add up to 1901 samples, so the block borders keep shifting against the 4800-sample
    // segments.
    const int blockSizes[] { 512, 301, 64, 1024 };
    // These counters guard against an empty success: two processors that both passed or both muted
    // everything would also agree bit for bit.
    int muted = 0, open = 0, rises = 0, falls = 0;
    auto previousS = rms.probe.smoothedGainReductionDb();

    for (int start = 0, block = 0; start < signal.getNumSamples(); ++block)
    {
        const auto n = juce::jmin (blockSizes[block % (int) std::size (blockSizes)], signal.getNumSamples() - start);
        juce::AudioBuffer<TypeParam> a (numAmbisonicChannels, n), b (numAmbisonicChannels, n);

        for (int channel = 0; channel < numAmbisonicChannels; ++channel)
        {
            a.copyFrom (channel, 0, signal, channel, start, n);
            b.copyFrom (channel, 0, signal, channel, start, n);
        }

        process (rms.processor, a);
        process (peak.processor, b);
        ASSERT_TRUE (buffersAreIdentical (a, b)) << "block " << block;
        // s is compared as well, since equal audio could hide a difference while both outputs are
        // muted or the input is silent.
        ASSERT_EQ (rms.probe.smoothedGainReductionDb(), peak.probe.smoothedGainReductionDb()) << "block " << block;

        for (int i = 0; i < n; ++i)
        {
            const auto in = signal.getSample (0, start + i);
            const auto out = a.getSample (0, i);

            // Zero input is left out, as it comes out as zero under any finite gain. For the rest
            // a zero output means muted, and an output equal to the input means that the gate is
            // fully open, there being no input or make-up gain here.
            if (! juce::exactlyEqual (in, (TypeParam) 0))
            {
                muted += juce::exactlyEqual (out, (TypeParam) 0) ? 1 : 0;
                open += juce::exactlyEqual (out, in) ? 1 : 0;
            }
        }

        const auto s = rms.probe.smoothedGainReductionDb();
        // Judged from one block's end to the next: a rise of s means that the gate is opening, a
        // fall that it is closing.
        rises += s > previousS ? 1 : 0;
        falls += s < previousS ? 1 : 0;
        previousS = s;
        start += n;
    }

    EXPECT_TRUE (buffersAreIdentical (rms.processor.visualiser.getHistory(), peak.processor.visualiser.getHistory()));

    // The signal did open, mute, attack and release.
    EXPECT_GT (muted, 0);
    EXPECT_GT (open, 0);
    EXPECT_GT (rises, 0);
    EXPECT_GT (falls, 0);
}

TYPED_TEST (ExpanderSampleTypes, OutputChannelsWithoutAnInputAreClearedOverTheWholeBlock)
{
    // The same blocks through a processor with four inputs, the output-only channels
    // made silent beforehand, must give every bit alike.
    const struct
    {
        const char* name;
        juce::AudioChannelSet input;
    } cases[] {
        { "input switched off", juce::AudioChannelSet::disabled() },
        { "one input", juce::AudioChannelSet::mono() },
        { "two inputs", juce::AudioChannelSet::stereo() },
        { "three inputs", juce::AudioChannelSet::createLCR() },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        FewerInputsProcessor processor;
        // setBusesLayout needs the subclass's isBusesLayoutSupported to accept the reduced input.
        // It comes before prepare so that the preparation already sees the final channel counts.
        auto layout = processor.getBusesLayout();
        layout.inputBuses.getReference (0) = c.input;
        ASSERT_TRUE (processor.setBusesLayout (layout));

        const auto numInputs = c.input.size();
        ASSERT_EQ (processor.getTotalNumInputChannels(), numInputs);
        ASSERT_EQ (processor.getTotalNumOutputChannels(), numAmbisonicChannels);

        processor.visualiser.setSize (historyWidth, 162);
        prepare (processor, sampleRate);
        // An empty Settings equals the default argument of PreparedProcessor, so this processor
        // and the reference below run on the same values.
        apply (processor, {});
        PreparedProcessor reference;

        const auto signal = gatingSignal<TypeParam> (samplesIn (0.6));

        for (int start = 0; start < signal.getNumSamples(); start += blockSize)
        {
            const auto n = juce::jmin (blockSize, signal.getNumSamples() - start);
            juce::AudioBuffer<TypeParam> block (numAmbisonicChannels, n);

            for (int channel = 0; channel < numAmbisonicChannels; ++channel)
                block.copyFrom (channel, 0, signal, channel, start, n);

            // The block itself keeps the signal in the channels that have no input, in the role of
            // old buffer contents, and only the copy is cleared there. With two inputs the two
            // buffers differ in channels 2 and 3 before processing.
            auto expected = block;

            for (int channel = numInputs; channel < numAmbisonicChannels; ++channel)
                expected.clear (channel, 0, n);

            process (processor, block);
            process (reference.processor, expected);
            ASSERT_TRUE (buffersAreIdentical (block, expected)) << "block at " << start;

            // Identity alone would also accept the same leftovers in both outputs, so silence is
            // checked separately.
            for (int channel = numInputs; channel < numAmbisonicChannels; ++channel)
                ASSERT_EQ (block.getMagnitude (channel, 0, n), (TypeParam) 0) << "channel " << channel << ", block at " << start;
        }

        EXPECT_TRUE (buffersAreIdentical (processor.visualiser.getHistory(), reference.processor.visualiser.getHistory()));
    }
}

TYPED_TEST (ExpanderSampleTypes, UnityRatioScalesByInputAndMakeUpGainOnly)
{
    const struct
    {
        float threshold, kneeWidth, inputGain, makeUpGain;
    } cases[] { { -30.0f, 0.0f, 6.0f, -3.0f }, { -10.0f, 10.0f, -12.0f, 12.5f }, { -60.0f, 5.0f, 0.0f, 0.0f }, { 0.0f, 10.0f, 24.0f, -24.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.threshold);
        Settings settings;
        settings.ratio = 1.0f;
        settings.threshold = c.threshold;
        settings.kneeWidth = c.kneeWidth;
        settings.inputGain = c.inputGain;
        settings.makeUpGain = c.makeUpGain;
        PreparedProcessor p (settings);

        // In the first row 6 dB - 3 dB = 3 dB makes a factor of about 1.4125, and in the last row
        // 24 and -24 dB cancel to 1. Threshold and knee do not appear, because at ratio 1 the
        // curve must return its input.
        const auto factor = (double) juce::Decibels::decibelsToGain (c.inputGain) * std::pow (10.0, c.makeUpGain / 20.0);
        juce::AudioBuffer<TypeParam> block (numAmbisonicChannels, blockSize);

        // The amplitude climbs by 0.02 per block, from 0 in block 0 to 0.78 in block 39, and n *
        // blockSize + i keeps the sine's phase running on from block to block.
        for (int n = 0; n < 40; ++n)
        {
            // A sine that swells from digital silence across the whole curve.
            for (int channel = 0; channel < numAmbisonicChannels; ++channel)
                for (int i = 0; i < blockSize; ++i)
                    block.setSample (channel, i, (TypeParam) (0.02 * n * std::sin (0.05 * (n * blockSize + i) + channel)));

            // Copied before the call, because processing replaces the contents of the block.
            const juce::AudioBuffer<TypeParam> input (block);
            process (p.processor, block);

            for (int channel = 0; channel < numAmbisonicChannels; ++channel)
                for (int i = 0; i < blockSize; ++i)
                    ASSERT_NEAR ((double) block.getSample (channel, i), (double) input.getSample (channel, i) * factor, 1.0e-6 * factor)
                        << "block " << n << " channel " << channel << " sample " << i;
        }
    }
}

TYPED_TEST (ExpanderSampleTypes, HistoryGetsInputBeforeAndOutputAfterTheExpander)
{
    Settings settings;
    settings.inputGain = 6.0f;
    settings.makeUpGain = 3.0f;
    PreparedProcessor p (settings);
    const auto samplesPerPoint = p.processor.visualiser.getSamplesPerPoint();
    ASSERT_EQ (samplesPerPoint, 1067);

    // -6 dB in, 0 dB after the input gain: far above the threshold, so s stays 0.
    const auto last = hold<TypeParam> (p.processor, -6.0f, samplesPerPoint, 97);
    // Eleven blocks of 97 are exactly 1067 samples, so the last sample fed is the one that
    // completes the first point and moves the index to 1.
    ASSERT_EQ (p.processor.visualiser.getWriteIndex(), 1);
    ASSERT_EQ (p.probe.smoothedGainReductionDb(), 0.0f);

    const auto& history = p.processor.visualiser.getHistory();
    // Multiplies in the sample type and narrows to float only at the end, so that the comparison
    // can be exact in both precisions.
    const auto input = (float) ((TypeParam) juce::Decibels::decibelsToGain (-6.0f) * (TypeParam) juce::Decibels::decibelsToGain (6.0f));
    EXPECT_EQ (history.getSample (0, 0), input);
    // With a constant input and s at 0 the output is the same throughout the point, so this does
    // not depend on which of its samples the history keeps.
    EXPECT_EQ (history.getSample (1, 0), (float) last.getSample (0, last.getNumSamples() - 1));
    EXPECT_NEAR (history.getSample (1, 0), input * juce::Decibels::decibelsToGain (3.0f), 1.0e-6f);
    // The third row reads 1 while s is 0, so the 3 dB of make-up gain are not part of it.
    EXPECT_EQ (history.getSample (2, 0), 1.0f);
    // Point 1 has not been written yet and shows the starting contents, 0 in the input row and 1
    // in the third.
    EXPECT_EQ (history.getSample (0, 1), 0.0f);
    EXPECT_EQ (history.getSample (2, 1), 1.0f);
}
