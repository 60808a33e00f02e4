/*
 * Sends sines through the loaded instance and compares output with input to check the expander's
 * curve, its bypass and its recovery from a NaN parameter. Settings go in as normalised host
 * parameters. The sine keeps its position between blocks, so the signal stays continuous across
 * successive runs in a test. Gain is read from the last block of a run only, once the level
 * detection has had time to settle.
 */
#include <gtest/gtest.h>

#include "HostedBrevak.h"

#include <array>
#include <cmath>
#include <cstring>
#include <limits>

namespace {
constexpr double frequencyHz = 1000.0;
// Channel 0 has scale 1, so its RMS is exactly the requested level. The others differ in size and
// sign, which would expose a gain worked out per channel.
constexpr float channelScales[] { 1.0f, -0.5f, 0.7f, 0.3f };

/** A sine whose RMS on channel 0 is levelDb, scaled per channel, continuing from
    the sample count that it keeps. */
struct FourChannelSine
{
    // A sine's RMS is its peak divided by the square root of 2, so the peak is scaled up by that
    // factor: -40 dB means an RMS of 0.01 and a peak of about 0.01414.
    FourChannelSine (float levelDb, double sampleRate)
        : peak (std::sqrt (2.0) * std::pow (10.0, levelDb / 20.0)),
          omega (juce::MathConstants<double>::twoPi * frequencyHz / sampleRate)
    {
    }

    juce::AudioBuffer<float> nextBlock (int numSamples)
    {
        juce::AudioBuffer<float> block (HostedBrevak::numAmbisonicChannels, numSamples);

        for (int channel = 0; channel < block.getNumChannels(); ++channel)
            for (int i = 0; i < numSamples; ++i)
                block.setSample (channel, i, channelScales[channel] * (float) (peak * std::sin (omega * (double) (position + i))));

        // Advances once per block, after all channels are written, so the channels share one phase
        // and the next block joins on without a jump.
        position += numSamples;
        return block;
    }

    double peak, omega;
    juce::int64 position = 0;
};

/** The gain in dB from in to out per channel, over a block. */
double gainDb (const juce::AudioBuffer<float>& in, const juce::AudioBuffer<float>& out, int channel)
{
    // The channel's scale cancels out in the ratio: an RMS falling from 0.01 to 0.00316 reads as
    // -10 dB on any channel. The input must not be silent, as its RMS is the divisor.
    return 20.0 * std::log10 ((double) out.getRMSLevel (channel, 0, out.getNumSamples()) / (double) in.getRMSLevel (channel, 0, in.getNumSamples()));
}

// Compares bit patterns, so even 0.0 and -0.0 count as different. The sizes come from a, and b
// must be at least as large.
bool sameSamples (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    for (int channel = 0; channel < a.getNumChannels(); ++channel)
        if (std::memcmp (a.getReadPointer (channel), b.getReadPointer (channel), sizeof (float) * (size_t) a.getNumSamples()) != 0)
            return false;

    return true;
}

void setNormalised (HostedBrevak& brevak, const char* name, float normalised)
{
    // The assertion leaves only this helper, which has to return void for it. A missing name marks
    // the test as failed, but the caller carries on.
    auto* parameter = brevak.findParameter (name);
    ASSERT_NE (parameter, nullptr) << name;
    parameter->setValueNotifyingHost (normalised);
}

/** Runs seconds of the signal through the instance and returns the gain of the
    last block on each channel. */
std::array<double, HostedBrevak::numAmbisonicChannels> runAndMeasure (HostedBrevak& brevak, FourChannelSine& sine, double seconds)
{
    std::array<double, HostedBrevak::numAmbisonicChannels> gains {};
    // The cast applies before the division, so only whole blocks run: 1 second at 48000 Hz is
    // 48000 / 512 = 93 blocks. A time shorter than one block would return gains of zero.
    const auto numBlocks = (int) (seconds * brevak.getSampleRate()) / brevak.getBlockSize();

    for (int n = 0; n < numBlocks; ++n)
    {
        const auto in = sine.nextBlock (brevak.getBlockSize());
        // Processing works in place, so the input is kept apart for the comparison.
        auto out = in;
        brevak.process (out);

        if (n == numBlocks - 1)
            for (int channel = 0; channel < HostedBrevak::numAmbisonicChannels; ++channel)
                gains[(size_t) channel] = gainDb (in, out, channel);
    }

    return gains;
}
} // namespace

TEST (HostSignalPath, SineBelowTheThresholdLosesWhatTheCurveGivesOnAllFourChannels)
{
    // Threshold -30 dB and a hard knee (the defaults); the RMS level of channel 0 is
    // what the curve sees: (ratio - 1) * (level - threshold) of reduction.
    const struct
    {
        // At ratio 4 and -40 dB the level is 10 dB under the threshold, so the gain is 3 * -10 =
        // -30 dB. The last row lies above the threshold, where the gain must stay 0 dB.
        float ratio, levelDb;
        double expectedDb;
    } cases[] { { 2.0f, -40.0f, -10.0 }, { 4.0f, -40.0f, -30.0 }, { 3.0f, -33.0f, -6.0 }, { 2.0f, -20.0f, 0.0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String ("ratio ") + juce::String (c.ratio) + " at " + juce::String (c.levelDb) + " dB");
        // A new instance for each case keeps the detector's state from carrying over.
        HostedBrevak brevak;
        ASSERT_TRUE (brevak.isLoaded()) << brevak.getError();
        setNormalised (brevak, "Threshold", 30.0f / 60.0f);
        setNormalised (brevak, "Knee Width", 0.0f);
        // The ratio range starts at 1 and spans 19, so ratio 4 becomes 3 / 19.
        setNormalised (brevak, "Ratio", (c.ratio - 1.0f) / 19.0f);
        brevak.prepare();

        FourChannelSine sine (c.levelDb, brevak.getSampleRate());
        const auto gains = runAndMeasure (brevak, sine, 1.0);

        for (int channel = 0; channel < HostedBrevak::numAmbisonicChannels; ++channel)
        {
            EXPECT_NEAR (gains[(size_t) channel], c.expectedDb, 0.1) << "channel " << channel;
            // Much tighter than the check against the curve, because one shared gain should leave
            // almost no difference between channels.
            EXPECT_NEAR (gains[(size_t) channel], gains[0], 1.0e-4) << "channel " << channel;
        }
    }
}

TEST (HostSignalPath, BypassPassesTheAudioUnchangedAndTheExpanderResumesAfterIt)
{
    HostedBrevak brevak;
    ASSERT_TRUE (brevak.isLoaded()) << brevak.getError();
    brevak.prepare();

    FourChannelSine sine (-40.0f, brevak.getSampleRate());
    // The defaults are ratio 2 and threshold -30 dB, so a -40 dB sine settles at (2 - 1) * -10 =
    // -10 dB. Starting from a real reduction makes the unchanged samples under bypass meaningful.
    ASSERT_NEAR (runAndMeasure (brevak, sine, 0.5)[0], -10.0, 0.1);

    setNormalised (brevak, "Bypass", 1.0f);

    // The comparison starts with the very first block after the switch, so a fade into bypass
    // would fail it.
    for (int n = 0; n < 100; ++n)
    {
        const auto in = sine.nextBlock (brevak.getBlockSize());
        auto out = in;
        brevak.process (out);
        ASSERT_TRUE (sameSamples (out, in)) << "block " << n;
    }

    setNormalised (brevak, "Bypass", 0.0f);
    EXPECT_NEAR (runAndMeasure (brevak, sine, 0.5)[0], -10.0, 0.1);
}

TEST (HostSignalPath, NotANumberFromTheHostDoesNotSilenceTheExpanderForGood)
{
    HostedBrevak brevak;
    ASSERT_TRUE (brevak.isLoaded()) << brevak.getError();
    // Maps 20 ms onto a range that starts at 0.5 ms and spans 199.5 ms, about 0.098.
    const auto releaseNormalised = (20.0f - 0.5f) / 199.5f; // 20 ms
    setNormalised (brevak, "Release", releaseNormalised);
    brevak.prepare();

    FourChannelSine sine (-40.0f, brevak.getSampleRate());
    ASSERT_NEAR (runAndMeasure (brevak, sine, 0.5)[0], -10.0, 0.1);

    // While it reads NaN the release runs on its default, which gives the same
    // steady reduction.
    setNormalised (brevak, "Release", std::numeric_limits<float>::quiet_NaN());
    const auto during = runAndMeasure (brevak, sine, 0.1);

    for (const auto gain : during)
        EXPECT_NEAR (gain, -10.0, 0.1);

    setNormalised (brevak, "Release", releaseNormalised);
    // The same instance and sine carry on, so a NaN left in the detector's state would still show
    // here: the measured gain would be NaN, which EXPECT_NEAR rejects.
    EXPECT_NEAR (runAndMeasure (brevak, sine, 0.1)[0], -10.0, 0.1);
}
