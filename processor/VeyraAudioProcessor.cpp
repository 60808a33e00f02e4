#include "VeyraAudioProcessor.h"

#include <cmath>

namespace {
const juce::Identifier stateType { "BrevakParams" };
const juce::Identifier visualiserRangeProperty { "visualiserRange" };
constexpr double defaultVisualiserRange = 12.0;

// One-pole smoother on the squared signal, 10 ms time constant.
float rmsCoefficientFor (float sampleRate)
{
    constexpr float rmsTimeMs = 10.0f;
    return std::exp (-1000.0f / (sampleRate * rmsTimeMs));
}
} // namespace

VeyraAudioProcessor::VeyraAudioProcessor()
    : juce::AudioProcessor (createBusesProperties()),
      parameters (*this, nullptr, stateType, createParameterLayout())
{
    // Replacing the tree leaves one "id"-only PARAM child per parameter.
    parameters.state = juce::ValueTree (stateType);

    inputGainParameter = parameters.getRawParameterValue ("inputGain");
    thresholdParameter = parameters.getRawParameterValue ("threshold");
    ratioParameter = parameters.getRawParameterValue ("ratio");
    kneeWidthParameter = parameters.getRawParameterValue ("kneeWidth");
    attackParameter = parameters.getRawParameterValue ("attack");
    releaseParameter = parameters.getRawParameterValue ("release");
    makeUpGainParameter = parameters.getRawParameterValue ("makeUpGain");

    rmsCoefficient = rmsCoefficientFor ((float) getSampleRate());

    parameters.state.setProperty (visualiserRangeProperty, defaultVisualiserRange, nullptr);
}

VeyraAudioProcessor::~VeyraAudioProcessor() = default;

const juce::String VeyraAudioProcessor::getName() const
{
    return "Brevak";
}

juce::AudioProcessor::BusesProperties VeyraAudioProcessor::createBusesProperties()
{
    return BusesProperties()
        .withInput ("1st Order Input", juce::AudioChannelSet::ambisonic (1), true)
        .withOutput ("1st Order Output", juce::AudioChannelSet::ambisonic (1), true);
}

bool VeyraAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto input = layouts.getMainInputChannelSet();

    if (input != juce::AudioChannelSet::ambisonic (1))
        return false;

    return layouts.getMainOutputChannelSet() == input;
}

juce::AudioProcessorValueTreeState::ParameterLayout VeyraAudioProcessor::createParameterLayout()
{
    struct Spec
    {
        const char* identifier;
        const char* name;
        const char* label;
        float start, end, interval, defaultValue;
    };

    static constexpr Spec specs[] {
        { "inputGain", "Input Gain", "", -60.0f, 24.0f, 0.1f, 0.0f },
        { "threshold", "Threshold", "dB", -60.0f, 0.0f, 0.1f, -30.0f },
        { "ratio", "Ratio", "", 1.0f, 20.0f, 0.1f, 2.0f },
        { "kneeWidth", "Knee Width", "dB", 0.0f, 10.0f, 0.1f, 0.0f },
        { "attack", "Attack", "ms", 0.5f, 200.0f, 0.5f, 10.0f },
        { "release", "Release", "ms", 0.5f, 200.0f, 0.5f, 50.0f },
        { "makeUpGain", "Make Up Gain", "dB", -24.0f, 24.0f, 0.1f, 0.0f },
        { "levelDetect", "Level Detection", "", 0.0f, 1.0f, 1.0f, 1.0f },
    };

    std::vector<std::unique_ptr<juce::RangedAudioParameter>> params;

    for (const auto& spec : specs)
    {
        auto attributes = juce::AudioParameterFloatAttributes();

        if (*spec.label != 0)
            attributes = attributes.withLabel (spec.label);

        params.push_back (std::make_unique<juce::AudioParameterFloat> (
            juce::ParameterID { spec.identifier, 0 },
            spec.name,
            juce::NormalisableRange<float> (spec.start, spec.end, spec.interval, 1.0f),
            spec.defaultValue,
            attributes));
    }

    return { params.begin(), params.end() };
}

void VeyraAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    rmsLevel = 0.0f;
    targetGainReductionDb = 0.0f;
    smoothedGainReductionDb = 0.0f;

    rmsCoefficient = rmsCoefficientFor ((float) sampleRate);

    orderDetector.prepare (sampleRate, samplesPerBlock);

    visualiser.prepare (sampleRate, visualiserDisplaySeconds);
}

void VeyraAudioProcessor::releaseResources()
{
}

void VeyraAudioProcessor::reset()
{
    rmsLevel = 0.0f;
    smoothedGainReductionDb = 0.0f;
}

void VeyraAudioProcessor::processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer&)
{
    processSamples (buffer);
}

void VeyraAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    processSamples (buffer);
}

template <typename SampleType>
void VeyraAudioProcessor::processSamples (juce::AudioBuffer<SampleType>& buffer)
{
    // The detector decays through the denormal range whenever a signal stops.
    const juce::ScopedNoDenormals noDenormals;

    const auto order = orderDetector.detectOrder (buffer);
    currentOrder.store (order);

    const auto numChannels = buffer.getNumChannels();

    if (numChannels == 0)
        return;

    // Never more channels than the buffer holds, whatever the host hands over.
    const auto numProcessed = juce::jmin (getTotalNumOutputChannels(), (order + 1) * (order + 1), numChannels);
    const auto numInputs = getTotalNumInputChannels();
    const auto numSamples = buffer.getNumSamples();
    const auto fs = (float) getSampleRate();

    const auto inputGain = juce::Decibels::decibelsToGain (inputGainParameter->load());
    const auto threshold = (SampleType) thresholdParameter->load();
    const auto kneeWidth = (SampleType) kneeWidthParameter->load();
    const auto makeUpGain = (SampleType) makeUpGainParameter->load();

    // The ratio's top step is a gate: 20 becomes 200.
    constexpr float gateRatioStep = 19.9f;
    constexpr SampleType gateRatio = 200;
    const auto rawRatio = (SampleType) ratioParameter->load();
    const auto ratio = rawRatio > (SampleType) gateRatioStep ? gateRatio : rawRatio;

    const auto attackTime = attackParameter->load() / 1000.0f;
    const auto releaseTime = releaseParameter->load() / 1000.0f;

    buffer.applyGain ((SampleType) inputGain);

    // 10 % to 90 % of a step in the set time.
    const auto attackCoefficient = std::exp (-std::log (9.0f) / (attackTime * fs));
    const auto releaseCoefficient = std::exp (-std::log (9.0f) / (releaseTime * fs));

    for (int channel = numInputs; channel < numProcessed; ++channel)
        buffer.clear (channel, 0, numSamples);

    const auto kneeLow = (float) (threshold - kneeWidth * (SampleType) 0.5);
    const auto kneeHigh = (float) (threshold + kneeWidth * (SampleType) 0.5);

    auto* const* channels = buffer.getArrayOfWritePointers();
    auto* const channel0 = channels[0];
    const auto c = rmsCoefficient;

    const WaveformGainReductionVisualiser::RecordingScope recording (visualiser);

    for (int i = 0; i < numSamples; ++i)
    {
        const auto x = (float) channel0[i];

        // Detector: RMS of channel 0. A non-finite input restarts it at the next
        // sample instead of freezing the expander until the next reset.
        rmsLevel = std::sqrt ((1.0f - c) * x * x + c * rmsLevel * rmsLevel);

        if (std::isfinite (rmsLevel))
        {
            levelDb = juce::Decibels::gainToDecibels (rmsLevel);
        }
        else
        {
            levelDb = -100.0f;
            rmsLevel = 0.0f;
        }

        const auto level = levelDb;

        // Gain computer: downward expansion below the knee, a quadratic knee, unity above.
        if (level < kneeLow)
        {
            gainComputerDb = (float) (((SampleType) level - threshold) * ratio + threshold);
        }
        else if (kneeWidth > 0 && level <= kneeHigh)
        {
            const auto kneeOffset = ((SampleType) level - threshold) - kneeWidth * (SampleType) 0.5;
            const auto kneeSquare = (float) (kneeOffset * kneeOffset);
            gainComputerDb = (float) ((double) level + (1.0 - (double) ratio) * (double) kneeSquare / ((double) kneeWidth + (double) kneeWidth));
        }
        else
        {
            gainComputerDb = level;
        }

        targetGainReductionDb = gainComputerDb - level;

        // Attack opens the expander, release closes it; a NaN target changes nothing.
        const auto g = targetGainReductionDb;
        auto& s = smoothedGainReductionDb;

        if (g > s)
            s = attackCoefficient * s + (1.0f - attackCoefficient) * g;
        else if (s >= g)
            s = releaseCoefficient * s + (1.0f - releaseCoefficient) * g;

        const auto gain = juce::Decibels::decibelsToGain ((SampleType) s + makeUpGain);

        for (int channel = 0; channel < numProcessed; ++channel)
            channels[channel][i] *= gain;

        visualiser.pushSample (x, numProcessed > 0 ? (float) channel0[i] : x, s);
    }
}

template void VeyraAudioProcessor::processSamples<float> (juce::AudioBuffer<float>&);
template void VeyraAudioProcessor::processSamples<double> (juce::AudioBuffer<double>&);

double VeyraAudioProcessor::getTailLengthSeconds() const
{
    return 0.0;
}

bool VeyraAudioProcessor::acceptsMidi() const
{
    return false;
}

bool VeyraAudioProcessor::producesMidi() const
{
    return false;
}

juce::AudioProcessorEditor* VeyraAudioProcessor::createEditor()
{
    return new juce::GenericAudioProcessorEditor (*this);
}

bool VeyraAudioProcessor::hasEditor() const
{
    return true;
}

int VeyraAudioProcessor::getNumPrograms()
{
    return 1;
}

int VeyraAudioProcessor::getCurrentProgram()
{
    return 0;
}

void VeyraAudioProcessor::setCurrentProgram (int)
{
}

const juce::String VeyraAudioProcessor::getProgramName (int index)
{
    // VST 3 hosts list the one program and need it named.
    return index == 0 ? "Default" : juce::String();
}

void VeyraAudioProcessor::changeProgramName (int, const juce::String&)
{
}

void VeyraAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    if (const auto xml = parameters.state.createXml())
        copyXmlToBinary (*xml, destData);
}

void VeyraAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto xml = getXmlFromBinary (data, sizeInBytes);

    if (xml == nullptr)
        return;

    if (xml->hasTagName (parameters.state.getType().toString()))
        parameters.replaceState (juce::ValueTree::fromXml (*xml));

    if (! xml->hasAttribute (visualiserRangeProperty.toString()))
        parameters.state.setProperty (visualiserRangeProperty, defaultVisualiserRange, nullptr);
}

float VeyraAudioProcessor::getVisualiserRange() const
{
    return (float) (double) parameters.state.getProperty (visualiserRangeProperty);
}

void VeyraAudioProcessor::setVisualiserRange (float newRange)
{
    // A NaN on either side counts as a change.
    if (newRange == cachedVisualiserRange)
        return;

    cachedVisualiserRange = newRange;
    parameters.state.setProperty (visualiserRangeProperty, (double) newRange, nullptr);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new VeyraAudioProcessor();
}
