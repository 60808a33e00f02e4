/*
 * Checks that the plug-in describes itself alike before and after loading, by running the
 * description from a bundle scan and the one from a live instance through the same expectations.
 */
#include <gtest/gtest.h>

#include "HostedBrevak.h"

TEST (HostIdentity, ScanAndInstanceDescribeBrevakByOrvanePlugins)
{
    const auto scanned = HostedBrevak::loadDescription();
    ASSERT_TRUE (scanned.has_value()) << HostedBrevak::getBundle().getFullPathName();

    HostedBrevak brevak;
    ASSERT_TRUE (brevak.isLoaded()) << brevak.getError();
    EXPECT_EQ (brevak->getName(), "Brevak");

    const std::pair<const char*, juce::PluginDescription> descriptions[] {
        { "scan", *scanned },
        { "instance", brevak->getPluginDescription() },
    };

    for (const auto& [source, description] : descriptions)
    {
        SCOPED_TRACE (source);
        EXPECT_EQ (description.name, "Brevak");
        EXPECT_EQ (description.manufacturerName, "Orvane Plugins");
        EXPECT_EQ (description.version, "1.3.0");
        EXPECT_EQ (description.category, "Fx|Dynamics|Ambisonics|Spatial");
        EXPECT_FALSE (description.isInstrument);
        EXPECT_EQ (description.pluginFormatName, "VST3");
        // This matters for the instance row: its ID has to equal the one that the scan gave.
        EXPECT_EQ (description.uniqueId, scanned->uniqueId);
    }

    // Index 1 is the instance's row, so the order of the array above matters here.
    const auto& fromInstance = descriptions[1].second;
    EXPECT_EQ (fromInstance.numInputChannels, HostedBrevak::numAmbisonicChannels);
    EXPECT_EQ (fromInstance.numOutputChannels, HostedBrevak::numAmbisonicChannels);
}
