#include "VeyraAudioProcessor.h"
#include "StateTextCheck.h"
#include "VeyraAudioProcessorEditor.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <string_view>
#include <type_traits>

namespace {
const juce::Identifier stateType { "BrevakParams" };
const juce::Identifier visualiserRangeProperty { "visualiserRange" };
const juce::Identifier parameterValueProperty { "value" }; // the framework's, in each PARAM child
constexpr double defaultVisualiserRange = 12.0;

// One-pole smoother on the squared signal, 10 ms time constant.
float rmsCoefficientFor (float sampleRate)
{
    constexpr float rmsTimeMs = 10.0f;
    return std::exp (-1000.0f / (sampleRate * rmsTimeMs));
}

struct ParameterInfo
{
    const char* identifier;
    const char* name;
    const char* label;
    float start, end, interval, defaultValue;
};

constexpr ParameterInfo parameterInfos[] {
    { "inputGain", "Input Gain", "", -60.0f, 24.0f, 0.1f, 0.0f },
    { "threshold", "Threshold", "dB", -60.0f, 0.0f, 0.1f, -30.0f },
    { "ratio", "Ratio", "", 1.0f, 20.0f, 0.1f, 2.0f },
    { "kneeWidth", "Knee Width", "dB", 0.0f, 10.0f, 0.1f, 0.0f },
    { "attack", "Attack", "ms", 0.5f, 200.0f, 0.5f, 10.0f },
    { "release", "Release", "ms", 0.5f, 200.0f, 0.5f, 50.0f },
    { "makeUpGain", "Make Up Gain", "dB", -24.0f, 24.0f, 0.1f, 0.0f },
    { "levelDetect", "Level Detection", "", 0.0f, 1.0f, 1.0f, 1.0f },
};

constexpr float defaultValueOf (std::string_view identifier)
{
    for (const auto& info : parameterInfos)
        if (identifier == info.identifier)
            return info.defaultValue;

    return 0.0f;
}

// The defaults a block runs on while a value is not finite, looked up once, here.
constexpr float inputGainDefault = defaultValueOf ("inputGain");
constexpr float thresholdDefault = defaultValueOf ("threshold");
constexpr float ratioDefault = defaultValueOf ("ratio");
constexpr float kneeWidthDefault = defaultValueOf ("kneeWidth");
constexpr float attackDefault = defaultValueOf ("attack");
constexpr float releaseDefault = defaultValueOf ("release");
constexpr float makeUpGainDefault = defaultValueOf ("makeUpGain");

// A host can hand a parameter a NaN or an infinity (VST 3 passes doubles through as
// they are). The smoothing would keep a non-finite value for good, so while a value
// is not finite the block runs on the parameter's default.
float loadFinite (const std::atomic<float>* parameter, float defaultValue)
{
    const auto value = parameter->load();
    return std::isfinite (value) ? value : defaultValue;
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
    return JucePlugin_Name;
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
    std::vector<std::unique_ptr<juce::RangedAudioParameter>> params;

    for (const auto& info : parameterInfos)
    {
        auto attributes = juce::AudioParameterFloatAttributes();

        if (*info.label != 0)
            attributes = attributes.withLabel (info.label);

        params.push_back (std::make_unique<juce::AudioParameterFloat> (
            juce::ParameterID { info.identifier, 0 },
            info.name,
            juce::NormalisableRange<float> (info.start, info.end, info.interval, 1.0f),
            info.defaultValue,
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

    const auto inputGain = juce::Decibels::decibelsToGain (loadFinite (inputGainParameter, inputGainDefault));
    const auto threshold = (SampleType) loadFinite (thresholdParameter, thresholdDefault);
    const auto kneeWidth = (SampleType) loadFinite (kneeWidthParameter, kneeWidthDefault);
    const auto makeUpGain = (SampleType) loadFinite (makeUpGainParameter, makeUpGainDefault);

    // The ratio's top step is a gate: 20 becomes 200.
    constexpr float gateRatioStep = 19.9f;
    constexpr SampleType gateRatio = 200;
    const auto rawRatio = (SampleType) loadFinite (ratioParameter, ratioDefault);
    const auto ratio = rawRatio > (SampleType) gateRatioStep ? gateRatio : rawRatio;

    constexpr float msPerSecond = 1000.0f;
    const auto attackTime = loadFinite (attackParameter, attackDefault) / msPerSecond;
    const auto releaseTime = loadFinite (releaseParameter, releaseDefault) / msPerSecond;

    buffer.applyGain ((SampleType) inputGain);

    // 10 % to 90 % of a step in the set time (ln 9 = ln (0.9 / 0.1)).
    const auto attackCoefficient = std::exp (-std::log (9.0f) / (attackTime * fs));
    const auto releaseCoefficient = std::exp (-std::log (9.0f) / (releaseTime * fs));

    for (int channel = numInputs; channel < numProcessed; ++channel)
        buffer.clear (channel, 0, numSamples);

    // The knee spans half its width either side of the threshold.
    const auto kneeLow = (float) (threshold - kneeWidth * (SampleType) 0.5);
    const auto kneeHigh = (float) (threshold + kneeWidth * (SampleType) 0.5);

    auto* const* channels = buffer.getArrayOfWritePointers();
    auto* const channel0 = channels[0];
    const auto c = rmsCoefficient;

    // Static curve y: downward expansion below the knee, a quadratic knee, the level
    // unchanged above.
    const auto staticCurve = [&] (float level) -> float {
        if (level < kneeLow)
            return (float) (((SampleType) level - threshold) * ratio + threshold);

        if (kneeWidth > 0 && level <= kneeHigh)
        {
            const auto kneeOffset = ((SampleType) level - threshold) - kneeWidth * (SampleType) 0.5;
            const auto kneeSquare = (float) (kneeOffset * kneeOffset);
            return (float) ((double) level + (1.0 - (double) ratio) * (double) kneeSquare / ((double) kneeWidth + (double) kneeWidth));
        }

        return level;
    };

    // Detector values whose outcome is known without log10f: well above the knee's
    // top the curve passes the level unchanged, so g is 0, and well below -100 dB
    // the level reads the floor. The margins dwarf the rounding of log10f.
    constexpr float levelMarginDb = 0.01f;
    constexpr float floorDb = -100.0f;
    constexpr float belowFloorRms = 9.988e-6f; // -100.01 dB
    const auto unreducedRms = juce::Decibels::decibelsToGain (kneeHigh + levelMarginDb);

    // Without make-up the applied gain is, in single precision, the recorded one.
    const auto recordsAppliedGain = std::is_same_v<SampleType, float> && juce::exactlyEqual (makeUpGain, (SampleType) 0);

    const WaveformGainReductionVisualiser::RecordingScope recording (visualiser);

    // Chunks of samples go through the steps one after another. Each sample sees the
    // same arithmetic in the same order as on its own, but the library calls no
    // longer hold up the detector's and the smoothing's recursions. Within a step the
    // state is a local, which the writes to the channels cannot alias.
    constexpr int chunkSize = 128;
    float inputs[chunkSize], targets[chunkSize], outputs[chunkSize], recordedGains[chunkSize];
    SampleType gains[chunkSize];

    for (int start = 0; start < numSamples; start += chunkSize)
    {
        const auto n = juce::jmin (chunkSize, numSamples - start);

        // Detector, level L, static curve y and target g = y - L.
        auto rms = rmsLevel;

        for (int i = 0; i < n; ++i)
        {
            const auto x = (float) channel0[start + i];
            inputs[i] = x;

            // At rest in silence the detector stays at 0. A non-finite value would
            // stay so through the recursion and freeze the expander until the next
            // reset: it restarts the detector at 0 instead.
            if (! juce::exactlyEqual (x, 0.0f) || ! juce::exactlyEqual (rms, 0.0f))
                rms = std::sqrt ((1.0f - c) * x * x + c * rms * rms);

            if (! std::isfinite (rms))
                rms = 0.0f;

            auto g = 0.0f;

            if (rms < unreducedRms)
            {
                const auto level = rms < belowFloorRms ? floorDb : juce::Decibels::gainToDecibels (rms);
                g = staticCurve (level) - level;
            }

            targets[i] = g;
        }

        rmsLevel = rms;

        // Smoothing: attack opens the expander, release closes it; a NaN target
        // changes nothing. A target that left s where it was leaves it there again.
        // The applied gain (with the make-up, exactly 0 at or below -100 dB) and the
        // recorded gain (without it) follow s and are recomputed only when it moves.
        auto s = smoothedGainReductionDb;
        auto restingTarget = std::numeric_limits<float>::quiet_NaN(); // none yet
        auto gain = juce::Decibels::decibelsToGain ((SampleType) s + makeUpGain);
        auto recordedGain = recordsAppliedGain ? (float) gain : juce::Decibels::decibelsToGain (s);

        for (int i = 0; i < n; ++i)
        {
            const auto g = targets[i];

            if (! juce::exactlyEqual (g, restingTarget))
            {
                const auto previous = s;

                if (g > s)
                    s = attackCoefficient * s + (1.0f - attackCoefficient) * g;
                else if (s >= g)
                    s = releaseCoefficient * s + (1.0f - releaseCoefficient) * g;

                if (juce::exactlyEqual (s, previous))
                {
                    restingTarget = g;
                }
                else
                {
                    restingTarget = std::numeric_limits<float>::quiet_NaN();
                    gain = juce::Decibels::decibelsToGain ((SampleType) s + makeUpGain);
                    recordedGain = recordsAppliedGain ? (float) gain : juce::Decibels::decibelsToGain (s);
                }
            }

            gains[i] = gain;
            recordedGains[i] = recordedGain;
        }

        smoothedGainReductionDb = s;

        // Apply.
        for (int channel = 0; channel < numProcessed; ++channel)
            juce::FloatVectorOperations::multiply (channels[channel] + start, gains, n);

        // Record: x, channel 0 as it leaves, and the gain without make-up.
        const float* output = inputs;

        if constexpr (std::is_same_v<SampleType, float>)
        {
            if (numProcessed > 0)
                output = channel0 + start;
        }
        else if (numProcessed > 0)
        {
            for (int i = 0; i < n; ++i)
                outputs[i] = (float) channel0[start + i];

            output = outputs;
        }

        visualiser.recordRun (inputs, output, recordedGains, n);
    }

    // The latest sample's level, curve and target depend on the detector alone.
    if (numSamples > 0)
    {
        levelDb = juce::Decibels::gainToDecibels (rmsLevel);
        gainComputerDb = staticCurve (levelDb);
        targetGainReductionDb = gainComputerDb - levelDb;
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
    return new VeyraAudioProcessorEditor (*this, parameters);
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

namespace {
constexpr juce::uint32 binaryXmlMagic = 0x21324356; // "VC2!", as the framework writes it
constexpr int binaryXmlHeaderBytes = 8; // magic and length
} // namespace

void VeyraAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // The framework copies changed values into the tree only from a timer, up to
    // 500 ms later and never while the message thread is busy, so a save must not
    // wait for it: copyState writes them first. Values unchanged since the last
    // write are left as they stand.
    auto state = parameters.copyState();

    // A host can set a parameter to NaN, and the framework's number-to-text
    // conversion casts a NaN to int. Written as the text it would come out as, it
    // loads as the parameter's default.
    for (auto child : state)
        if (std::isnan ((double) child.getProperty (parameterValueProperty)))
            child.setProperty (parameterValueProperty, "nan", nullptr);

    if (const auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void VeyraAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // The same framing test as getXmlFromBinary, to find the text it would parse.
    if (sizeInBytes > binaryXmlHeaderBytes && juce::ByteOrder::littleEndianInt (data) == binaryXmlMagic)
    {
        const auto textLength = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
        const auto* text = static_cast<const juce::uint8*> (data) + binaryXmlHeaderBytes;

        if (textLength > 0 && ! StateTextCheck::isSafe (text, juce::jmin (sizeInBytes - binaryXmlHeaderBytes, textLength)))
            return;
    }

    const auto xml = getXmlFromBinary (data, sizeInBytes);

    if (xml == nullptr)
        return;

    if (xml->hasTagName (parameters.state.getType().toString()))
    {
        auto newState = juce::ValueTree::fromXml (*xml);

        // The framework would hand a "value" that reads as NaN to the parameter, the
        // host and the expander as it is; without it the parameter takes its default.
        // (It binds a child of any type by its "id".)
        for (auto child : newState)
            if (std::isnan ((double) child.getProperty (parameterValueProperty)))
                child.removeProperty (parameterValueProperty, nullptr);

        parameters.replaceState (newState);
    }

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
    if (juce::exactlyEqual (newRange, cachedVisualiserRange))
        return;

    cachedVisualiserRange = newRange;

    // JUCE's number-to-text conversion casts a NaN to int when the state is saved, so a
    // NaN goes in as the text it would come out as; it reads back as NaN all the same.
    if (std::isnan (newRange))
        parameters.state.setProperty (visualiserRangeProperty, "nan", nullptr);
    else
        parameters.state.setProperty (visualiserRangeProperty, (double) newRange, nullptr);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new VeyraAudioProcessor();
}
