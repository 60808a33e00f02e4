#include <gtest/gtest.h>

#include "BusLayoutDescription.h"
#include "HostedBrevak.h"

#include <cmath>
#include <fstream>
#include <unistd.h>

namespace {
using Set = juce::AudioChannelSet;
using Layout = juce::AudioProcessor::BusesLayout;

Layout makeLayout (const Set& input, const Set& output)
{
    Layout layout;
    layout.inputBuses.add (input);
    layout.outputBuses.add (output);
    return layout;
}

/** Resident memory of this process in bytes, from /proc/self/statm; 0 where unreadable. */
std::int64_t residentBytes()
{
    std::ifstream statm ("/proc/self/statm");
    std::int64_t totalPages = 0, residentPages = 0;

    if (! (statm >> totalPages >> residentPages))
        return 0;

    return residentPages * (std::int64_t) sysconf (_SC_PAGESIZE);
}
} // namespace

TEST (HostBusLayout, StartsWithTheTwoFirstOrderBusesAndRefusesOtherChannelSets)
{
    HostedBrevak brevak;
    ASSERT_TRUE (brevak.isLoaded()) << brevak.getError();

    ASSERT_EQ (brevak->getBusCount (true), 1);
    ASSERT_EQ (brevak->getBusCount (false), 1);
    EXPECT_EQ (brevak->getBus (true, 0)->getName(), "1st Order Input");
    EXPECT_EQ (brevak->getBus (false, 0)->getName(), "1st Order Output");

    const auto firstOrder = makeLayout (Set::ambisonic (1), Set::ambisonic (1));
    EXPECT_TRUE (brevak->getBusesLayout() == firstOrder) << describeLayout (brevak->getBusesLayout());

    // A VST 3 host may switch any bus off and the wrapper lets it, feeding the
    // processor silence instead; every other layout reaches the processor's refusal.
    const std::tuple<const char*, Layout, bool> cases[] {
        { "first order in and out", firstOrder, true },
        { "four discrete channels", makeLayout (Set::discreteChannels (4), Set::discreteChannels (4)), false },
        { "quadraphonic", makeLayout (Set::quadraphonic(), Set::quadraphonic()), false },
        { "first order in, stereo out", makeLayout (Set::ambisonic (1), Set::stereo()), false },
        { "second order in and out", makeLayout (Set::ambisonic (2), Set::ambisonic (2)), false },
        { "input switched off", makeLayout (Set::disabled(), Set::ambisonic (1)), true },
        { "output switched off", makeLayout (Set::ambisonic (1), Set::disabled()), true },
    };

    for (const auto& [description, layout, accepted] : cases)
    {
        SCOPED_TRACE (description);
        EXPECT_EQ (brevak->setBusesLayout (layout), accepted);
        const auto& expected = accepted ? layout : firstOrder;
        EXPECT_TRUE (brevak->getBusesLayout() == expected) << describeLayout (brevak->getBusesLayout()) << " instead of " << describeLayout (expected);

        ASSERT_TRUE (brevak->setBusesLayout (firstOrder));
    }
}

TEST (HostBusLayout, RunsWithItsInputSwitchedOffAndRecoversWhenSwitchedOn)
{
    HostedBrevak brevak;
    ASSERT_TRUE (brevak.isLoaded()) << brevak.getError();

    constexpr float level = 0.5f;
    const auto constant = [&] (int, int) { return level; };

    ASSERT_TRUE (brevak->setBusesLayout (makeLayout (Set::disabled(), Set::ambisonic (1))));
    brevak.prepare();
    const auto switchedOff = brevak.processBlock (HostedBrevak::numAmbisonicChannels, brevak.getBlockSize(), constant);

    for (int channel = 0; channel < switchedOff.getNumChannels(); ++channel)
        EXPECT_EQ (switchedOff.getMagnitude (channel, 0, switchedOff.getNumSamples()), 0.0f) << channel;

    brevak.release();
    ASSERT_TRUE (brevak->setBusesLayout (makeLayout (Set::ambisonic (1), Set::ambisonic (1))));
    brevak.prepare();
    const auto switchedOn = brevak.processBlock (HostedBrevak::numAmbisonicChannels, brevak.getBlockSize(), constant);

    for (int channel = 0; channel < switchedOn.getNumChannels(); ++channel)
        EXPECT_GT (switchedOn.getMagnitude (channel, 0, switchedOn.getNumSamples()), 0.0f) << channel;
}

TEST (HostProcessor, ReportsNoLatencyNoTailNoMidiAndSinglePrecisionOnly)
{
    HostedBrevak brevak;
    ASSERT_TRUE (brevak.isLoaded()) << brevak.getError();
    brevak.prepare();

    EXPECT_EQ (brevak->getLatencySamples(), 0);
    EXPECT_EQ (brevak->getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (brevak->acceptsMidi());
    EXPECT_FALSE (brevak->producesMidi());
    EXPECT_FALSE (brevak->supportsDoublePrecisionProcessing());
}

TEST (HostProcessor, ProcessesABlockOfFourChannelsWithOneGainForAll)
{
    HostedBrevak brevak;
    ASSERT_TRUE (brevak.isLoaded()) << brevak.getError();
    brevak.prepare();

    // The same sine on every channel, scaled per channel, around -12 dBFS at the loudest.
    constexpr float channelScales[] { 0.25f, -0.125f, 0.0625f, 0.2f };
    constexpr double frequencyHz = 1000.0;
    const auto omega = juce::MathConstants<double>::twoPi * frequencyHz / brevak.getSampleRate();
    const auto sine = [&] (int sample) { return (float) std::sin (omega * sample); };

    const auto output = brevak.processBlock (HostedBrevak::numAmbisonicChannels, brevak.getBlockSize(), [&] (int channel, int sample) { return channelScales[channel] * sine (sample); });

    ASSERT_EQ (output.getNumChannels(), HostedBrevak::numAmbisonicChannels);
    ASSERT_EQ (output.getNumSamples(), brevak.getBlockSize());

    for (int channel = 0; channel < output.getNumChannels(); ++channel)
    {
        SCOPED_TRACE (channel);
        EXPECT_GT (output.getRMSLevel (channel, 0, output.getNumSamples()), 0.0f);

        for (int i = 0; i < output.getNumSamples(); ++i)
        {
            ASSERT_TRUE (std::isfinite (output.getSample (channel, i))) << i;

            // One gain per sample on every channel: each channel stays its scale times channel 0.
            const auto expected = output.getSample (0, i) * channelScales[channel] / channelScales[0];
            ASSERT_NEAR (output.getSample (channel, i), expected, 1.0e-6f) << i;
        }
    }
}

TEST (HostProcessor, HundredCreateAndDeleteCyclesDoNotGrowResidentMemory)
{
    constexpr int numCycles = 100;
    constexpr int warmUpCycles = 10;
    std::int64_t residentAfterWarmUp = 0;

    for (int cycle = 1; cycle <= numCycles; ++cycle)
    {
        SCOPED_TRACE (cycle);
        HostedBrevak brevak;
        ASSERT_TRUE (brevak.isLoaded()) << brevak.getError();
        brevak.prepare();

        auto silence = brevak.processBlock (HostedBrevak::numAmbisonicChannels, brevak.getBlockSize(), [] (int, int) { return 0.0f; });
        juce::ignoreUnused (silence);

        if (cycle == warmUpCycles)
            residentAfterWarmUp = residentBytes();
    }

    const auto residentAtEnd = residentBytes();
    ASSERT_GT (residentAfterWarmUp, 0) << "/proc/self/statm unreadable";

    // The warm-up cycles fill the allocator's caches and JUCE's lazily built
    // singletons. A prepared instance holds about 0.8 MiB (ninety kept alive add
    // some 74 MiB), so 16 MiB flags a leak of a fifth of an instance per cycle,
    // while fragmentation and allocator caching stay far below it (the cycles
    // normally end at or below the warm-up's figure).
    constexpr std::int64_t toleranceBytes = 16 * 1024 * 1024;

#if ! defined(__SANITIZE_ADDRESS__)
    EXPECT_LT (residentAtEnd - residentAfterWarmUp, toleranceBytes)
        << "after cycle " << warmUpCycles << ": " << residentAfterWarmUp << " bytes, after cycle " << numCycles << ": " << residentAtEnd;
#else
    // AddressSanitizer keeps freed memory in quarantine, so resident memory grows
    // by design; LeakSanitizer checks the cycles at exit instead.
    juce::ignoreUnused (residentAtEnd, toleranceBytes);
#endif
}
