/*
 * Pins down the parameters a host sees: their sequence, identifiers, ranges, defaults and
 * rounding. A table of expected values drives the layout and range-end tests, while the others
 * cover the processor's cached value pointers and the snapping between steps. Changes go in as
 * normalised values from 0 to 1, as a host sends them, and are read back in the parameter's own
 * units through the raw atomic value. Every test gets its own processor from the fixture, so
 * changes made in one do not reach the next.
 */
#include <gtest/gtest.h>

#include "VeyraAudioProcessor.h"
#include "VeyraAudioProcessorProbe.h"

namespace {
// One row of the expected layout, with the range and default in the parameter's own units, not
// normalised.
struct ExpectedParameter
{
    const char* identifier;
    const char* name;
    const char* label;
    float start, end, interval, defaultValue;
};

// In the order the host lists them.
constexpr ExpectedParameter expectedParameters[] {
    { "inputGain", "Input Gain", "", -60.0f, 24.0f, 0.1f, 0.0f },
    { "threshold", "Threshold", "dB", -60.0f, 0.0f, 0.1f, -30.0f },
    { "ratio", "Ratio", "", 1.0f, 20.0f, 0.1f, 2.0f },
    { "kneeWidth", "Knee Width", "dB", 0.0f, 10.0f, 0.1f, 0.0f },
    { "attack", "Attack", "ms", 0.5f, 200.0f, 0.5f, 10.0f },
    { "release", "Release", "ms", 0.5f, 200.0f, 0.5f, 50.0f },
    { "makeUpGain", "Make Up Gain", "dB", -24.0f, 24.0f, 0.1f, 0.0f },
    { "levelDetect", "Level Detection", "", 0.0f, 1.0f, 1.0f, 1.0f },
};

class ParameterLayout : public ::testing::Test
{
protected:
    juce::AudioParameterFloat* floatParameter (const char* identifier)
    {
        // Gives null both for an unknown identifier and for a parameter of another type, so
        // callers assert on the result before using it.
        return dynamic_cast<juce::AudioParameterFloat*> (processor.parameters.getParameter (identifier));
    }

    float rawValue (const char* identifier) const
    {
        // Dereferences without a check, so the identifier must belong to an existing parameter.
        return processor.parameters.getRawParameterValue (identifier)->load();
    }

    VeyraAudioProcessor processor;
};
} // namespace

TEST_F (ParameterLayout, ListsTheEightParametersInOrderWithTheirRangesLabelsAndDefaults)
{
    const auto& parameters = processor.getParameters();
    // This has to stop the test on a mismatch, because the loop uses the parameter index to read
    // the expected table and a longer list would run past its end.
    ASSERT_EQ (parameters.size(), (int) std::size (expectedParameters));

    for (int index = 0; index < parameters.size(); ++index)
    {
        const auto& expected = expectedParameters[index];
        SCOPED_TRACE (expected.identifier);

        auto* parameter = dynamic_cast<juce::AudioParameterFloat*> (parameters[index]);
        ASSERT_NE (parameter, nullptr);

        EXPECT_EQ (parameter->getParameterID(), expected.identifier);
        EXPECT_EQ (parameter->getVersionHint(), 0);
        EXPECT_EQ (parameter->getParameterIndex(), index);
        EXPECT_EQ (processor.parameters.getParameter (expected.identifier), parameter);
        EXPECT_EQ (parameter->getName (100), expected.name);
        EXPECT_EQ (parameter->getLabel(), expected.label);

        const auto& range = parameter->range;
        EXPECT_EQ (range.start, expected.start);
        EXPECT_EQ (range.end, expected.end);
        EXPECT_EQ (range.interval, expected.interval);
        EXPECT_EQ (range.skew, 1.0f);
        EXPECT_FALSE (range.symmetricSkew);

        // The default is stored normalised, so it is converted back first: for the threshold, 0.5
        // on -60 to 0 gives -30. The cast reaches getDefaultValue through the base class, where it
        // is public. The round trip can cost a last bit, hence the float comparison with
        // tolerance.
        EXPECT_FLOAT_EQ (parameter->convertFrom0to1 (static_cast<juce::AudioProcessorParameter*> (parameter)->getDefaultValue()), expected.defaultValue);
        EXPECT_EQ (parameter->get(), expected.defaultValue);
        EXPECT_EQ (rawValue (expected.identifier), expected.defaultValue);

        EXPECT_TRUE (parameter->isAutomatable());
        EXPECT_FALSE (parameter->isMetaParameter());
        EXPECT_FALSE (parameter->isOrientationInverted());
        EXPECT_EQ (parameter->getCategory(), juce::AudioProcessorParameter::genericParameter);
    }
}

TEST_F (ParameterLayout, CachedPointersReadTheFrameworksCurrentValues)
{
    const VeyraAudioProcessorProbe probe (processor);

    const std::pair<const char*, const std::atomic<float>*> cached[] {
        { "inputGain", probe.inputGainParameter() },
        { "threshold", probe.thresholdParameter() },
        { "ratio", probe.ratioParameter() },
        { "kneeWidth", probe.kneeWidthParameter() },
        { "attack", probe.attackParameter() },
        { "release", probe.releaseParameter() },
        { "makeUpGain", probe.makeUpGainParameter() },
    };

    for (const auto& [identifier, pointer] : cached)
    {
        SCOPED_TRACE (identifier);
        // Compares addresses, not values: the pointer must be the very atomic that the parameter
        // tree updates. Equal values alone could come from a copy that goes stale after the next
        // change.
        ASSERT_EQ (pointer, processor.parameters.getRawParameterValue (identifier));

        // A change through the host's normalised value shows through the pointer in the parameter's own units.
        auto* parameter = floatParameter (identifier);
        ASSERT_NE (parameter, nullptr);
        parameter->setValueNotifyingHost (1.0f);
        // Full scale must arrive in real units, for example 20 for the ratio and 200 for the
        // attack, not as 1.
        EXPECT_EQ (pointer->load(), parameter->range.end);
    }
}

TEST_F (ParameterLayout, NormalisedEndsGiveExactlyTheEndsOfEachRange)
{
    for (const auto& expected : expectedParameters)
    {
        SCOPED_TRACE (expected.identifier);
        auto* parameter = floatParameter (expected.identifier);
        ASSERT_NE (parameter, nullptr);

        parameter->setValueNotifyingHost (0.0f);
        // The comparison is exact, so neither the conversion nor the snapping may miss an end by a
        // rounding error. For the attack, 399 steps of 0.5 above the start of 0.5 must land on 200
        // itself.
        EXPECT_EQ (rawValue (expected.identifier), expected.start);

        parameter->setValueNotifyingHost (1.0f);
        EXPECT_EQ (rawValue (expected.identifier), expected.end);
    }
}

TEST_F (ParameterLayout, TimesBetweenTwoStepsSnapToTheHalfMillisecondGrid)
{
    struct Case
    {
        float requestedMs, expectedMs;
    };

    // Steps are counted from the range's start of 0.5 and rounded to the nearest. For 10.2, (10.2
    // - 0.5) / 0.5 = 19.4 rounds to 19 steps, giving 10.0; for 10.3, 19.6 rounds to 20 steps,
    // giving 10.5.
    constexpr Case cases[] {
        { 10.2f, 10.0f },
        { 10.3f, 10.5f },
        { 0.6f, 0.5f },
        { 57.74f, 57.5f },
        { 199.8f, 200.0f },
    };

    for (const auto* identifier : { "attack", "release" })
    {
        auto* parameter = floatParameter (identifier);
        ASSERT_NE (parameter, nullptr);

        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (identifier) + " " + juce::String (c.requestedMs));

            // The normalised value a host sends for a time between two steps.
            parameter->setValueNotifyingHost (parameter->range.convertTo0to1 (c.requestedMs));
            EXPECT_EQ (rawValue (identifier), c.expectedMs);
            EXPECT_EQ (parameter->get(), c.expectedMs);
        }
    }
}

TEST_F (ParameterLayout, LevelDetectionTakesOnlyZeroOrOne)
{
    auto* parameter = floatParameter ("levelDetect");
    ASSERT_NE (parameter, nullptr);
    constexpr int numSteps = 100;

    // Sweeps 101 positions from 0 to 1. With an interval of 1 the switch happens at the midpoint:
    // 0.49 gives 0, while 0.50 rounds up to 1.
    for (int step = 0; step <= numSteps; ++step)
    {
        const auto normalised = (float) step / (float) numSteps;
        SCOPED_TRACE (normalised);

        parameter->setValueNotifyingHost (normalised);
        EXPECT_EQ (rawValue ("levelDetect"), normalised < 0.5f ? 0.0f : 1.0f);
    }
}
