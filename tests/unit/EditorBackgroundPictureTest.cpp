#include <gtest/gtest.h>

#include "OpenedEditor.h"
#include "RecordingGraphicsContext.h"
#include "VeyraAudioProcessorEditorProbe.h"

#include <cmath>
#include <cstring>
#include <vector>

// The editor skips a panel shadow where the repainted area cannot show it. Its pictures
// are compared, pixel for pixel, with those of an editor whose background draws both
// shadows on every paint.
namespace {
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr float cornerSize = 8.0f;
const juce::Colour shadowColour { 0x4c000000 };

/** The editor with its background drawn step by step, both shadows always included. */
struct ReferenceEditor : VeyraAudioProcessorEditor
{
    using VeyraAudioProcessorEditor::VeyraAudioProcessorEditor;

    void paint (juce::Graphics& g) override
    {
        const VeyraAudioProcessorEditorProbe probe (*this);
        auto& lookAndFeel = probe.lookAndFeel();

        g.setColour (juce::Colour (0xff323232));
        g.fillRect (getLocalBounds().toFloat());
        lookAndFeel.drawTitleBlock (g, getLocalBounds(), "Brevak");
        lookAndFeel.drawPanelShadow (g, probe.topPanelBounds(), cornerSize);
        lookAndFeel.drawPanelShadow (g, probe.bottomPanelBounds(), cornerSize);
        g.setColour (baseColour);
        g.fillRoundedRectangle (probe.topPanelBounds().toFloat(), cornerSize);
        g.fillRoundedRectangle (probe.bottomPanelBounds().toFloat(), cornerSize);
    }
};

/** A repaint of an area of the editor as the framework's window makes it: the dirty
    area in physical pixels, a software context clipped to it and scaled, then the
    editor's whole component tree. */
juce::Image repaintAsTheWindowDoes (juce::Component& editor, juce::Rectangle<int> area, float scale)
{
    const auto physical = area * scale;
    juce::Image image (juce::Image::ARGB, physical.getWidth(), physical.getHeight(), true);
    juce::LowLevelGraphicsSoftwareRenderer context (image, -physical.getPosition(), { image.getBounds() });
    context.addTransform (juce::AffineTransform::scale (scale));
    juce::Graphics g (context);
    editor.paintEntireComponent (g, true);
    return image;
}

/** Number of pixels in which two pictures differ; -1 if their sizes or formats do. */
int countDifferingPixels (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds() || a.getFormat() != b.getFormat())
        return -1;

    const juce::Image::BitmapData first (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData second (b, juce::Image::BitmapData::readOnly);
    int count = 0;

    for (int y = 0; y < first.height; ++y)
        for (int x = 0; x < first.width; ++x)
            if (std::memcmp (first.getPixelPointer (x, y), second.getPixelPointer (x, y), (size_t) first.pixelStride) != 0)
                ++count;

    return count;
}

/** The three pictures of a screenshot, as the editor takes them. */
std::vector<juce::Image> screenshotsOf (juce::Component& editor)
{
    std::vector<juce::Image> pictures;

    for (const auto scale : { 2.0f, 4.0f, 8.0f })
        pictures.push_back (editor.createComponentSnapshot (editor.getLocalBounds(), false, scale));

    return pictures;
}

class EditorBackground : public ::testing::Test
{
protected:
    void SetUp() override
    {
        processor.prepareToPlay (sampleRate, blockSize);

        // Phrases and pauses, so the history draws its curves over the panel.
        constexpr float peaks[] { 0.6f, 0.02f, 0.3f, 0.005f, 0.5f, 0.1f };
        constexpr int blocksPerPeak = 60;
        juce::AudioBuffer<float> buffer (4, blockSize);
        juce::MidiBuffer midi;
        int sampleIndex = 0;

        auto editor = openEditor (processor);
        ASSERT_NE (editor, nullptr);
        historyArea = editor->getLocalArea (&processor.visualiser, processor.visualiser.getLocalBounds());

        for (const auto peak : peaks)
        {
            for (int block = 0; block < blocksPerPeak; ++block)
            {
                for (int i = 0; i < blockSize; ++i, ++sampleIndex)
                    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
                        buffer.setSample (channel, i, peak * (float) std::sin (0.05 * sampleIndex));

                processor.processBlock (buffer, midi);
            }
        }
    }

    VeyraAudioProcessor processor;
    juce::Rectangle<int> historyArea;
};
} // namespace

TEST_F (EditorBackground, RepaintsOfEveryAreaAtEveryScaleMatchTheEditorThatAlwaysDrawsBothShadows)
{
    struct Area
    {
        const char* what;
        juce::Rectangle<int> bounds;
    };

    const Area areas[] {
        { "whole editor", { 0, 0, 590, 365 } },
        { "history, each vertical blank", historyArea },
        { "dB-scale frame, to both panels' edges", { 90, 10, 410, 182 } },
        { "In Gain fader, at the top panel's corner", { 10, 10, 80, 162 } },
        { "order badge, over the bottom shadow", { 10, 330, 30, 30 } },
        { "gap between the panels", { 0, 185, 590, 25 } },
        // Uncovered strips of the window, where a shadow's last faint rows lie.
        { "strip below the bottom panel", { 0, 334, 590, 4 } },
        { "right margin", { 584, 0, 6, 365 } },
    };

    // Back and forth between scales, on the same editor; 1.25 is a scale that Windows uses.
    constexpr float scales[] { 1.0f, 2.0f, 1.0f, 1.25f, 2.0f, 1.0f };

    std::vector<juce::Image> painted, screenshots;
    {
        auto editor = openEditor (processor);
        ASSERT_NE (editor, nullptr);

        for (const auto scale : scales)
            for (const auto& area : areas)
                painted.push_back (repaintAsTheWindowDoes (*editor, area.bounds, scale));

        screenshots = screenshotsOf (*editor);
    }

    // The history keeps its content: the reference shows the same moment.
    ReferenceEditor reference (processor, processor.parameters);
    size_t next = 0;

    for (const auto scale : scales)
    {
        for (const auto& area : areas)
        {
            SCOPED_TRACE (juce::String (area.what) + " at scale " + juce::String (scale));
            const auto expected = repaintAsTheWindowDoes (reference, area.bounds, scale);
            EXPECT_EQ (countDifferingPixels (painted[next++], expected), 0);
        }
    }

    const auto expectedScreenshots = screenshotsOf (reference);

    for (size_t i = 0; i < expectedScreenshots.size(); ++i)
    {
        SCOPED_TRACE (expectedScreenshots[i].getWidth());
        EXPECT_EQ (countDifferingPixels (screenshots[i], expectedScreenshots[i]), 0);
    }
}

TEST_F (EditorBackground, BlursOnlyTheShadowsThatTheRepaintedAreaCanShow)
{
    struct Case
    {
        const char* what;
        juce::Rectangle<int> area;
        int shadows;
    };

    const Case cases[] {
        { "whole editor", { 0, 0, 590, 365 }, 2 },
        { "history, inside the top panel", historyArea, 0 },
        { "order badge, below the bottom panel", { 10, 330, 30, 30 }, 1 },
        { "In Gain fader, at the top panel's corner", { 10, 10, 80, 162 }, 1 },
        { "gap between the panels", { 0, 185, 590, 25 }, 2 },
    };

    auto editor = openEditor (processor);
    ASSERT_NE (editor, nullptr);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);

        for (const auto scale : { 1.0f, 2.0f })
        {
            RecordingGraphicsContext context (c.area * scale);
            {
                juce::Graphics g (context);
                g.addTransform (juce::AffineTransform::scale (scale));
                editor->paint (g);
            }

            // Each shadow arrives as one fill of its blurred image in the shadow's colour.
            int shadows = 0;

            for (const auto& op : context.operations)
                if (op.colour() == shadowColour)
                    ++shadows;

            EXPECT_EQ (shadows, c.shadows) << "scale " << scale;
        }
    }
}
