/*
 * Scans the built VST3 bundle with JUCE's plug-in format and expects exactly one type, named
 * "Brevak".
 */
#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

TEST (HostSmoke, Finds)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, BREVAK_VST3_BUNDLE);
    ASSERT_EQ (found.size(), 1);
    EXPECT_EQ (found[0]->name, "Brevak");
}
