#include "VeyraAudioProcessorEditor.h"

#include <array>

namespace {
constexpr int editorWidth = 590;
constexpr int editorHeight = 365;
constexpr int timerIntervalMs = 22;

constexpr int textBoxWidth = 75;
constexpr int textBoxHeight = 20;

constexpr int outerMargin = 10;
constexpr int panelGap = 10;
constexpr int bottomPanelHeight = 120;
constexpr int sideColumnWidth = 80;
constexpr int captionHeight = 20;
constexpr int knobAreaInset = 5;
constexpr int numKnobs = 5;
constexpr int badgeInset = 5;
constexpr int badgeSize = 30;
constexpr float panelCornerSize = 8.0f;

const juce::String productName { JucePlugin_Name };

// The first editor of this plug-in found in a component tree, other than the one excluded.
VeyraAudioProcessorEditor* findEditorIn (juce::Component& component, const juce::Component& excluded)
{
    if (&component == &excluded)
        return nullptr;

    if (auto* editor = dynamic_cast<VeyraAudioProcessorEditor*> (&component))
        return editor;

    for (auto* child : component.getChildren())
        if (auto* editor = findEditorIn (*child, excluded))
            return editor;

    return nullptr;
}
} // namespace

VeyraAudioProcessorEditor::VeyraAudioProcessorEditor (VeyraAudioProcessor& p, juce::AudioProcessorValueTreeState& vts)
    : juce::AudioProcessorEditor (p),
      audioProcessor (p),
      valueTreeState (vts),
      gainReductionDisplay (p.visualiser)
{
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);

    struct Row
    {
        juce::Label& label;
        const char* labelText;
        juce::Slider& slider;
        std::unique_ptr<SliderAttachment>& attachment;
        const char* parameterID;
        juce::Slider::SliderStyle style;
        const char* suffix;
        bool fromCentre;
    };

    const Row rows[] {
        { inputGainLabel, "In Gain", inputGainSlider, inputGainAttachment, "inputGain", juce::Slider::LinearVertical, " dB", true },
        { thresholdLabel, "Threshold", thresholdSlider, thresholdAttachment, "threshold", juce::Slider::RotaryVerticalDrag, " dB", false },
        { ratioLabel, "Ratio", ratioSlider, ratioAttachment, "ratio", juce::Slider::RotaryVerticalDrag, " : 1", false },
        { kneeWidthLabel, "Knee Width", kneeWidthSlider, kneeWidthAttachment, "kneeWidth", juce::Slider::RotaryVerticalDrag, " dB", false },
        { attackLabel, "Attack", attackSlider, attackAttachment, "attack", juce::Slider::RotaryVerticalDrag, " ms", false },
        { releaseLabel, "Release", releaseSlider, releaseAttachment, "release", juce::Slider::RotaryVerticalDrag, " ms", false },
        { outputGainLabel, "Out Gain", makeUpGainSlider, makeUpGainAttachment, "makeUpGain", juce::Slider::LinearVertical, " dB", true },
    };

    const auto setUpCaption = [this] (juce::Label& label, const char* text) {
        addAndMakeVisible (label);
        label.setText (text, juce::dontSendNotification);
        label.setFont (lookAndFeel.labelFont);
        label.setJustificationType (juce::Justification::centred);
    };

    for (const auto& row : rows)
    {
        setUpCaption (row.label, row.labelText);

        row.attachment = std::make_unique<SliderAttachment> (valueTreeState, row.parameterID, row.slider);

        addAndMakeVisible (row.slider);
        row.slider.setSliderStyle (row.style);
        row.slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, textBoxWidth, textBoxHeight);
        row.slider.setTextValueSuffix (row.suffix);

        // The linear drawing starts the value track at 0 when this property is present.
        if (row.fromCentre)
            row.slider.getProperties().set ("FromCentre", true);
    }

    // Two positions: 1 (RMS) at the top, 0 (Peak) at the bottom.
    levelDetectAttachment = std::make_unique<SliderAttachment> (valueTreeState, "levelDetect", levelDetectSlider);
    addAndMakeVisible (levelDetectSlider);
    levelDetectSlider.setSliderStyle (juce::Slider::LinearVertical);
    levelDetectSlider.setTextBoxStyle (juce::Slider::NoTextBox, false, textBoxWidth, textBoxHeight);

    setUpCaption (peakLabel, "Peak");
    setUpCaption (rmsLabel, "RMS");

    addAndMakeVisible (gainReductionDisplay);
    addAndMakeVisible (orderDisplay);

    gainReductionDisplay.setRange (audioProcessor.getVisualiserRange());

    setSize (editorWidth, editorHeight);
    startTimer (timerIntervalMs);
}

VeyraAudioProcessorEditor::~VeyraAudioProcessorEditor()
{
    // The framework holds the default look-and-feel weakly, so once ours is gone every
    // other open Brevak editor, its range menu included, would fall back to the
    // framework's look. Hand the default to one of them instead; the framework's own
    // list of windows finds them, so instances still keep nothing shared of their own.
    if (&juce::LookAndFeel::getDefaultLookAndFeel() != &lookAndFeel)
        return;

    auto& desktop = juce::Desktop::getInstance();

    for (int i = 0; i < desktop.getNumComponents(); ++i)
    {
        if (auto* window = desktop.getComponent (i))
        {
            if (auto* other = findEditorIn (*window, *this))
            {
                juce::LookAndFeel::setDefaultLookAndFeel (&other->lookAndFeel);
                return;
            }
        }
    }
}

void VeyraAudioProcessorEditor::paint (juce::Graphics& g)
{
    constexpr float backdropDarkening = 0.3f;
    g.setColour (baseColour.darker (backdropDarkening));
    g.fillRect (getLocalBounds().toFloat());

    lookAndFeel.drawTitleBlock (g, getLocalBounds(), productName);

    // The history repaints its area on every vertical blank. Blurring a shadow is most of
    // a frame's cost, so a shadow is drawn only where the repainted area can show it:
    // nowhere outside the shadow's own area, and nowhere a corner size or more inside a
    // panel, whose opaque fill below replaces every pixel there.
    const auto clip = g.getClipBounds();
    const auto panelCoversClip = topPanelBounds.reduced ((int) panelCornerSize).contains (clip)
                                 || bottomPanelBounds.reduced ((int) panelCornerSize).contains (clip);

    for (const auto& panel : { topPanelBounds, bottomPanelBounds })
        if (! panelCoversClip && clip.intersects (lookAndFeel.getPanelShadowArea (panel)))
            lookAndFeel.drawPanelShadow (g, panel, panelCornerSize);

    g.setColour (baseColour);
    g.fillRoundedRectangle (topPanelBounds.toFloat(), panelCornerSize);
    g.fillRoundedRectangle (bottomPanelBounds.toFloat(), panelCornerSize);
}

bool VeyraAudioProcessorEditor::keyPressed (const juce::KeyPress& key)
{
    // Exactly Alt, either letter case.
    if (key == juce::KeyPress ('s', juce::ModifierKeys::altModifier, 0))
    {
        saveScreenshots();
        return true;
    }

    return false;
}

void VeyraAudioProcessorEditor::resized()
{
    auto area = getLocalBounds();
    area.removeFromTop (outerMargin);
    area.removeFromLeft (outerMargin);
    area.removeFromRight (outerMargin);

    // Half the window, rounded to even: 182 of 365.
    topPanelBounds = area.removeFromTop (juce::roundToInt ((float) getHeight() * 0.5f));

    auto topPanel = topPanelBounds;

    auto inputColumn = topPanel.removeFromLeft (sideColumnWidth);
    const auto inputCaption = inputColumn.removeFromBottom (captionHeight);
    inputGainSlider.setBounds (inputColumn);
    inputGainLabel.setBounds (inputCaption);

    auto outputColumn = topPanel.removeFromRight (sideColumnWidth);
    const auto outputCaption = outputColumn.removeFromBottom (captionHeight);
    makeUpGainSlider.setBounds (outputColumn);
    outputGainLabel.setBounds (outputCaption);

    meterBounds = topPanel;
    gainReductionDisplay.setBounds (meterBounds);

    area.removeFromTop (panelGap);
    bottomPanelBounds = area.removeFromTop (bottomPanelHeight);
    // What is left of the area is the footer strip, painted by the title block.

    auto bottomPanel = bottomPanelBounds;
    auto switchColumn = bottomPanel.removeFromRight (sideColumnWidth);
    bottomPanel.removeFromLeft (knobAreaInset);

    auto knobRow = bottomPanel.reduced (0, knobAreaInset);
    auto captionRow = knobRow.removeFromBottom (captionHeight);
    const auto knobWidth = knobRow.getWidth() / numKnobs;

    juce::Slider* const knobs[numKnobs] { &thresholdSlider, &ratioSlider, &kneeWidthSlider, &attackSlider, &releaseSlider };
    juce::Label* const knobCaptions[numKnobs] { &thresholdLabel, &ratioLabel, &kneeWidthLabel, &attackLabel, &releaseLabel };

    for (auto* knob : knobs)
        knob->setBounds (knobRow.removeFromLeft (knobWidth));

    switchColumn.removeFromBottom (captionHeight);
    switchColumn.removeFromTop (captionHeight);
    peakLabel.setBounds (switchColumn.removeFromBottom (captionHeight));
    rmsLabel.setBounds (switchColumn.removeFromTop (captionHeight));
    levelDetectSlider.setBounds (switchColumn);

    for (auto* caption : knobCaptions)
        caption->setBounds (captionRow.removeFromLeft (knobWidth));

    orderDisplay.setBounds (outerMargin, getHeight() - lookAndFeel.footerHeight + badgeInset, badgeSize, badgeSize);
}

int VeyraAudioProcessorEditor::getControlParameterIndex (juce::Component& component)
{
    // Positions in the processor's parameter layout.
    const juce::Component* const controls[] {
        &inputGainSlider,
        &thresholdSlider,
        &ratioSlider,
        &kneeWidthSlider,
        &attackSlider,
        &releaseSlider,
        &makeUpGainSlider,
        &levelDetectSlider,
    };

    for (int index = 0; index < (int) std::size (controls); ++index)
        if (controls[index] == &component)
            return index;

    return -1;
}

void VeyraAudioProcessorEditor::timerCallback()
{
    // Writes the state only when the range changed.
    audioProcessor.setVisualiserRange (gainReductionDisplay.getRange());

    const auto order = audioProcessor.currentOrder.load();

    if (order != orderDisplay.order)
    {
        orderDisplay.order = order;
        orderDisplay.repaint();
    }
}

void VeyraAudioProcessorEditor::saveScreenshots()
{
    struct Output
    {
        float scale;
        const char* fileSuffix;
        const char* logPrefix;
    };

    static constexpr Output outputs[] {
        { 2.0f, "_2.png", "Screenshot saved at double resolution to: " },
        { 4.0f, "_4.png", "Screenshot saved at quadruple resolution to: " },
        { 8.0f, "_8.png", "Screenshot saved at eight-times resolution to: " },
    };

    constexpr auto numOutputs = std::size (outputs);
    const juce::String failureLine { "Failed to save screenshot." };

    // All pictures first, so that they show one moment and no file is touched yet.
    std::array<juce::Image, numOutputs> snapshots;

    for (size_t i = 0; i < numOutputs; ++i)
        snapshots[i] = createComponentSnapshot (getLocalBounds(), false, outputs[i].scale);

    const auto folder = juce::File::getSpecialLocation (juce::File::userDesktopDirectory).getChildFile ("PluginScreenshots");

    if (! folder.exists())
        folder.createDirectory();

    // Declared after the images, so the streams close first, in the order 8, 4, 2.
    std::array<juce::File, numOutputs> files;
    std::array<std::unique_ptr<juce::FileOutputStream>, numOutputs> streams;

    for (size_t i = 0; i < numOutputs; ++i)
    {
        files[i] = folder.getChildFile (productName + outputs[i].fileSuffix);
        streams[i] = files[i].createOutputStream();
    }

    for (const auto& stream : streams)
    {
        if (stream == nullptr)
        {
            juce::Logger::writeToLog (failureLine);
            return;
        }
    }

    juce::PNGImageFormat png;

    for (size_t i = 0; i < numOutputs; ++i)
    {
        auto& stream = *streams[i];

        // The stream opens an existing file at its end: start it afresh.
        auto written = stream.setPosition (0) && stream.truncate().wasOk() && png.writeImageToStream (snapshots[i], stream);

        if (written)
        {
            // A write error of the buffered stream shows only once it is flushed.
            stream.flush();
            written = stream.getStatus().wasOk();
        }

        if (! written)
        {
            juce::Logger::writeToLog (failureLine);
            return;
        }

        juce::Logger::writeToLog (outputs[i].logPrefix + files[i].getFullPathName());
    }
}
