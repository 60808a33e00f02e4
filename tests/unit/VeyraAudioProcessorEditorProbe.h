/*
 * Gives tests a handle on one live editor. The probe stores only a reference and forwards every
 * call to it, so what a test reads is the editor's state at that moment. Components come back as
 * mutable references, which lets a test operate them as well as inspect them. The editor must
 * outlive the probe and any reference taken through it.
 */
#pragma once

#include "VeyraAudioProcessorEditor.h"

/** Access to the editor's private members, for the tests. Defined once here: the
    editor befriends exactly this name, so every test file must share this definition.
*/
struct VeyraAudioProcessorEditorProbe
{
    explicit VeyraAudioProcessorEditorProbe (VeyraAudioProcessorEditor& e)
        : editor (e)
    { }

    /* The probe's constness does not reach through its reference member, so const accessors can
       still hand out mutable references. */
    KelLookAndFeel& lookAndFeel() const { return editor.lookAndFeel; }
    juce::AudioProcessorValueTreeState& valueTreeState() const { return editor.valueTreeState; }

    Label_attachBelow& inputGainLabel() const { return editor.inputGainLabel; }
    juce::Slider& inputGainSlider() const { return editor.inputGainSlider; }
    juce::Label& thresholdLabel() const { return editor.thresholdLabel; }
    juce::Slider& thresholdSlider() const { return editor.thresholdSlider; }
    juce::Label& ratioLabel() const { return editor.ratioLabel; }
    juce::Slider& ratioSlider() const { return editor.ratioSlider; }
    juce::Label& kneeWidthLabel() const { return editor.kneeWidthLabel; }
    juce::Slider& kneeWidthSlider() const { return editor.kneeWidthSlider; }
    juce::Label& attackLabel() const { return editor.attackLabel; }
    juce::Slider& attackSlider() const { return editor.attackSlider; }
    juce::Label& releaseLabel() const { return editor.releaseLabel; }
    juce::Slider& releaseSlider() const { return editor.releaseSlider; }
    juce::Label& outputGainLabel() const { return editor.outputGainLabel; }
    juce::Slider& makeUpGainSlider() const { return editor.makeUpGainSlider; }
    juce::Slider& levelDetectSlider() const { return editor.levelDetectSlider; }
    juce::Label& peakLabel() const { return editor.peakLabel; }
    juce::Label& rmsLabel() const { return editor.rmsLabel; }

    /* The rectangles are returned by value, so a copy kept across a new layout goes stale; ask
       again after resizing. */
    juce::Rectangle<int> topPanelBounds() const { return editor.topPanelBounds; }
    juce::Rectangle<int> meterBounds() const { return editor.meterBounds; }
    juce::Rectangle<int> bottomPanelBounds() const { return editor.bottomPanelBounds; }

    DisplayGR& gainReductionDisplay() const { return editor.gainReductionDisplay; }
    OrderDisplay& orderDisplay() const { return editor.orderDisplay; }

    /* True only when all eight attachment pointers are set. It does not tell which one is null,
       nor which parameter an attachment is tied to. */
    bool hasAllAttachments() const
    {
        return editor.inputGainAttachment != nullptr && editor.thresholdAttachment != nullptr
               && editor.ratioAttachment != nullptr && editor.kneeWidthAttachment != nullptr
               && editor.attackAttachment != nullptr && editor.releaseAttachment != nullptr
               && editor.makeUpGainAttachment != nullptr && editor.levelDetectAttachment != nullptr;
    }

    /* Runs the timer callback directly on the calling thread, so a test advances the editor by one
       tick without waiting for a real timer. */
    void tick() const { editor.timerCallback(); }

    VeyraAudioProcessorEditor& editor;
};
