/*
 * Proves that processing a block neither touches the heap nor takes a lock, for float and double
 * samples alike. A scoped counter tallies such operations; the first test checks the counter
 * itself against a known number of them, since a blind counter would make the main test pass for
 * nothing. The main test then feeds thousands of blocks of varying size and content, changes
 * parameters in between, and counts around the processing call.
 */
#include <gtest/gtest.h>

#include "AllocationCounter.h"
#include "VeyraAudioProcessor.h"

#include <cstdlib>
#include <limits>
#include <memory>
#include <mutex>
#include <vector>

namespace {
constexpr double sampleRate = 48000.0;
constexpr int maxBlockSize = 512;
constexpr int numAmbisonicChannels = 4;

// Keeps the optimiser from dropping an allocation whose result is never used.
void escape (void* pointer)
{
    // The empty assembly takes the pointer as input and declares memory as changed, so the
    // compiler must assume the allocation is used and cannot remove the pair of new and delete.
    asm volatile(""
                 :
                 : "g"(pointer)
                 : "memory");
}

struct Counts
{
    long heap = 0, locks = 0;
};

template <typename SampleType>
class RealTimeProcessBlock : public ::testing::Test
{
};

using SampleTypes = ::testing::Types<float, double>;
TYPED_TEST_SUITE (RealTimeProcessBlock, SampleTypes);

/** The kinds of block the audio thread meets, filled in place (no allocation). */
template <typename SampleType>
void fillBlock (juce::AudioBuffer<SampleType>& buffer, int kind, int& phase)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        auto* samples = buffer.getWritePointer (channel);

        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            // The channel number shifts the phase by one radian per channel, so the channels carry
            // different signals.
            const auto sine = std::sin (0.03 * (phase + i) + channel);

            switch (kind)
            {
                case 0:
                    samples[i] = (SampleType) (0.8 * sine); // above the threshold
                    break;
                case 1:
                    samples[i] = (SampleType) (0.003 * sine); // below it: gain reduction
                    break;
                default:
                    samples[i] = 0; // digital silence, through the detector's denormal range
                    break;
            }
        }
    }

    // Kind 3 is silence with a single NaN in the middle of the first channel. An empty block has
    // no sample to replace, hence the size check.
    if (kind == 3 && buffer.getNumSamples() > 0)
        buffer.setSample (0, buffer.getNumSamples() / 2, std::numeric_limits<SampleType>::quiet_NaN());

    phase += buffer.getNumSamples();
}
} // namespace

TEST (RealTimeCounters, SeeAllocationsAndLocksOnlyWhileCounting)
{
    // Declared outside the counting scope so that the results outlive the counter and the
    // expectations run after it, where their own allocations cannot be counted.
    Counts counted, afterwards;
    std::mutex mutex;
    juce::CriticalSection criticalSection;

    {
        const AllocationCounter counter;

        auto* number = new int (3);
        escape (number);
        delete number;

        auto* aligned = new (std::align_val_t (64)) double[4];
        escape (aligned);
        ::operator delete[] (aligned, std::align_val_t (64));

        if (AllocationCounter::countsMallocFamily())
        {
            auto* block = std::malloc (16);
            escape (block);
            std::free (block);
        }

        mutex.lock();
        mutex.unlock();
        criticalSection.enter();
        criticalSection.exit();

        counted = { counter.getHeapOperations(), counter.getLockAcquisitions() };
    }

    {
        // A new counter with no work under it must read 0, so nothing carries over from the
        // previous one.
        const AllocationCounter counter;
        afterwards = { counter.getHeapOperations(), counter.getLockAcquisitions() };
    }

    auto* uncounted = new int (4);
    escape (uncounted);
    delete uncounted;

    // Each allocation and each release counts as one: the plain pair and the aligned pair make 4,
    // and malloc with free makes 6 where those are counted. The two locks are the standard mutex
    // and the critical section.
    EXPECT_EQ (counted.heap, AllocationCounter::countsMallocFamily() ? 6 : 4);
    EXPECT_EQ (counted.locks, AllocationCounter::countsLocks() ? 2 : 0);
    EXPECT_EQ (afterwards.heap, 0);
    EXPECT_EQ (afterwards.locks, 0);
}

TYPED_TEST (RealTimeProcessBlock, NeitherAllocatesNorLocksAcrossManyBlocks)
{
    VeyraAudioProcessor processor;
    processor.visualiser.setSize (360, 162);
    processor.setRateAndBufferSizeDetails (sampleRate, maxBlockSize);
    processor.prepareToPlay (sampleRate, maxBlockSize);

    juce::AudioBuffer<TypeParam> buffer (numAmbisonicChannels, maxBlockSize);
    juce::MidiBuffer midi;
    // The fixed seed gives the same block sizes and parameter changes on each run, so a failure
    // can be repeated.
    juce::Random random (7);
    int phase = 0;
    Counts total;

    const char* const identifiers[] { "inputGain", "threshold", "ratio", "kneeWidth", "attack", "release", "makeUpGain" };

    for (int block = 0; block < 3000; ++block)
    {
        // Parameter changes arrive between blocks, as the wrapper applies them.
        if (block % 5 == 0)
            processor.parameters.getParameter (identifiers[random.nextInt (7)])->setValueNotifyingHost (random.nextFloat());

        // Whole seconds of each kind of signal, in blocks of changing size, some empty.
        const auto numSamples = block % 97 == 0 ? 0 : 1 + random.nextInt (maxBlockSize);
        // The final argument lets the buffer keep its memory when it shrinks. It was created at
        // the largest size, so later sizes from 0 to 512 fit.
        buffer.setSize (numAmbisonicChannels, numSamples, false, false, true);
        // The kind changes every 200 blocks: loud for blocks 0 to 199, quiet to 399, silent to
        // 599, silent with a NaN to 799, then loud again. Recovery after a NaN is thus covered
        // too.
        fillBlock (buffer, (block / 200) % 4, phase);

        // Created after the parameter change and the filling, so their allocations and locks are
        // not charged to processBlock.
        const AllocationCounter counter;
        processor.processBlock (buffer, midi);
        total.heap += counter.getHeapOperations();
        total.locks += counter.getLockAcquisitions();
    }

    EXPECT_EQ (total.heap, 0);
    EXPECT_EQ (total.locks, 0);

    // The history was recorded all along.
    EXPECT_GT (processor.visualiser.getWriteIndex(), 0);
}
