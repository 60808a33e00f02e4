#include <gtest/gtest.h>

#include "VeyraAudioProcessor.h"
#include "VeyraAudioProcessorProbe.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

// The block processing against a plain, unhurried rendering of the same signal
// path, sample by sample with no shortcuts: every output bit, every state value
// and every history entry must agree, for any parameters and any input.
namespace {
constexpr int numAmbisonicChannels = 4;
constexpr int historyWidth = 800;

struct Parameters
{
    float inputGain, threshold, ratio, kneeWidth, attack, release, makeUpGain;
};

Parameters readParameters (const VeyraAudioProcessorProbe& probe)
{
    return { probe.inputGainParameter()->load(),
             probe.thresholdParameter()->load(),
             probe.ratioParameter()->load(),
             probe.kneeWidthParameter()->load(),
             probe.attackParameter()->load(),
             probe.releaseParameter()->load(),
             probe.makeUpGainParameter()->load() };
}

float decibelsToGainWithFloor (float dB)
{
    return dB > -100.0f ? std::pow (10.0f, dB * 0.05f) : 0.0f;
}

double decibelsToGainWithFloor (double dB)
{
    return dB > -100.0 ? std::pow (10.0, dB * 0.05) : 0.0;
}

struct ReferenceHistory
{
    explicit ReferenceHistory (int pointSize)
        : samplesPerPoint (pointSize),
          entries (3, std::vector<float> ((size_t) pointSize + 10))
    {
        std::fill (entries[2].begin(), entries[2].end(), 1.0f);
    }

    void record (float x, float out, float s)
    {
        const auto gain = decibelsToGainWithFloor (s);
        peakInput = peakInput > std::abs (x) ? peakInput : std::abs (x);
        peakOutput = peakOutput > std::abs (out) ? peakOutput : std::abs (out);
        minGain = gain > minGain ? minGain : gain;

        if (++sampleCounter == samplesPerPoint)
        {
            entries[0][(size_t) writeIndex] = peakInput;
            entries[1][(size_t) writeIndex] = peakOutput;
            entries[2][(size_t) writeIndex] = minGain;
            sampleCounter = 0;
            peakInput = peakOutput = 0.0f;
            minGain = FLT_MAX;
            writeIndex = (writeIndex + 1) % (int) entries[0].size();
        }
    }

    int samplesPerPoint, sampleCounter = 0, writeIndex = 0;
    std::vector<std::vector<float>> entries;
    float peakInput = 0.0f, peakOutput = 0.0f, minGain = FLT_MAX;
};

struct ReferenceExpander
{
    ReferenceExpander (double rate, int samplesPerPoint)
        : fs ((float) rate),
          c (std::exp (-1000.0f / (fs * 10.0f))),
          history (samplesPerPoint)
    {
    }

    void process (juce::AudioBuffer<float>& buffer, const Parameters& p)
    {
        const auto n = buffer.getNumSamples();
        const auto inputGain = decibelsToGainWithFloor (p.inputGain);
        const auto T = p.threshold, K = p.kneeWidth, M = p.makeUpGain;
        const auto R = p.ratio > 19.9f ? 200.0f : p.ratio;
        const auto a = std::exp (-std::log (9.0f) / (p.attack / 1000.0f * fs));
        const auto r = std::exp (-std::log (9.0f) / (p.release / 1000.0f * fs));
        const auto lo = T - K * 0.5f, hi = T + K * 0.5f;

        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int i = 0; i < n; ++i)
                buffer.getWritePointer (ch)[i] *= inputGain;

        for (int i = 0; i < n; ++i)
        {
            const auto x = buffer.getSample (0, i);
            step (
                x,
                [&] (float L) {
                    if (L < lo)
                        return (L - T) * R + T;
                    if (K > 0.0f && L <= hi)
                    {
                        const auto d = (L - T) - K * 0.5f;
                        const auto square = d * d;
                        return (float) ((double) L + (1.0 - (double) R) * (double) square / ((double) K + (double) K));
                    }
                    return L;
                },
                a,
                r);

            const auto gain = decibelsToGainWithFloor (s + M);

            for (int ch = 0; ch < numAmbisonicChannels; ++ch)
                buffer.getWritePointer (ch)[i] *= gain;

            history.record (x, buffer.getSample (0, i), s);
        }
    }

    void process (juce::AudioBuffer<double>& buffer, const Parameters& p)
    {
        const auto n = buffer.getNumSamples();
        const auto inputGain = (double) decibelsToGainWithFloor (p.inputGain);
        const auto T = (double) p.threshold, K = (double) p.kneeWidth, M = (double) p.makeUpGain;
        const auto R = (double) p.ratio > (double) 19.9f ? 200.0 : (double) p.ratio;
        const auto a = std::exp (-std::log (9.0f) / (p.attack / 1000.0f * fs));
        const auto r = std::exp (-std::log (9.0f) / (p.release / 1000.0f * fs));
        const auto lo = (float) (T - K * 0.5), hi = (float) (T + K * 0.5);

        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int i = 0; i < n; ++i)
                buffer.getWritePointer (ch)[i] *= inputGain;

        for (int i = 0; i < n; ++i)
        {
            const auto x = (float) buffer.getSample (0, i);
            step (
                x,
                [&] (float L) {
                    if (L < lo)
                        return (float) (((double) L - T) * R + T);
                    if (K > 0.0 && L <= hi)
                    {
                        const auto d = ((double) L - T) - K * 0.5;
                        const auto square = (float) (d * d);
                        return (float) ((double) L + (1.0 - R) * (double) square / (K + K));
                    }
                    return L;
                },
                a,
                r);

            const auto gain = decibelsToGainWithFloor ((double) s + M);

            for (int ch = 0; ch < numAmbisonicChannels; ++ch)
                buffer.getWritePointer (ch)[i] *= gain;

            history.record (x, (float) buffer.getSample (0, i), s);
        }
    }

    template <typename Curve>
    void step (float x, Curve curve, float a, float r)
    {
        rmsLevel = std::sqrt ((1.0f - c) * x * x + c * rmsLevel * rmsLevel);

        if (std::isfinite (rmsLevel))
        {
            levelDb = rmsLevel > 0.0f ? std::max (-100.0f, std::log10 (rmsLevel) * 20.0f) : -100.0f;
        }
        else
        {
            rmsLevel = 0.0f;
            levelDb = -100.0f;
        }

        gainComputerDb = curve (levelDb);
        target = gainComputerDb - levelDb;

        if (target > s)
            s = a * s + (1.0f - a) * target;
        else if (s >= target)
            s = r * s + (1.0f - r) * target;
    }

    float fs, c;
    float rmsLevel = 0.0f, levelDb = 0.0f, gainComputerDb = 0.0f, target = 0.0f, s = 0.0f;
    ReferenceHistory history;
};

bool sameBits (float a, float b)
{
    return std::memcmp (&a, &b, sizeof (float)) == 0;
}

template <typename SampleType>
::testing::AssertionResult sameBuffers (const juce::AudioBuffer<SampleType>& actual, const juce::AudioBuffer<SampleType>& expected)
{
    for (int ch = 0; ch < expected.getNumChannels(); ++ch)
    {
        for (int i = 0; i < expected.getNumSamples(); ++i)
        {
            const auto x = actual.getSample (ch, i), y = expected.getSample (ch, i);

            if (std::memcmp (&x, &y, sizeof (SampleType)) != 0 && ! (std::isnan (x) && std::isnan (y)))
                return ::testing::AssertionFailure() << "channel " << ch << " sample " << i << ": " << x << " instead of " << y;
        }
    }

    return ::testing::AssertionSuccess();
}

void setParameter (VeyraAudioProcessor& processor, const char* identifier, float normalised)
{
    processor.parameters.getParameter (identifier)->setValueNotifyingHost (normalised);
}

/** Sets every parameter from the random source, with the ends of each range
    (ratio 20, knee 0, the shortest times) and no make-up coming up often. */
void randomiseParameters (VeyraAudioProcessor& processor, juce::Random& random)
{
    const auto pick = [&random] {
        const auto choice = random.nextInt (6);
        return choice == 0 ? 0.0f : (choice == 1 ? 1.0f : random.nextFloat());
    };

    for (const auto* identifier : { "inputGain", "threshold", "ratio", "kneeWidth", "attack", "release" })
        setParameter (processor, identifier, pick());

    setParameter (processor, "makeUpGain", random.nextInt (3) == 0 ? 0.5f : pick());
}

/** A stretch of blocks with one kind of signal and one set of parameters: long
    ones let the detector and s settle, above the knee and in silence alike. */
struct Scene
{
    explicit Scene (juce::Random& random)
        : kind (random.nextInt (5)),
          blocks (random.nextInt (4) == 0 ? 100 + random.nextInt (300) : 1 + random.nextInt (12)),
          level (juce::Decibels::decibelsToGain (-90.0f + 96.0f * random.nextFloat())),
          frequency (0.001 + 0.2 * random.nextDouble()),
          withNonFinite (random.nextInt (4) == 0)
    {
    }

    /** Silence, a constant, a sine or noise at the scene's level; now and then up
        to three samples on channel 0 that are not finite. */
    template <typename SampleType>
    void fill (juce::AudioBuffer<SampleType>& buffer, juce::Random& random, int& phase) const
    {
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        {
            for (int i = 0; i < buffer.getNumSamples(); ++i)
            {
                SampleType value = 0;

                if (kind == 1)
                    value = (SampleType) level;
                else if (kind == 2)
                    value = (SampleType) (level * std::sin (frequency * (phase + i) + ch));
                else if (kind == 3)
                    value = (SampleType) (level * (2.0 * random.nextDouble() - 1.0));

                buffer.setSample (ch, i, value);
            }
        }

        phase += buffer.getNumSamples();

        if (! withNonFinite || buffer.getNumSamples() == 0 || random.nextInt (3) != 0)
            return;

        const SampleType specials[] { std::numeric_limits<SampleType>::quiet_NaN(),
                                      std::numeric_limits<SampleType>::infinity(),
                                      -std::numeric_limits<SampleType>::infinity(),
                                      (SampleType) 1.0e30f };

        for (int count = 1 + random.nextInt (3); --count >= 0;)
            buffer.setSample (0, random.nextInt (buffer.getNumSamples()), specials[random.nextInt (4)]);
    }

    int kind, blocks;
    float level;
    double frequency;
    bool withNonFinite;
};

template <typename SampleType>
class ExpanderReference : public ::testing::Test
{
};

using SampleTypes = ::testing::Types<float, double>;
TYPED_TEST_SUITE (ExpanderReference, SampleTypes);
} // namespace

TYPED_TEST (ExpanderReference, EveryBitMatchesAPlainRenderingOfTheSignalPath)
{
    const struct
    {
        double rate;
        int maxBlockSize;
        juce::int64 seed;
    } cases[] { { 48000.0, 512, 1 }, { 44100.0, 64, 2 }, { 96000.0, 2048, 3 } };

    // The detector's denormal range is flushed, for the reference as in the plug-in.
    const juce::ScopedNoDenormals noDenormals;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rate);
        VeyraAudioProcessor processor;
        const VeyraAudioProcessorProbe probe (processor);
        processor.visualiser.setSize (historyWidth, 162);
        processor.setRateAndBufferSizeDetails (c.rate, c.maxBlockSize);
        processor.prepareToPlay (c.rate, c.maxBlockSize);

        ReferenceExpander reference (c.rate, processor.visualiser.getSamplesPerPoint());
        juce::Random random (c.seed);
        int phase = 0, block = 0;
        juce::MidiBuffer midi;

        for (int sceneIndex = 0; sceneIndex < 150; ++sceneIndex)
        {
            const Scene scene (random);
            randomiseParameters (processor, random);

            for (int sceneBlock = 0; sceneBlock < scene.blocks; ++sceneBlock, ++block)
            {
                const auto n = random.nextInt (8) == 0 ? random.nextInt (3) : random.nextInt (c.maxBlockSize + 1);
                juce::AudioBuffer<TypeParam> buffer (numAmbisonicChannels, n);
                scene.fill (buffer, random, phase);
                juce::AudioBuffer<TypeParam> expected (buffer);

                reference.process (expected, readParameters (probe));
                processor.processBlock (buffer, midi);

                ASSERT_TRUE (sameBuffers (buffer, expected)) << "block " << block;
                ASSERT_TRUE (sameBits (probe.rmsLevel(), reference.rmsLevel)) << "block " << block;
                ASSERT_TRUE (sameBits (probe.levelDb(), reference.levelDb)) << "block " << block;
                ASSERT_TRUE (sameBits (probe.gainComputerDb(), reference.gainComputerDb)) << "block " << block;
                ASSERT_TRUE (sameBits (probe.targetGainReductionDb(), reference.target)) << "block " << block;
                ASSERT_TRUE (sameBits (probe.smoothedGainReductionDb(), reference.s)) << "block " << block;
                ASSERT_EQ (processor.currentOrder.load(), 1);
            }
        }

        const auto& history = processor.visualiser.getHistory();
        ASSERT_EQ (history.getNumSamples(), (int) reference.history.entries[0].size());
        EXPECT_EQ (processor.visualiser.getWriteIndex(), reference.history.writeIndex);

        for (int ch = 0; ch < 3; ++ch)
            for (int i = 0; i < history.getNumSamples(); ++i)
                ASSERT_TRUE (sameBits (history.getSample (ch, i), reference.history.entries[(size_t) ch][(size_t) i])
                             || (std::isnan (history.getSample (ch, i)) && std::isnan (reference.history.entries[(size_t) ch][(size_t) i])))
                    << "history channel " << ch << " entry " << i;
    }
}
