/*
 * Checks the plug-in editor through a probe that reaches its controls and its tick: where the
 * children stand, what they show, how they follow the parameters, what paint draws and what
 * survives closing and reopening. Tests on the fixture get one processor with one open editor; the
 * tests that close and reopen editors build their own processors instead. Where a test calls tick
 * by hand it first stops the editor's timer, so the changes it counts come from the test alone.
 * Drawing is recorded as a list of operations, turned into text in device space and compared line
 * by line.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "HostLikeXErrorHandler.h"
#include "OpenedEditor.h"
#include "ProcessorTestHelpers.h"
#include "RecordingGraphicsContext.h"
#include "SineBlocks.h"
#include "VeyraAudioProcessor.h"
#include "VeyraAudioProcessorEditor.h"
#include "VeyraAudioProcessorEditorProbe.h"

#include <cmath>
#include <cstring>

namespace {
constexpr double sampleRate = 44100.0;
constexpr int blockSize = 512;

using Kind = RecordingGraphicsContext::Kind;

// Counts the property changes that reach the state tree's listeners.
struct PropertyChangeCounter : juce::ValueTree::Listener
{
    // JUCE keeps listeners per ValueTree object, not per shared tree, so this struct holds its own
    // handle and adds and removes itself on that same object.
    explicit PropertyChangeCounter (juce::ValueTree treeToWatch)
        : tree (treeToWatch)
    {
        tree.addListener (this);
    }
    ~PropertyChangeCounter() override { tree.removeListener (this); }

    // Listeners also hear of other properties and of child trees, so changes to anything but
    // visualiserRange are left out of the count.
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property) override
    {
        if (property == juce::Identifier ("visualiserRange"))
            ++count;
    }

    juce::ValueTree tree;
    int count = 0;
};

// Stands in for a component's cached image and counts the repaints that reach it.
struct RepaintCounter : juce::CachedComponentImage
{
    explicit RepaintCounter (int& c)
        : count (c)
    { }

    void paint (juce::Graphics&) override { }
    bool invalidateAll() override { return countOne(); }
    bool invalidate (const juce::Rectangle<int>&) override { return countOne(); }
    void releaseResources() override { }

    // Returning false tells JUCE that the cached image deals with the repaint itself, so the
    // request goes no further than this counter.
    bool countOne()
    {
        ++count;
        return false;
    }

    int& count;
};

// A drawing operation in device space, so that two recordings can be compared.
std::string describe (const RecordingGraphicsContext::Operation& op)
{
    juce::String text;
    // The kind and the colour with its alpha open the line, so that equal bounds drawn with
    // another colour or operation still differ.
    text << (int) op.kind << " " << op.colour().toDisplayString (true) << " ";

    switch (op.kind)
    {
        case Kind::fillRect:
            text << op.rect.transformedBy (op.transform).toString();
            break;
        case Kind::fillPath:
        case Kind::strokePath:
            // Paths are reduced to their transformed bounds and the stroke thickness, so a rounded
            // and a plain rectangle of one size read alike here; the paint test therefore compares
            // the panel paths separately.
            text << op.path.getBoundsTransformed (op.transform).toString() << " " << op.stroke.getStrokeThickness();
            break;
        case Kind::drawImage:
            text << op.image.getBounds().toFloat().transformedBy (op.transform).toString();
            break;
        case Kind::drawLine:
            text << op.line.getStart().transformedBy (op.transform).toString() << " " << op.line.getEnd().transformedBy (op.transform).toString();
            break;
        case Kind::drawGlyphs:
            // Text is told apart by font, glyph count and the position of each glyph; the glyph
            // numbers are not part of the line.
            text << op.font.toString() << " " << (int) op.glyphs.size();
            for (const auto& p : op.positions)
                text << " " << p.transformedBy (op.transform).toString();
            break;
    }

    return text.toStdString();
}

std::vector<std::string> describeAll (const std::vector<RecordingGraphicsContext::Operation>& ops)
{
    std::vector<std::string> result;

    for (const auto& op : ops)
        result.push_back (describe (op));

    return result;
}

class EditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        editor = openEditor (processor);
        ASSERT_NE (editor, nullptr);
        probe = std::make_unique<VeyraAudioProcessorEditorProbe> (*editor);
    }

    // The order of the members matters: they are destroyed in reverse, so the probe goes before
    // the editor it was made from, and the editor before its processor.
    VeyraAudioProcessor processor;
    OpenedEditor editor;
    std::unique_ptr<VeyraAudioProcessorEditorProbe> probe;
};
} // namespace

TEST_F (EditorTest, OpensAtItsFixedSizeWithTheTimerRunning)
{
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 590, 365));
    EXPECT_FALSE (editor->isResizable());
    EXPECT_FALSE (editor->getWantsKeyboardFocus());
    EXPECT_EQ (&editor->processor, &processor);
    EXPECT_EQ (processor.getActiveEditor(), editor.get());
    EXPECT_EQ (&probe->valueTreeState(), &processor.parameters);
    EXPECT_TRUE (probe->hasAllAttachments());

    EXPECT_TRUE (editor->isTimerRunning());
    // An interval of 22 ms gives about 45 ticks a second.
    EXPECT_EQ (editor->getTimerInterval(), 22);

    // Menus and windows without a look-and-feel of their own draw with the editor's.
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &probe->lookAndFeel());
    EXPECT_EQ (&editor->getLookAndFeel(), &probe->lookAndFeel());
    EXPECT_EQ (&probe->gainReductionDisplay().getLookAndFeel(), &probe->lookAndFeel());
}

TEST_F (EditorTest, LaysOutEveryChildByIntegerSlicing)
{
    struct Case
    {
        const char* name;
        juce::Rectangle<int> actual;
        juce::Rectangle<int> expected;
    };

    // The rows add up. Across the top, 80 + 410 + 80 fills the 570 of the panel. In the bottom
    // panel the five knobs share the 485 pixels from x = 15 to 500 at 97 each, and the level
    // column takes the 80 from 500 to 580. Its 20 + 40 + 20 stands centred in the panel's height
    // of 120, from y = 222 to 302.
    const Case cases[] {
        { "topPanelBounds", probe->topPanelBounds(), { 10, 10, 570, 182 } },
        { "inputGainSlider", probe->inputGainSlider().getBounds(), { 10, 10, 80, 162 } },
        { "inputGainLabel", probe->inputGainLabel().getBounds(), { 10, 172, 80, 20 } },
        { "makeUpGainSlider", probe->makeUpGainSlider().getBounds(), { 500, 10, 80, 162 } },
        { "outputGainLabel", probe->outputGainLabel().getBounds(), { 500, 172, 80, 20 } },
        { "meterBounds", probe->meterBounds(), { 90, 10, 410, 182 } },
        { "gainReductionDisplay", probe->gainReductionDisplay().getBounds(), { 90, 10, 410, 182 } },
        { "bottomPanelBounds", probe->bottomPanelBounds(), { 10, 202, 570, 120 } },
        { "thresholdSlider", probe->thresholdSlider().getBounds(), { 15, 207, 97, 90 } },
        { "ratioSlider", probe->ratioSlider().getBounds(), { 112, 207, 97, 90 } },
        { "kneeWidthSlider", probe->kneeWidthSlider().getBounds(), { 209, 207, 97, 90 } },
        { "attackSlider", probe->attackSlider().getBounds(), { 306, 207, 97, 90 } },
        { "releaseSlider", probe->releaseSlider().getBounds(), { 403, 207, 97, 90 } },
        { "thresholdLabel", probe->thresholdLabel().getBounds(), { 15, 297, 97, 20 } },
        { "ratioLabel", probe->ratioLabel().getBounds(), { 112, 297, 97, 20 } },
        { "kneeWidthLabel", probe->kneeWidthLabel().getBounds(), { 209, 297, 97, 20 } },
        { "attackLabel", probe->attackLabel().getBounds(), { 306, 297, 97, 20 } },
        { "releaseLabel", probe->releaseLabel().getBounds(), { 403, 297, 97, 20 } },
        { "rmsLabel", probe->rmsLabel().getBounds(), { 500, 222, 80, 20 } },
        { "levelDetectSlider", probe->levelDetectSlider().getBounds(), { 500, 242, 80, 40 } },
        { "peakLabel", probe->peakLabel().getBounds(), { 500, 282, 80, 20 } },
        { "orderDisplay", probe->orderDisplay().getBounds(), { 10, 330, 30, 30 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (c.actual, c.expected);
    }

    // The frame lays the processor's history out inside itself.
    EXPECT_EQ (processor.visualiser.getBounds(), juce::Rectangle<int> (25, 10, 360, 162));

    // The footer strip holds nothing but the badge.
    const juce::Rectangle<int> footer { 0, 322, 590, 43 };

    // Rectangles that merely touch do not intersect, so a child may end at y = 322, where the
    // footer begins.
    for (auto* child : editor->getChildren())
    {
        if (child == &probe->orderDisplay())
            continue;

        EXPECT_FALSE (child->getBounds().intersects (footer)) << child->getBounds().toString();
    }
}

TEST_F (EditorTest, ChildrenStandFromBackToFrontInTheOrderTheyWereAdded)
{
    // getChildren lists the rearmost child first, so later entries are painted over earlier ones.
    // Adding a child to the editor means adding it here at the same place.
    const std::vector<juce::Component*> expected {
        &probe->inputGainLabel(),
        &probe->inputGainSlider(),
        &probe->thresholdLabel(),
        &probe->thresholdSlider(),
        &probe->ratioLabel(),
        &probe->ratioSlider(),
        &probe->kneeWidthLabel(),
        &probe->kneeWidthSlider(),
        &probe->attackLabel(),
        &probe->attackSlider(),
        &probe->releaseLabel(),
        &probe->releaseSlider(),
        &probe->outputGainLabel(),
        &probe->makeUpGainSlider(),
        &probe->levelDetectSlider(),
        &probe->peakLabel(),
        &probe->rmsLabel(),
        &probe->gainReductionDisplay(),
        &probe->orderDisplay(),
    };

    const auto& children = editor->getChildren();
    EXPECT_THAT (std::vector<juce::Component*> (children.begin(), children.end()), ::testing::ElementsAreArray (expected));

    for (auto* child : children)
        EXPECT_TRUE (child->isVisible());

    // The history is the frame's child and is never owned by the editor.
    EXPECT_EQ (processor.visualiser.getParentComponent(), &probe->gainReductionDisplay());
}

TEST_F (EditorTest, CaptionsAreCentredPlainTextInTheLabelFont)
{
    const std::pair<juce::Label*, const char*> captions[] {
        { &probe->inputGainLabel(), "In Gain" },
        { &probe->thresholdLabel(), "Threshold" },
        { &probe->ratioLabel(), "Ratio" },
        { &probe->kneeWidthLabel(), "Knee Width" },
        { &probe->attackLabel(), "Attack" },
        { &probe->releaseLabel(), "Release" },
        { &probe->outputGainLabel(), "Out Gain" },
        { &probe->peakLabel(), "Peak" },
        { &probe->rmsLabel(), "RMS" },
    };

    for (const auto& [label, text] : captions)
    {
        SCOPED_TRACE (text);
        EXPECT_EQ (label->getText(), text);
        EXPECT_EQ (label->getName(), "");
        EXPECT_EQ (label->getFont(), probe->lookAndFeel().labelFont);
        EXPECT_EQ (label->getJustificationType(), juce::Justification::centred);
        EXPECT_FALSE (label->isEditableOnSingleClick());
        EXPECT_FALSE (label->isEditableOnDoubleClick());
        EXPECT_EQ (label->getAttachedComponent(), nullptr);
    }
}

// Builds its own processor because the values must change between two editors. The second editor
// has to take them over when it opens, and afterwards slider and parameter must follow each other
// in both directions.
TEST (EditorBindings, SlidersShowTheirParametersWithStyleSuffixAndTextBox)
{
    struct Case
    {
        const char* parameterID;
        juce::Slider::SliderStyle style;
        const char* suffix;
        // Whether the slider carries the FromCentre property at all, whatever its value; the two
        // gain sliders do.
        bool fromCentre;
        float valueWhileClosed;
    };

    // In layout order, with values the host set while no editor was open.
    constexpr Case cases[] {
        { "inputGain", juce::Slider::LinearVertical, " dB", true, -12.5f },
        { "threshold", juce::Slider::RotaryVerticalDrag, " dB", false, -42.0f },
        { "ratio", juce::Slider::RotaryVerticalDrag, " : 1", false, 4.5f },
        { "kneeWidth", juce::Slider::RotaryVerticalDrag, " dB", false, 6.0f },
        { "attack", juce::Slider::RotaryVerticalDrag, " ms", false, 25.5f },
        { "release", juce::Slider::RotaryVerticalDrag, " ms", false, 120.0f },
        { "makeUpGain", juce::Slider::LinearVertical, " dB", true, 3.2f },
    };

    VeyraAudioProcessor processor;
    // An editor is opened and closed first, so the values below are set after one has already come
    // and gone.
    openEditor (processor).reset();

    for (const auto& c : cases)
        setParameter (processor, c.parameterID, c.valueWhileClosed);

    const auto editor = openEditor (processor);
    ASSERT_NE (editor, nullptr);
    const VeyraAudioProcessorEditorProbe probe (*editor);

    // Must stay in the order of cases, because the loop pairs the two arrays by index.
    juce::Slider* const sliders[] {
        &probe.inputGainSlider(),
        &probe.thresholdSlider(),
        &probe.ratioSlider(),
        &probe.kneeWidthSlider(),
        &probe.attackSlider(),
        &probe.releaseSlider(),
        &probe.makeUpGainSlider(),
    };

    for (size_t i = 0; i < std::size (cases); ++i)
    {
        const auto& c = cases[i];
        auto& slider = *sliders[i];
        SCOPED_TRACE (c.parameterID);

        auto* parameter = dynamic_cast<juce::AudioParameterFloat*> (processor.parameters.getParameter (c.parameterID));
        ASSERT_NE (parameter, nullptr);

        EXPECT_EQ (slider.getMinimum(), parameter->range.start);
        EXPECT_EQ (slider.getMaximum(), parameter->range.end);
        EXPECT_EQ (slider.getInterval(), parameter->range.interval);
        // The value passes through the normalised 0 to 1 range and from float to double, so it is
        // compared with float tolerance rather than exactly.
        EXPECT_FLOAT_EQ ((float) slider.getValue(), c.valueWhileClosed);

        EXPECT_EQ (slider.getSliderStyle(), c.style);
        EXPECT_EQ (slider.getTextValueSuffix(), c.suffix);
        EXPECT_EQ (slider.getTextBoxPosition(), juce::Slider::TextBoxBelow);
        EXPECT_TRUE (slider.isTextBoxEditable());
        EXPECT_EQ (slider.getTextBoxWidth(), 75);
        EXPECT_EQ (slider.getTextBoxHeight(), 20);
        EXPECT_EQ (slider.getProperties().contains ("FromCentre"), c.fromCentre);

        // The parameter's own text, then the suffix.
        const auto& asHostSeesIt = static_cast<const juce::AudioProcessorParameter&> (*parameter);
        // The base-class reference is needed because AudioParameterFloat makes getText and
        // getValue private.
        const auto expectedText = asHostSeesIt.getText (asHostSeesIt.getValue(), 0) + c.suffix;
        EXPECT_EQ (slider.getTextFromValue (slider.getValue()), expectedText);

        // Both ways through the attachment: the user's drag and the host's automation.
        slider.setValue (slider.getMaximum(), juce::sendNotificationSync);
        // The synchronous notification runs the attachment inside setValue, so the parameter
        // already holds the new value here, without a message loop.
        EXPECT_EQ (processor.parameters.getRawParameterValue (c.parameterID)->load(), parameter->range.end);

        // This call takes a normalised value: 0 stands for the start of the range, whatever its
        // unit, not for 0 dB.
        parameter->setValueNotifyingHost (0.0f);
        EXPECT_EQ (slider.getValue(), parameter->range.start);
    }
}

TEST_F (EditorTest, LevelDetectionIsATwoPositionSwitchWithoutTextBox)
{
    auto& slider = probe->levelDetectSlider();

    EXPECT_EQ (slider.getSliderStyle(), juce::Slider::LinearVertical);
    EXPECT_EQ (slider.getTextBoxPosition(), juce::Slider::NoTextBox);
    EXPECT_EQ (slider.getTextValueSuffix(), "");
    EXPECT_FALSE (slider.getProperties().contains ("FromCentre"));
    EXPECT_EQ (slider.getMinimum(), 0.0);
    EXPECT_EQ (slider.getMaximum(), 1.0);
    EXPECT_EQ (slider.getInterval(), 1.0);
    EXPECT_EQ (slider.getValue(), 1.0);

    // Anything but the two ends snaps to one of them.
    slider.setValue (0.3, juce::sendNotificationSync);
    // With steps of 1 from 0, the value 0.3 goes to the nearest step: floor (0.3 + 0.5) = 0.
    EXPECT_EQ (slider.getValue(), 0.0);
    EXPECT_EQ (processor.parameters.getRawParameterValue ("levelDetect")->load(), 0.0f);

    // RMS (1) stands at the top, Peak (0) at the bottom.
    EXPECT_LT (probe->rmsLabel().getBottom(), slider.getY() + 1);
    // Touching edges are allowed. The slider runs from y = 242 to 282: the RMS label ends at 242,
    // which is less than 243, and the Peak label starts at 282, which is more than 281.
    EXPECT_GT (probe->peakLabel().getY(), slider.getBottom() - 1);
}

TEST_F (EditorTest, TellsTheHostWhichParameterEachControlChanges)
{
    struct Case
    {
        juce::Component* component;
        // -1 stands for a component that changes no parameter.
        int index;
        const char* parameterID;
    };

    const Case cases[] {
        { &probe->inputGainSlider(), 0, "inputGain" },
        { &probe->thresholdSlider(), 1, "threshold" },
        { &probe->ratioSlider(), 2, "ratio" },
        { &probe->kneeWidthSlider(), 3, "kneeWidth" },
        { &probe->attackSlider(), 4, "attack" },
        { &probe->releaseSlider(), 5, "release" },
        { &probe->makeUpGainSlider(), 6, "makeUpGain" },
        { &probe->levelDetectSlider(), 7, "levelDetect" },
        { &probe->inputGainLabel(), -1, nullptr },
        { &probe->thresholdLabel(), -1, nullptr },
        { &probe->outputGainLabel(), -1, nullptr },
        { &probe->peakLabel(), -1, nullptr },
        { &probe->rmsLabel(), -1, nullptr },
        { &probe->gainReductionDisplay(), -1, nullptr },
        { &probe->orderDisplay(), -1, nullptr },
        { &processor.visualiser, -1, nullptr },
        { editor.get(), -1, nullptr },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.index);
        EXPECT_EQ (editor->getControlParameterIndex (*c.component), c.index);

        // The index is the parameter's place in the processor's layout.
        if (c.parameterID != nullptr)
        {
            // Inserting a parameter in the layout shifts the rows after it: a new one at place 2
            // would move ratio to 3, and the index reported for its slider would have to move
            // along.
            auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (processor.getParameters()[c.index]);
            ASSERT_NE (parameter, nullptr);
            EXPECT_EQ (parameter->getParameterID(), c.parameterID);
        }
    }

    // A slider's text box is its child, not the slider itself.
    auto* textBox = probe->thresholdSlider().getChildComponent (0);
    ASSERT_NE (textBox, nullptr);
    EXPECT_EQ (textBox->getParentComponent(), &probe->thresholdSlider());
    EXPECT_EQ (editor->getControlParameterIndex (*textBox), -1);
}

TEST_F (EditorTest, TickWritesTheRangeOnlyWhenItChanged)
{
    editor->stopTimer();
    PropertyChangeCounter changes (processor.parameters.state);

    probe->tick();
    probe->tick();
    // Two ticks over an unchanged range leave the tree alone: display and cache both start at 12.
    EXPECT_EQ (changes.count, 0);
    EXPECT_EQ (processor.cachedVisualiserRange, 12.0f);

    // setRange changes the display; the tick that follows carries the step from 12 to 24 into the
    // tree and the cache, as one change.
    probe->gainReductionDisplay().setRange (24.0f);
    probe->tick();
    EXPECT_EQ (changes.count, 1);
    EXPECT_EQ (processor.cachedVisualiserRange, 24.0f);

    // The type matters as well as the number: the float range is stored in the tree as a double.
    // 24 converts exactly, so plain equality holds.
    const auto stored = processor.parameters.state.getProperty ("visualiserRange");
    EXPECT_TRUE (stored.isDouble());
    EXPECT_EQ ((double) stored, 24.0);

    probe->tick();
    probe->tick();
    EXPECT_EQ (changes.count, 1);
}

TEST_F (EditorTest, TickRepaintsTheBadgeOnceForEachNewOrder)
{
    editor->stopTimer();
    auto& badge = probe->orderDisplay();
    int repaints = 0;
    // The badge takes ownership of the counter. Installing it triggers a repaint of its own, so
    // the count is set back to zero afterwards.
    badge.setCachedComponentImage (new RepaintCounter (repaints));
    repaints = 0;

    // The badge opens with order 1 and the processor agrees, so the first tick has nothing to
    // repaint.
    ASSERT_EQ (badge.order, 1);
    probe->tick();
    EXPECT_EQ (repaints, 0);

    processor.currentOrder.store (0);
    probe->tick();
    EXPECT_EQ (badge.order, 0);
    EXPECT_EQ (repaints, 1);

    probe->tick();
    probe->tick();
    EXPECT_EQ (repaints, 1);

    processor.currentOrder.store (1);
    probe->tick();
    EXPECT_EQ (badge.order, 1);
    EXPECT_EQ (repaints, 2);
}

TEST_F (EditorTest, PaintsBackdropTitleBlockShadowsAndPanelsInThatOrder)
{
    // paint is called directly, not through the component tree, so the children draw nothing into
    // this recording.
    RecordingGraphicsContext painted;
    {
        juce::Graphics g (painted);
        editor->paint (g);
    }

    // What the look-and-feel draws for the same calls, to place it in the editor's sequence.
    RecordingGraphicsContext title, topShadow, bottomShadow;
    {
        juce::Graphics g (title);
        // Takes the full editor bounds, while the shadows below take the panel bounds from the
        // layout test and the corner radius 8 that the panels share.
        probe->lookAndFeel().drawTitleBlock (g, { 0, 0, 590, 365 }, "Brevak");
    }
    {
        juce::Graphics g (topShadow);
        probe->lookAndFeel().drawPanelShadow (g, { 10, 10, 570, 182 }, 8.0f);
    }
    {
        juce::Graphics g (bottomShadow);
        probe->lookAndFeel().drawPanelShadow (g, { 10, 202, 570, 120 }, 8.0f);
    }

    ASSERT_GE (painted.operations.size(), 3u);
    const auto& backdrop = painted.operations.front();
    EXPECT_EQ (backdrop.kind, Kind::fillRect);
    EXPECT_EQ (backdrop.rect, juce::Rectangle<float> (0, 0, 590, 365));
    EXPECT_EQ (backdrop.colour(), juce::Colour (0xff323232));

    // The recorded backdrop can serve as its own expectation, since its kind, rectangle and colour
    // were checked just above.
    auto expected = describeAll ({ backdrop });

    for (const auto* part : { &title, &topShadow, &bottomShadow })
        for (const auto& line : describeAll (part->operations))
            expected.push_back (line);

    juce::Path topPanel, bottomPanel;
    topPanel.addRoundedRectangle (juce::Rectangle<float> (10, 10, 570, 182), 8.0f);
    bottomPanel.addRoundedRectangle (juce::Rectangle<float> (10, 202, 570, 120), 8.0f);

    for (const auto* panel : { &topPanel, &bottomPanel })
    {
        // Transform and stroke stay at the defaults of Operation, and describe reads both, so the
        // editor's fill must match them too.
        RecordingGraphicsContext::Operation fill;
        fill.kind = Kind::fillPath;
        fill.fill = juce::FillType (juce::Colour (0xff424242));
        fill.path = *panel;
        expected.push_back (describe (fill));
    }

    EXPECT_THAT (describeAll (painted.operations), ::testing::ElementsAreArray (expected));

    // The panels are exactly the rounded rectangles, not merely of the same bounds.
    const auto fills = painted.ofKind (Kind::fillPath);
    // The panels are painted last, so they are the last two fills; the assertion guards the index
    // size() - 2.
    ASSERT_GE (fills.size(), 2u);
    EXPECT_EQ (fills[fills.size() - 2].path.toString(), topPanel.toString());
    EXPECT_EQ (fills.back().path.toString(), bottomPanel.toString());
}

// The loaded range sits in the state tree while cachedVisualiserRange still holds 12, so an editor
// that opened from the cache would show 12 instead of 24.
TEST (EditorState, OpensWithTheRangeOfALoadedStateBeforeTheFirstTick)
{
    VeyraAudioProcessor processor;

    {
        const auto editor = openEditor (processor);
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (VeyraAudioProcessorEditorProbe (*editor).gainReductionDisplay().getRange(), 12.0f);
    }

    juce::MemoryBlock saved;
    {
        VeyraAudioProcessor other;
        other.setVisualiserRange (24.0f);
        other.getStateInformation (saved);
    }

    processor.setStateInformation (saved.getData(), (int) saved.getSize());
    ASSERT_EQ (processor.cachedVisualiserRange, 12.0f);

    const auto editor = openEditor (processor);
    ASSERT_NE (editor, nullptr);
    editor->stopTimer();
    const VeyraAudioProcessorEditorProbe probe (*editor);

    EXPECT_EQ (probe.gainReductionDisplay().getRange(), 24.0f);
    EXPECT_EQ (processor.visualiser.getRange(), 24.0f);

    // The first tick brings the cache up to the loaded value.
    probe.tick();
    EXPECT_EQ (processor.cachedVisualiserRange, 24.0f);
    EXPECT_EQ ((double) processor.parameters.state.getProperty ("visualiserRange"), 24.0);
}

TEST (EditorState, ReopeningShowsTheSameHistoryWithItsRecentPast)
{
    VeyraAudioProcessor processor;
    processor.prepareToPlay (sampleRate, blockSize);

    auto* const history = &processor.visualiser;
    // 100 blocks of 512 samples are 51,200 samples, about 1.16 seconds at 44.1 kHz.
    constexpr int blocksPerStretch = 100;

    auto editor = openEditor (processor);
    ASSERT_NE (editor, nullptr);
    processSine (processor, sampleRate, blockSize, blocksPerStretch, 0.5f);
    ASSERT_GT (history->getWriteIndex(), 0);

    // Closing takes the history out of the frame but does not destroy it: it is a member of the
    // processor.
    editor.reset();
    EXPECT_EQ (history->getParentComponent(), nullptr);

    // It goes on recording while no editor shows it.
    const auto writeIndexAtClose = history->getWriteIndex();
    // Half the amplitude of the first stretch, so the part recorded while closed differs from the
    // part before it.
    processSine (processor, sampleRate, blockSize, blocksPerStretch, 0.25f);
    EXPECT_GT (history->getWriteIndex(), writeIndexAtClose);

    // A copy, not a reference: the comparison after reopening needs the samples as they stood
    // before the editor was opened.
    const juce::AudioBuffer<float> before (history->getHistory());
    const auto writeIndexBefore = history->getWriteIndex();

    editor = openEditor (processor);
    ASSERT_NE (editor, nullptr);
    const VeyraAudioProcessorEditorProbe probe (*editor);

    EXPECT_EQ (&processor.visualiser, history);
    EXPECT_EQ (history->getParentComponent(), &probe.gainReductionDisplay());
    EXPECT_EQ (history->getBounds(), juce::Rectangle<int> (25, 10, 360, 162));
    EXPECT_EQ (history->getWriteIndex(), writeIndexBefore);
    EXPECT_TRUE (buffersAreIdentical (history->getHistory(), before));
}

TEST (EditorLookAndFeel, ClosingTheNewestEditorHandsTheDefaultToAnotherOpenOne)
{
    // The test puts components on the desktop, which takes a display, so it is skipped where there
    // is none.
    if (! installHostLikeXErrorHandler() || juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "needs a display";

    // Declared before the editors, so both processors are still there when an editor is destroyed
    // at the end of a test that stops early.
    VeyraAudioProcessor firstProcessor, secondProcessor;

    // As a host embeds it: the editor inside a window of the framework's.
    juce::Component secondWindow;
    secondWindow.setSize (590, 365);
    secondWindow.addToDesktop (0);

    auto first = openEditor (firstProcessor);
    ASSERT_NE (first, nullptr);
    first->addToDesktop (0);

    auto second = openEditor (secondProcessor);
    ASSERT_NE (second, nullptr);
    secondWindow.addAndMakeVisible (*second);

    // Refers into the second editor, so it may be used up to second.reset() and not after; the
    // last check works by type instead.
    const auto& secondLook = VeyraAudioProcessorEditorProbe (*second).lookAndFeel();
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &secondLook);

    // Closing an editor whose look is not the default changes nothing.
    first.reset();
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &secondLook);

    // Reopening makes first the newest, so its look becomes the default and second is the older
    // one still open.
    first = openEditor (firstProcessor);
    ASSERT_NE (first, nullptr);
    first->addToDesktop (0);
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &VeyraAudioProcessorEditorProbe (*first).lookAndFeel());

    // The newest editor goes first: the one still open keeps the plug-in's look.
    first.reset();
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &secondLook);
    EXPECT_EQ (&second->getLookAndFeel(), &secondLook);

    // With no editor left, the framework's own look; nothing refers to a destroyed one.
    second.reset();
    // A cast that gives null proves that the default look is not of the plug-in's class. JUCE
    // supplies a look of its own when none is set.
    EXPECT_EQ (dynamic_cast<KelLookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr);
}
