/*
 * Pins the parameter list that a host sees by comparing a table with the loaded instance, row by
 * row. A row's position is the expected parameter index, so reordering either side fails the test.
 */
#include <gtest/gtest.h>

#include "HostedBrevak.h"

namespace {
// Defaults are on the host's 0 to 1 scale. Threshold, for example, defaults to -30 dB in a range
// from -60 to 0 dB, which gives 30 / 60 = 0.5.
struct ExpectedHostParameter
{
    const char* name;
    const char* label;
    juce::uint32 paramId; // the VST 3 ParamID that projects and automation store
    float defaultNormalised;
};

// (default - start) / (end - start) for the eight; the wrapper's bypass starts off.
constexpr ExpectedHostParameter expectedHostParameters[] {
    { "Input Gain", "", 0x65B82269, 60.0f / 84.0f },
    { "Threshold", "dB", 0x23E1E46B, 30.0f / 60.0f },
    { "Ratio", "", 0x0674500B, 1.0f / 19.0f },
    { "Knee Width", "dB", 0x2B85C243, 0.0f },
    { "Attack", "ms", 0x2C1EEE48, 9.5f / 199.5f },
    { "Release", "ms", 0x41012807, 49.5f / 199.5f },
    { "Make Up Gain", "dB", 0x127E5048, 24.0f / 48.0f },
    { "Level Detection", "", 0x4FC6FB47, 1.0f },
    { "Bypass", "", 0x62797073, 0.0f },
};
} // namespace

TEST (HostParameters, NineInOrderWithNamesLabelsParamIdsAndDefaults)
{
    HostedBrevak brevak;
    ASSERT_TRUE (brevak.isLoaded()) << brevak.getError();

    const auto& parameters = brevak->getParameters();
    // Has to stop the test on a mismatch, since the loop uses the instance's indices to read the
    // table.
    ASSERT_EQ (parameters.size(), (int) std::size (expectedHostParameters));

    for (int index = 0; index < parameters.size(); ++index)
    {
        const auto& expected = expectedHostParameters[index];
        SCOPED_TRACE (expected.name);

        auto* parameter = brevak->getHostedParameter (index);
        ASSERT_NE (parameter, nullptr);

        constexpr int longEnoughForAnyName = 1024;
        EXPECT_EQ (parameter->getName (longEnoughForAnyName), expected.name);
        EXPECT_EQ (parameter->getLabel(), expected.label);
        // A VST 3 instance gives its ParamID as decimal text.
        EXPECT_EQ (parameter->getParameterID(), juce::String (expected.paramId));
        EXPECT_FLOAT_EQ (parameter->getDefaultValue(), expected.defaultNormalised);
        EXPECT_TRUE (parameter->isAutomatable());
        // The lookup returns the first match, so getting this same pointer back shows that no
        // earlier parameter has the name.
        EXPECT_EQ (brevak.findParameter (expected.name), parameter);
    }

    EXPECT_EQ (brevak->getBypassParameter(), parameters.getLast());
}
