#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "DisplayGR.h"
#include "KelLookAndFeel.h"
#include "Label_attachBelow.h"
#include "OrderDisplay.h"
#include "VeyraAudioProcessor.h"

#include <memory>

/** Brevak's editor window: the eight controls bound to the parameters, the history
    inside its dB-scale frame, the order badge and the title block, on a fixed
    590 x 365 window. Alt+S writes screenshots to the desktop.

    Declaration order carries lifetime: the look-and-feel outlives every component,
    and each attachment goes before the slider it listens to.
*/
class VeyraAudioProcessorEditor : public juce::AudioProcessorEditor, public juce::Timer
{
public:
    VeyraAudioProcessorEditor (VeyraAudioProcessor&, juce::AudioProcessorValueTreeState&);
    ~VeyraAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;
    int getControlParameterIndex (juce::Component&) override;

    void timerCallback() override;

private:
    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;

    void saveScreenshots();

    VeyraAudioProcessor& audioProcessor;
    KelLookAndFeel lookAndFeel;
    juce::AudioProcessorValueTreeState& valueTreeState;

    Label_attachBelow inputGainLabel;
    juce::Slider inputGainSlider;
    std::unique_ptr<SliderAttachment> inputGainAttachment;

    juce::Label thresholdLabel;
    juce::Slider thresholdSlider;
    std::unique_ptr<SliderAttachment> thresholdAttachment;

    juce::Label ratioLabel;
    juce::Slider ratioSlider;
    std::unique_ptr<SliderAttachment> ratioAttachment;

    juce::Label kneeWidthLabel;
    juce::Slider kneeWidthSlider;
    std::unique_ptr<SliderAttachment> kneeWidthAttachment;

    juce::Label attackLabel;
    juce::Slider attackSlider;
    std::unique_ptr<SliderAttachment> attackAttachment;

    juce::Label releaseLabel;
    juce::Slider releaseSlider;
    std::unique_ptr<SliderAttachment> releaseAttachment;

    juce::Label outputGainLabel;
    juce::Slider makeUpGainSlider;
    std::unique_ptr<SliderAttachment> makeUpGainAttachment;

    juce::Slider levelDetectSlider;
    std::unique_ptr<SliderAttachment> levelDetectAttachment;
    juce::Label peakLabel;
    juce::Label rmsLabel;

    juce::Rectangle<int> topPanelBounds;
    juce::Rectangle<int> meterBounds;
    juce::Rectangle<int> bottomPanelBounds;

    DisplayGR gainReductionDisplay;
    OrderDisplay orderDisplay;

    friend struct VeyraAudioProcessorEditorProbe; // window for the tests

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VeyraAudioProcessorEditor)
};
