/*
 * Checks that the processor has one first order ambisonic bus in each direction and refuses other
 * layouts. One test inspects the buses of a new processor; the other runs a table of layouts
 * through the three calls that judge or apply one, each on a fresh processor, and compares the
 * layout afterwards with the initial one.
 */
#include <gtest/gtest.h>

#include "BusLayoutDescription.h"
#include "VeyraAudioProcessor.h"

namespace {
using Set = juce::AudioChannelSet;
using Layout = juce::AudioProcessor::BusesLayout;

Layout makeLayout (juce::Array<Set> inputs, juce::Array<Set> outputs)
{
    Layout layout;
    layout.inputBuses = std::move (inputs);
    layout.outputBuses = std::move (outputs);
    return layout;
}

struct BusLayoutCase
{
    const char* description;
    Layout layout;
    // The two flags differ only for layouts with an extra bus. There the processor's own check
    // sees valid main buses, while the JUCE calls also compare the number of buses with those that
    // exist.
    bool supported; // isBusesLayoutSupported
    bool accepted; // checkBusesLayoutSupported and setBusesLayout
};

std::vector<BusLayoutCase> busLayoutCases()
{
    // First order has (1 + 1) squared = 4 channels, as many as quadraphonic and four discrete
    // channels. Those cases show that the channel type decides, not the count.
    const auto ambi1 = Set::ambisonic (1);

    return {
        { "first order in and out", makeLayout ({ ambi1 }, { ambi1 }), true, true },
        { "four discrete channels", makeLayout ({ Set::discreteChannels (4) }, { Set::discreteChannels (4) }), false, false },
        { "quadraphonic", makeLayout ({ Set::quadraphonic() }, { Set::quadraphonic() }), false, false },
        { "first order in, stereo out", makeLayout ({ ambi1 }, { Set::stereo() }), false, false },
        { "first order in, mono out", makeLayout ({ ambi1 }, { Set::mono() }), false, false },
        { "first order in, four discrete out", makeLayout ({ ambi1 }, { Set::discreteChannels (4) }), false, false },
        { "quadraphonic in, first order out", makeLayout ({ Set::quadraphonic() }, { ambi1 }), false, false },
        { "second order in and out", makeLayout ({ Set::ambisonic (2) }, { Set::ambisonic (2) }), false, false },
        { "zeroth order in and out", makeLayout ({ Set::ambisonic (0) }, { Set::ambisonic (0) }), false, false },
        { "input disabled", makeLayout ({ Set::disabled() }, { ambi1 }), false, false },
        { "output disabled", makeLayout ({ ambi1 }, { Set::disabled() }), false, false },
        { "both disabled", makeLayout ({ Set::disabled() }, { Set::disabled() }), false, false },
        { "no buses at all", makeLayout ({}, {}), false, false },
        // Only the main buses are read; the missing room for a second bus refuses it.
        { "a second input bus", makeLayout ({ ambi1, ambi1 }, { ambi1 }), true, false },
        { "a second output bus", makeLayout ({ ambi1 }, { ambi1, Set::stereo() }), true, false },
    };
}
} // namespace

TEST (BusLayout, DeclaresOneFirstOrderBusEachWayThatCannotBeAddedOrRemoved)
{
    VeyraAudioProcessor processor;

    // Fatal checks, because getBus returns null for a missing bus and the loop dereferences its
    // result.
    ASSERT_EQ (processor.getBusCount (true), 1);
    ASSERT_EQ (processor.getBusCount (false), 1);

    for (const auto isInput : { true, false })
    {
        SCOPED_TRACE (isInput ? "input" : "output");
        const auto* bus = processor.getBus (isInput, 0);
        EXPECT_EQ (bus->getName(), isInput ? "1st Order Input" : "1st Order Output");
        EXPECT_EQ (bus->getCurrentLayout(), Set::ambisonic (1));
        EXPECT_EQ (bus->getDefaultLayout(), Set::ambisonic (1));
        EXPECT_TRUE (bus->isEnabled());
        EXPECT_TRUE (bus->isEnabledByDefault());
        EXPECT_FALSE (processor.canAddBus (isInput));
        EXPECT_FALSE (processor.canRemoveBus (isInput));
    }

    EXPECT_EQ (processor.getTotalNumInputChannels(), 4);
    EXPECT_EQ (processor.getTotalNumOutputChannels(), 4);
    // The layout the processor starts with has to pass its own check.
    EXPECT_TRUE (processor.checkBusesLayoutSupported (processor.getBusesLayout()));
}

TEST (BusLayout, AcceptsOnlyFirstOrderAmbisonicsInAndOut)
{
    for (const auto& c : busLayoutCases())
    {
        SCOPED_TRACE (c.description);
        VeyraAudioProcessor processor;
        // Taken before setBusesLayout, the only one of the three calls below that may change the
        // processor.
        const auto initial = processor.getBusesLayout();

        EXPECT_EQ (processor.isBusesLayoutSupported (c.layout), c.supported);
        EXPECT_EQ (processor.checkBusesLayoutSupported (c.layout), c.accepted);
        // Returns true for the first order case too, although the processor already has that
        // layout: setting the current layout again counts as success.
        EXPECT_EQ (processor.setBusesLayout (c.layout), c.accepted);

        // The only layout it takes is the one it started with, so nothing ever changes.
        EXPECT_TRUE (processor.getBusesLayout() == initial) << describeLayout (processor.getBusesLayout());
        EXPECT_EQ (processor.getTotalNumInputChannels(), 4);
        EXPECT_EQ (processor.getTotalNumOutputChannels(), 4);
    }
}
