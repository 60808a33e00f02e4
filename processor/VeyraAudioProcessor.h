#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "AmbisonicOrderDetector.h"
#include "WaveformGainReductionVisualiser.h"

#include <atomic>

/** One instance of Brevak: a soft-knee downward expander for first-order Ambisonics.
    The level is measured on channel 0 (ACN 0) and one gain is applied alike to the
    channels of the detected order.
*/
class VeyraAudioProcessor : public juce::AudioProcessor
{
public:
    VeyraAudioProcessor();
    ~VeyraAudioProcessor() override;

    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;

    void processBlock (juce::AudioBuffer<double>&, juce::MidiBuffer&) override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;

    void reset() override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int) override;
    const juce::String getProgramName (int) override;
    void changeProgramName (int, const juce::String&) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout&) const override;

    static BusesProperties createBusesProperties();

    /** The state property "visualiserRange" as a float; 0 when it spells no number. */
    float getVisualiserRange() const;

    /** Writes the range into the state, only when it differs from the last one written. */
    void setVisualiserRange (float newRange);

    std::atomic<int> currentOrder { 1 };
    WaveformGainReductionVisualiser visualiser;
    juce::AudioProcessorValueTreeState parameters;

private:
    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    template <typename SampleType>
    void processSamples (juce::AudioBuffer<SampleType>& buffer);

    std::atomic<float>* inputGainParameter = nullptr;
    std::atomic<float>* thresholdParameter = nullptr;
    std::atomic<float>* ratioParameter = nullptr;
    std::atomic<float>* kneeWidthParameter = nullptr;
    std::atomic<float>* attackParameter = nullptr;
    std::atomic<float>* releaseParameter = nullptr;
    std::atomic<float>* makeUpGainParameter = nullptr;

    float rmsLevel = 0.0f;
    float levelDb = 0.0f;
    float gainComputerDb = 0.0f;
    float targetGainReductionDb = 0.0f;
    float smoothedGainReductionDb = 0.0f;
    float rmsCoefficient = 0.0f;

    AmbisonicOrderDetector orderDetector;

    double visualiserDisplaySeconds = 8.0;

public:
    float cachedVisualiserRange = 12.0f;

private:
    friend struct VeyraAudioProcessorProbe; // read-only window for the tests

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VeyraAudioProcessor)
};
