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

    for (int channel = 0; channel < numChannels; ++channel)
        for (int i = 0; i < blockSize; ++i)
            buffer.setSample (channel, i, peak * (float) std::sin (juce::MathConstants<double>::twoPi * frequencyHz * (startSample + i) / sampleRate));

    return buffer;
}

void process (VeyraAudioProcessor& processor, juce::AudioBuffer<float>& buffer)
{
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
}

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

    ASSERT_EQ (state.getNumChildren(), (int) std::size (identifiersInCodePointOrder));

    for (int index = 0; index < state.getNumChildren(); ++index)
    {
        SCOPED_TRACE (index);
        const auto child = state.getChild (index);
        EXPECT_EQ (child.getType().toString(), "PARAM");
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
    EXPECT_EQ (processor.getSampleRate(), 0.0);
    EXPECT_EQ (processor.getName(), "Brevak");
}

TEST (ProcessorConstruction, BlockBeforePrepareStaysFiniteAndRecordsNoHistory)
{
    VeyraAudioProcessor processor;
    auto buffer = sineBlock (0.5f, 0);
    process (processor, buffer);

    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (buffer.getSample (channel, i))) << channel << ":" << i;

    EXPECT_EQ (processor.visualiser.getWriteIndex(), 0);
    EXPECT_EQ (processor.visualiser.getHistoryLength(), 0);
    EXPECT_EQ (processor.currentOrder.load(), 1);
}

TEST (ProcessorLifecycle, ResetClearsOnlyTheDetectorAndTheSmoothedGain)
{
    VeyraAudioProcessor processor;
    processor.prepareToPlay (sampleRate, blockSize);

    // Well below the threshold, so the expander is reducing gain.
    auto buffer = sineBlock (0.001f, 0);
    process (processor, buffer);

    const VeyraAudioProcessorProbe probe (processor);
    ASSERT_LT (probe.smoothedGainReductionDb(), 0.0f);
    ASSERT_GT (probe.rmsLevel(), 0.0f);

    const auto target = probe.targetGainReductionDb();
    const auto detector = probe.orderDetector();
    const auto order = processor.currentOrder.load();
    const auto writeIndex = processor.visualiser.getWriteIndex();

    processor.reset();

    EXPECT_EQ (probe.rmsLevel(), 0.0f);
    EXPECT_EQ (probe.smoothedGainReductionDb(), 0.0f);
    EXPECT_EQ (probe.targetGainReductionDb(), target);
    EXPECT_EQ (probe.orderDetector().blockCounter, detector.blockCounter);
    EXPECT_EQ (probe.orderDetector().blocksPerDetection, detector.blocksPerDetection);
    EXPECT_EQ (probe.orderDetector().detectedOrder, detector.detectedOrder);
    EXPECT_EQ (processor.currentOrder.load(), order);
    EXPECT_EQ (processor.visualiser.getWriteIndex(), writeIndex);
}

TEST (ProcessorLifecycle, PreparingAgainRecomputesRateDependentStateAndKeepsTheOrder)
{
    VeyraAudioProcessor processor;
    processor.prepareToPlay (sampleRate, blockSize);

    const VeyraAudioProcessorProbe probe (processor);
    const auto coefficientAt48k = probe.rmsCoefficient();

    // A mono block can carry no more than order 0.
    auto mono = sineBlock (0.5f, 0, 1);
    process (processor, mono);
    ASSERT_EQ (processor.currentOrder.load(), 0);

    constexpr double otherRate = 96000.0;
    constexpr int otherBlockSize = 256;
    processor.prepareToPlay (otherRate, otherBlockSize);

    EXPECT_NE (probe.rmsCoefficient(), coefficientAt48k);
    EXPECT_EQ (probe.rmsLevel(), 0.0f);
    EXPECT_EQ (probe.smoothedGainReductionDb(), 0.0f);
    EXPECT_EQ (probe.orderDetector().blockCounter, 0);
    // Whole blocks of 256 samples at 96 kHz in 100 ms.
    EXPECT_EQ (probe.orderDetector().blocksPerDetection, 37);
    EXPECT_EQ (probe.orderDetector().detectedOrder, 0);
    EXPECT_EQ (processor.currentOrder.load(), 0);
    EXPECT_EQ (processor.visualiser.getWriteIndex(), 0);
}

TEST (ProcessorProperties, NoTailNoMidiNoLatencyNoBypassAndSinglePrecisionOnly)
{
    VeyraAudioProcessor processor;

    const auto check = [&] {
        EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
        EXPECT_FALSE (processor.acceptsMidi());
        EXPECT_FALSE (processor.producesMidi());
        EXPECT_FALSE (processor.isMidiEffect());
        EXPECT_EQ (processor.getLatencySamples(), 0);
        EXPECT_FALSE (processor.supportsDoublePrecisionProcessing());
        EXPECT_EQ (processor.getBypassParameter(), nullptr);
        EXPECT_TRUE (processor.hasEditor());
    };

    {
        SCOPED_TRACE ("constructed");
        check();
    }

    processor.prepareToPlay (sampleRate, blockSize);
    auto buffer = sineBlock (0.5f, 0);
    process (processor, buffer);

    {
        SCOPED_TRACE ("prepared and processing");
        check();
    }
}

TEST (ProcessorPrograms, OneProgramNamedDefaultThatNothingChanges)
{
    VeyraAudioProcessor processor;
    setParameter (processor, "threshold", -12.0f);
    const auto thresholdBefore = processor.parameters.getRawParameterValue ("threshold")->load();

    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);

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
    const auto stateOfBBefore = savedState (b);

    ASSERT_NE (a.parameters.getParameter ("threshold"), b.parameters.getParameter ("threshold"));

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
    juce::AudioProcessor::copyXmlToBinary (xml, blob);
    a.setStateInformation (blob.getData(), (int) blob.getSize());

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

    setParameter (a, "threshold", 0.0f);
    setParameter (a, "ratio", 20.0f);
    setParameter (a, "inputGain", 12.0f);

    constexpr int numBlocks = 40;
    const VeyraAudioProcessorProbe probeB (b), probeReference (reference);

    for (int block = 0; block < numBlocks; ++block)
    {
        SCOPED_TRACE (block);
        const auto start = block * blockSize;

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

    EXPECT_LT (probeB.smoothedGainReductionDb(), 0.0f);
    EXPECT_GT (b.visualiser.getWriteIndex(), 0);
    EXPECT_TRUE (buffersAreIdentical (b.visualiser.getHistory(), reference.visualiser.getHistory()));
}
