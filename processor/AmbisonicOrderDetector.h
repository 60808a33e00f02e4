#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cfloat>
#include <cmath>
#include <limits>

/** Estimates which Ambisonic order a block actually carries (ACN channel order),
    running one detection every blocksPerDetection blocks.
*/
struct AmbisonicOrderDetector
{
    int blockCounter = 0;
    int blocksPerDetection = 10;
    int detectedOrder = 1;

    /** One sum per order from 0 to this; buffers with more orders are searched up to it. */
    static constexpr int highestSearchedOrder = 10;

    /** Sets the detection period to the whole blocks of the announced size in 100 ms. */
    void prepare (double sampleRate, int samplesPerBlock) noexcept
    {
        constexpr float detectionPeriodMs = 100.0f;
        const auto fs = (float) sampleRate;
        const auto wholeBlocks = std::floor (detectionPeriodMs / ((float) samplesPerBlock * 1000.0f / fs));

        // A block size of 0 (or a rate that is no number) gives no count that fits an
        // int: detect on every block then.
        blocksPerDetection = wholeBlocks >= 1.0f && wholeBlocks < (float) std::numeric_limits<int>::max() ? (int) wholeBlocks : 1;
        blockCounter = 0;
    }

    template <typename SampleType>
    int detectOrder (const juce::AudioBuffer<SampleType>& buffer) noexcept
    {
        const auto numChannels = buffer.getNumChannels();

        // A block without channels says nothing about the order: hold it.
        if (numChannels == 0)
            return detectedOrder;

        const auto maxOrder = (int) std::floor (std::sqrt ((double) numChannels) - 1.0);

        if (maxOrder < detectedOrder)
            detectedOrder = maxOrder;

        const auto runsDetection = blockCounter == 0;

        if (++blockCounter >= blocksPerDetection)
            blockCounter = 0;

        if (! runsDetection)
            return detectedOrder;

        const auto numSamples = buffer.getNumSamples();
        const auto rms = [&] (int channel) -> SampleType {
            return channel < numChannels ? buffer.getRMSLevel (channel, 0, numSamples) : SampleType();
        };

        SampleType sums[highestSearchedOrder + 1] = {};
        sums[0] = rms (0);
        sums[1] = rms (1) + rms (2) + rms (3);

        const auto silence = (SampleType) FLT_EPSILON;

        // Silence in orders 0 and 1 holds the order, whatever the higher channels carry.
        if ((sums[0] + sums[1]) * (SampleType) 0.5 <= silence)
            return detectedOrder;

        int silentOrders = 0;

        for (int order = 2; order <= juce::jmin (maxOrder, highestSearchedOrder); ++order)
        {
            // Probe three channels of the order: every order-th channel of its group.
            const auto first = order * order;
            sums[order] = rms (first) + rms (first + order) + rms (first + 2 * order);

            if (! (sums[order] <= silence))
            {
                detectedOrder = order;
                silentOrders = 0;
            }
            else if (++silentOrders == 2)
            {
                detectedOrder = order - 2;
                break;
            }
        }

        return detectedOrder;
    }
};
