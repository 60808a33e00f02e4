#pragma once

#include "VeyraAudioProcessor.h"

#include <cmath>

/** Processes numBlocks four-channel blocks of a 220 Hz sine of the given peak, the
    same on every channel, starting at phase 0. */
inline void processSine (VeyraAudioProcessor& processor, double sampleRate, int blockSize, int numBlocks, float peak)
{
    constexpr double frequencyHz = 220.0;
    constexpr int numAmbisonicChannels = 4;
    juce::AudioBuffer<float> buffer (numAmbisonicChannels, blockSize);
    juce::MidiBuffer midi;

    for (int block = 0; block < numBlocks; ++block)
    {
        for (int channel = 0; channel < numAmbisonicChannels; ++channel)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (channel, i, peak * (float) std::sin (juce::MathConstants<double>::twoPi * frequencyHz * (block * blockSize + i) / sampleRate));

        processor.processBlock (buffer, midi);
    }
}
