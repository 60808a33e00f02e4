/*
 * Follows a processor from construction through unprepared blocks, programs and state loading to
 * several instances running side by side. Sound goes through processBlock in place, so tests keep
 * a copy of the input where they need to compare. Internal detector and smoothing values are read
 * through a probe, while the order, visualiser and parameters are read from the processor itself.
 * The instance tests change one processor and require that another stays exactly as it was, or
 * exactly like a reference that received the same audio.
 */
#include <gtest/gtest.h>

#include "ProcessorTestHelpers.h"
#include "VeyraAudioProcessor.h"
#include "VeyraAudioProcessorProbe.h"

#include <cmath>
#include <cstring>

namespace {
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int numAmbisonicChannels = 4;

// A sine of the given peak on every channel, continuing from startSample.
juce::AudioBuffer<float> sineBlock (float peak, int startSample, int numChannels = numAmbisonicChannels)
{
    constexpr double frequencyHz = 440.0;
    juce::AudioBuffer<float> buffer (numChannels, blockSize);

    // The phase comes from the absolute sample number, so a block started at 512 carries on where
    // the one started at 0 ended, without a jump that would disturb the level detector.
    for (int channel = 0; channel < numChannels; ++channel)
        for (int i = 0; i < blockSize; ++i)
            buffer.setSample (channel, i, peak * (float) std::sin (juce::MathConstants<double>::twoPi * frequencyHz * (startSample + i) / sampleRate));

    return buffer;
}

void process (VeyraAudioProcessor& processor, juce::AudioBuffer<float>& buffer)
{
    // The tests send no MIDI, but processBlock needs a buffer to refer to.
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
}

// Returns the state as raw bytes, so two snapshots can be compared as a whole, including anything
// a test does not name.
juce::MemoryBlock savedState (VeyraAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}
} // namespace

TEST (ProcessorConstruction, StartsWithDefaultStateTreeAndIdleMembers)
{
    VeyraAudioProcessor processor;
    const auto& state = processor.parameters.state;

    EXPECT_EQ (state.getType().toString(), "BrevakParams");
    EXPECT_EQ (state.getNumProperties(), 1);
    ASSERT_TRUE (state.hasProperty ("visualiserRange"));
    // The stored type matters as well as the number: the value must be a double, not text that
    // happens to convert to 12.
    EXPECT_TRUE (state.getProperty ("visualiserRange").isDouble());
    EXPECT_EQ ((double) state.getProperty ("visualiserRange"), 12.0);
    EXPECT_EQ (processor.getVisualiserRange(), 12.0f);
    EXPECT_EQ (processor.cachedVisualiserRange, 12.0f);
    EXPECT_EQ (processor.currentOrder.load(), 1);

    // The constructor replaced the tree, so the children carry no value yet, sorted by identifier.
    const char* const identifiersInCodePointOrder[] {
        "attack",
        "inputGain",
        "kneeWidth",
        "levelDetect",
        "makeUpGain",
        "ratio",
        "release",
        "threshold"
    };

    // Stops on a wrong count, since the loop below indexes the identifier list by child number.
    ASSERT_EQ (state.getNumChildren(), (int) std::size (identifiersInCodePointOrder));

    for (int index = 0; index < state.getNumChildren(); ++index)
    {
        SCOPED_TRACE (index);
        const auto child = state.getChild (index);
        EXPECT_EQ (child.getType().toString(), "PARAM");
        // The single property is the identifier checked next, which is how the absence of a value
        // shows.
        EXPECT_EQ (child.getNumProperties(), 1);
        EXPECT_EQ (child.getProperty ("id").toString(), identifiersInCodePointOrder[index]);
    }

    const VeyraAudioProcessorProbe probe (processor);
    EXPECT_EQ (probe.rmsLevel(), 0.0f);
    EXPECT_EQ (probe.levelDb(), 0.0f);
    EXPECT_EQ (probe.gainComputerDb(), 0.0f);
    EXPECT_EQ (probe.targetGainReductionDb(), 0.0f);
    EXPECT_EQ (probe.smoothedGainReductionDb(), 0.0f);
    EXPECT_EQ (probe.rmsCoefficient(), 0.0f);
    EXPECT_EQ (probe.orderDetector().blockCounter, 0);
    EXPECT_EQ (probe.orderDetector().blocksPerDetection, 10);
    EXPECT_EQ (probe.orderDetector().detectedOrder, 1);
    EXPECT_EQ (probe.visualiserDisplaySeconds(), 8.0);
    // The rate stays 0 until the processor is prepared, which is the condition the next test
    // relies on.
    EXPECT_EQ (processor.getSampleRate(), 0.0);
    EXPECT_EQ (processor.getName(), "Brevak");
}

TEST (ProcessorConstruction, BlockBeforePrepareFollowsTheRectifiedInputAndJumpsToEachTarget)
{
    // With no rate yet the detector's coefficient is 0, so it reads each sample's
    // magnitude, and the attack and release coefficients are 0, so the smoothed
    // reduction is each sample's target at once. A prepared processor would start
    // from 0 dB of reduction and move toward -10 dB over milliseconds instead.
    VeyraAudioProcessor processor;
    const VeyraAudioProcessorProbe probe (processor);

    // Alternating signs at -40 dB (10 dB of reduction at the default threshold and
    // ratio), then at -20 dB (none).
    const auto quiet = juce::Decibels::decibelsToGain (-40.0f);
    const auto loud = juce::Decibels::decibelsToGain (-20.0f);
    constexpr int quietSamples = blockSize / 2;
    juce::AudioBuffer<float> buffer (numAmbisonicChannels, blockSize);

    // Flipping the sign on each sample keeps the magnitude constant within each half, so a
    // detector that follows magnitude sees a steady level, while one that followed the signed
    // value would swing.
    for (int channel = 0; channel < numAmbisonicChannels; ++channel)
        for (int i = 0; i < blockSize; ++i)
            buffer.setSample (channel, i, (i % 2 == 0 ? 1.0f : -1.0f) * (i < quietSamples ? quiet : loud));

    // Copying an AudioBuffer duplicates its samples, so this keeps the input after the block is
    // overwritten in place.
    const auto input = buffer;
    process (processor, buffer);

    // A reduction of 10 dB as a linear factor, about 0.316.
    const auto reduction = std::pow (10.0, -10.0 / 20.0);

    for (int channel = 0; channel < numAmbisonicChannels; ++channel)
    {
        SCOPED_TRACE (channel);

        for (int i = 0; i < blockSize; ++i)
        {
            // The quiet half is checked as output divided by input, which is defined because no
            // input sample is zero. The loud half must match bit for bit, so from its very first
            // sample the gain has to be exactly 1, with no tail of reduction left from the quiet
            // half.
            if (i < quietSamples)
                ASSERT_NEAR ((double) buffer.getSample (channel, i) / (double) input.getSample (channel, i), reduction, 1.0e-4) << i;
            else
                ASSERT_EQ (buffer.getSample (channel, i), input.getSample (channel, i)) << i;
        }
    }

    // The last sample has odd index 511 and is therefore negative, so a positive level here shows
    // that the input was rectified.
    EXPECT_EQ (probe.rmsLevel(), loud);
    EXPECT_EQ (probe.smoothedGainReductionDb(), 0.0f);
    // The visualiser has been given neither a size nor a prepared processor, and the block must
    // leave its history empty.
    EXPECT_EQ (processor.visualiser.getWriteIndex(), 0);
    EXPECT_EQ (processor.visualiser.getHistoryLength(), 0);
}

TEST (ProcessorConstruction, BlocksBeforePrepareDetectTheOrderEveryTenthBlock)
{
    VeyraAudioProcessor processor;

    // Sixteen channels fit order 3: signal in all of them shows order 3, signal in
    // orders 0 and 1 only settles at order 1.
    constexpr int thirdOrderChannels = 16;
    // An order N uses (N + 1) squared channels: 16 for order 3, and the first 4 for order 1.
    // Clearing channels 4 to 15 below therefore leaves orders 0 and 1.
    const auto thirdOrder = sineBlock (0.5f, 0, thirdOrderChannels);
    auto firstOrder = thirdOrder;

    for (int channel = numAmbisonicChannels; channel < thirdOrderChannels; ++channel)
        firstOrder.clear (channel, 0, blockSize);

    auto block = thirdOrder;
    process (processor, block);
    // The very first block must already run a detection, since the order starts at 1 and shows 3
    // straight after it.
    ASSERT_EQ (processor.currentOrder.load(), 3);

    constexpr int blocksPerDetection = 10;

    // Counts blocks since that detection. Blocks 1 to 9 still report 3 although the upper channels
    // are silent, and block 10 brings the next detection and order 1.
    for (int index = 1; index <= blocksPerDetection; ++index)
    {
        // The previous pass changed the block in place, so the input is copied in anew.
        block = firstOrder;
        process (processor, block);
        EXPECT_EQ (processor.currentOrder.load(), index < blocksPerDetection ? 3 : 1) << "block " << index;
    }
}

TEST (ProcessorPrograms, OneProgramNamedDefaultThatNothingChanges)
{
    VeyraAudioProcessor processor;
    setParameter (processor, "threshold", -12.0f);
    // Read back after setting, so the later comparison uses the value actually stored. It differs
    // from the default of -30, so a program change that reset the parameters would be noticed.
    const auto thresholdBefore = processor.parameters.getRawParameterValue ("threshold")->load();

    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);

    // Index 0 is the one valid program. The others lie just below, just above and well beyond it,
    // and must give an empty name and have no effect.
    const std::pair<int, const char*> names[] { { 0, "Default" }, { -1, "" }, { 1, "" }, { 5, "" } };

    for (const auto& [index, name] : names)
    {
        SCOPED_TRACE (index);
        EXPECT_EQ (processor.getProgramName (index), name);

        processor.setCurrentProgram (index);
        EXPECT_EQ (processor.getCurrentProgram(), 0);

        processor.changeProgramName (index, "Renamed");
        EXPECT_EQ (processor.getProgramName (index), name);
    }

    EXPECT_EQ (processor.parameters.getRawParameterValue ("threshold")->load(), thresholdBefore);
}

TEST (ProcessorInstances, ParameterChangesAndStateStayWithTheirInstance)
{
    VeyraAudioProcessor a, b;
    // Taken before the first instance is touched, so the final byte comparison covers all the
    // changes made to it.
    const auto stateOfBBefore = savedState (b);

    setParameter (a, "threshold", 0.0f);
    setParameter (a, "levelDetect", 0.0f);
    a.setVisualiserRange (24.0f);

    EXPECT_EQ (b.parameters.getRawParameterValue ("threshold")->load(), -30.0f);
    EXPECT_EQ (b.parameters.getRawParameterValue ("levelDetect")->load(), 1.0f);
    EXPECT_EQ (b.getVisualiserRange(), 12.0f);
    EXPECT_EQ (b.cachedVisualiserRange, 12.0f);

    // A state loaded into one instance reaches neither the other's tree nor its parameters.
    juce::XmlElement xml ("BrevakParams");
    xml.setAttribute ("visualiserRange", 30.0);
    auto* child = xml.createNewChildElement ("PARAM");
    child->setAttribute ("id", "ratio");
    child->setAttribute ("value", 10.0);
    juce::MemoryBlock blob;
    // Wraps the XML in the framework's binary form, the same kind of blob a host would hand back.
    juce::AudioProcessor::copyXmlToBinary (xml, blob);
    a.setStateInformation (blob.getData(), (int) blob.getSize());

    // Confirms that the load took effect. Otherwise the checks on the second instance would pass
    // without having tested anything.
    ASSERT_EQ (a.parameters.getRawParameterValue ("ratio")->load(), 10.0f);
    EXPECT_EQ (b.parameters.getRawParameterValue ("ratio")->load(), 2.0f);
    EXPECT_EQ (savedState (b), stateOfBBefore);
}

TEST (ProcessorInstances, ProcessingOneLeavesTheOtherAsIfAlone)
{
    // b runs interleaved with a busy a; reference runs the same audio with nobody beside it.
    VeyraAudioProcessor a, b, reference;

    // A width gives each history its storage, so the histories record too.
    constexpr int historyWidth = 400, historyHeight = 200;

    for (auto* p : { &a, &b, &reference })
    {
        p->visualiser.setSize (historyWidth, historyHeight);
        p->prepareToPlay (sampleRate, blockSize);
    }

    // Pushes this instance far from the defaults, so that settings leaking into its neighbour
    // would change the neighbour's output.
    setParameter (a, "threshold", 0.0f);
    setParameter (a, "ratio", 20.0f);
    setParameter (a, "inputGain", 12.0f);

    constexpr int numBlocks = 40;
    const VeyraAudioProcessorProbe probeB (b), probeReference (reference);

    for (int block = 0; block < numBlocks; ++block)
    {
        SCOPED_TRACE (block);
        const auto start = block * blockSize;

        // The busy instance runs first in each round, then b, then the reference. State shared
        // between them would reach b as a left it and the reference as b left it, so the two would
        // drift apart.
        auto loud = sineBlock (0.9f, start);
        process (a, loud);

        // Quiet enough for b's default threshold to expand it.
        auto inB = sineBlock (0.003f, start);
        auto inReference = inB;
        process (b, inB);
        process (reference, inReference);

        ASSERT_TRUE (buffersAreIdentical (inB, inReference));
        ASSERT_EQ (probeB.smoothedGainReductionDb(), probeReference.smoothedGainReductionDb());
        ASSERT_EQ (probeB.rmsLevel(), probeReference.rmsLevel());
        ASSERT_EQ (b.currentOrder.load(), reference.currentOrder.load());
        ASSERT_EQ (b.visualiser.getWriteIndex(), reference.visualiser.getWriteIndex());
    }

    // Shows that the equality above was not between idle processors: b was reducing gain and had
    // written history by the end.
    EXPECT_LT (probeB.smoothedGainReductionDb(), 0.0f);
    EXPECT_GT (b.visualiser.getWriteIndex(), 0);
    EXPECT_TRUE (buffersAreIdentical (b.visualiser.getHistory(), reference.visualiser.getHistory()));
}
