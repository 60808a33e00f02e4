/*
 * Lets tests look at a processor's internal state without being able to alter it through the
 * probe. It holds a const reference and reads through it on every call, so values follow the
 * processor as it runs. The processor must outlive the probe.
 */
#pragma once

#include "VeyraAudioProcessor.h"

/** Read-only access to the processor's private members, for the tests.
    Defined once here: the processor befriends exactly this name, so every test
    file must share one definition of it.
*/
struct VeyraAudioProcessorProbe
{
    explicit VeyraAudioProcessorProbe (const VeyraAudioProcessor& p)
        : processor (p)
    { }

    /* The pointers are passed on unchecked, so test them for null before dereferencing. The
       pointee is const: a test can load a parameter's value here but not store one. */
    const std::atomic<float>* inputGainParameter() const { return processor.inputGainParameter; }
    const std::atomic<float>* thresholdParameter() const { return processor.thresholdParameter; }
    const std::atomic<float>* ratioParameter() const { return processor.ratioParameter; }
    const std::atomic<float>* kneeWidthParameter() const { return processor.kneeWidthParameter; }
    const std::atomic<float>* attackParameter() const { return processor.attackParameter; }
    const std::atomic<float>* releaseParameter() const { return processor.releaseParameter; }
    const std::atomic<float>* makeUpGainParameter() const { return processor.makeUpGainParameter; }

    /* These come back as copies, so read them again after processing more audio. */
    float rmsLevel() const { return processor.rmsLevel; }
    float levelDb() const { return processor.levelDb; }
    float gainComputerDb() const { return processor.gainComputerDb; }
    float targetGainReductionDb() const { return processor.targetGainReductionDb; }
    float smoothedGainReductionDb() const { return processor.smoothedGainReductionDb; }
    float rmsCoefficient() const { return processor.rmsCoefficient; }

    const AmbisonicOrderDetector& orderDetector() const { return processor.orderDetector; }
    double visualiserDisplaySeconds() const { return processor.visualiserDisplaySeconds; }

    const VeyraAudioProcessor& processor;
};
