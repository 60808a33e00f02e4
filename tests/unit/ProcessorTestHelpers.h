#pragma once

#include <gtest/gtest.h>

#include "VeyraAudioProcessor.h"

#include <cstring>

/** Sets a parameter in its own units, as a host or a slider would. */
inline void setParameter (VeyraAudioProcessor& processor, const juce::String& identifier, float value)
{
    auto* parameter = processor.parameters.getParameter (identifier);
    ASSERT_NE (parameter, nullptr) << identifier;
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

/** Same size and every bit of every sample the same. */
template <typename SampleType>
bool buffersAreIdentical (const juce::AudioBuffer<SampleType>& a, const juce::AudioBuffer<SampleType>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return false;

    for (int channel = 0; channel < a.getNumChannels(); ++channel)
        if (std::memcmp (a.getReadPointer (channel), b.getReadPointer (channel), sizeof (SampleType) * (size_t) a.getNumSamples()) != 0)
            return false;

    return true;
}
