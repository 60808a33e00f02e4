#include <gtest/gtest.h>

#include "OpenedEditor.h"
#include "VeyraAudioProcessor.h"
#include "VeyraAudioProcessorEditor.h"
#include "VeyraAudioProcessorEditorProbe.h"

#include <cmath>
#include <memory>

// The whole editor rendered into an image, probed where the look-and-feel draws the
// controls: a fault between the look-and-feel and the editor's sliders shows here even
// when each drawing operation is right on its own.
namespace {
int channelDistance (juce::Colour a, juce::Colour b)
{
    return std::max ({ std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()), std::abs (a.getBlue() - b.getBlue()) });
}

// Antialiasing blurs a thin line over a pixel or two, so each probe takes the pixel
// nearest in colour among the 3 x 3 around the point.
int bestMatchNear (const juce::Image& image, juce::Point<float> p, juce::Colour wanted)
{
    auto best = 255;
    const auto centre = p.toInt();

    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            best = std::min (best, channelDistance (image.getPixelAt (centre.x + dx, centre.y + dy), wanted));

    return best;
}

// Share of pixel row `row` that a 1-pixel-high mark with its top edge at `top` covers.
float rowCoverage (int row, float top)
{
    return juce::jlimit (0.0f, 1.0f, std::min ((float) row + 1.0f, top + 1.0f) - std::max ((float) row, top));
}

constexpr int tolerance = 8;

class EditorControlsPicture : public testing::Test
{
protected:
    void SetUp() override
    {
        processor.prepareToPlay (48000.0, 512);
        editor = openEditor (processor);
        ASSERT_NE (editor, nullptr);
        probe = std::make_unique<VeyraAudioProcessorEditorProbe> (*editor);
        picture = editor->createComponentSnapshot (editor->getLocalBounds(), false, 1.0f);
    }

    void TearDown() override
    {
        probe.reset();
        editor.reset();
    }

    juce::Point<float> inEditor (juce::Slider& slider, juce::Point<float> p) const
    {
        return editor->getLocalPoint (&slider, p);
    }

    VeyraAudioProcessor processor;
    OpenedEditor editor;
    std::unique_ptr<VeyraAudioProcessorEditorProbe> probe;
    juce::Image picture;
};

TEST_F (EditorControlsPicture, KnobsShowRingValueArcAndBackgroundArc)
{
    const auto pi = juce::MathConstants<float>::pi;

    for (auto* knob : { &probe->thresholdSlider(), &probe->ratioSlider(), &probe->kneeWidthSlider(), &probe->attackSlider(), &probe->releaseSlider() })
    {
        SCOPED_TRACE (knob->getTextFromValue (knob->getValue()));
        ASSERT_EQ (knob->getLookAndFeel().getSliderLayout (*knob).sliderBounds, juce::Rectangle<int> (0, 0, 97, 70));

        const juce::Point<float> centre (48.5f, 35.0f);
        constexpr float radius = 25.0f;
        const auto gap = std::atan2 (9.0f, radius);
        const auto range = knob->getRotaryParameters();
        const auto pos = (float) knob->valueToProportionOfLength (knob->getValue());
        const auto valueAngle = range.startAngleRadians + pos * (range.endAngleRadians - range.startAngleRadians);
        auto onCircle = [&] (float angle, float r) { return inEditor (*knob, centre.getPointOnCircumference (r, angle)); };
        auto pixelAt = [&] (juce::Point<float> p) { return picture.getPixelAt ((int) p.x, (int) p.y); };

        // The ring's line lies 4 to 6 pixels from the thumb point: probe it outside the knob's circle.
        EXPECT_LE (bestMatchNear (picture, onCircle (valueAngle, radius + 5.0f), accentColour), tolerance);

        // Not filled: its middle shows the panel (or an end tick), never the ring's colour.
        EXPECT_GT (channelDistance (pixelAt (onCircle (valueAngle, radius)), accentColour), 40);

        const auto valueEnd = valueAngle - gap;
        if (valueEnd - range.startAngleRadians > 0.2f)
        {
            EXPECT_LE (bestMatchNear (picture, onCircle ((range.startAngleRadians + valueEnd) / 2.0f, radius), accentColour), tolerance) << "value arc";
        }

        const auto backgroundStart = valueAngle + gap;
        if (range.endAngleRadians - backgroundStart > 0.2f)
        {
            EXPECT_LE (bestMatchNear (picture, onCircle ((backgroundStart + range.endAngleRadians) / 2.0f, radius), midColour), tolerance) << "background arc";
        }

        // Nothing is drawn at the bottom of the knob, where the range has its gap.
        EXPECT_GT (channelDistance (pixelAt (onCircle (pi, radius)), midColour), 20);
    }
}

TEST_F (EditorControlsPicture, FadersShowEndMarksZeroMarksTrackAndRing)
{
    struct Fader
    {
        juce::Slider* slider;
        juce::Rectangle<int> area;
        bool hasZeroMark;
    };

    for (const auto& f : { Fader { &probe->inputGainSlider(), { 0, 12, 80, 118 }, true },
                           Fader { &probe->makeUpGainSlider(), { 0, 12, 80, 118 }, true },
                           Fader { &probe->levelDetectSlider(), { 0, 12, 80, 16 }, false } })
    {
        auto& slider = *f.slider;
        SCOPED_TRACE (slider.getTextFromValue (slider.getValue()));
        ASSERT_EQ (slider.getLookAndFeel().getSliderLayout (slider).sliderBounds, f.area);

        const auto top = (float) f.area.getY();
        const auto bottom = (float) f.area.getBottom();
        const auto thumbY = slider.getPositionOfValue (slider.getValue());

        auto pixel = [&] (float x, float y) {
            const auto p = inEditor (slider, { x, y });
            return picture.getPixelAt ((int) std::floor (p.x), (int) std::floor (p.y));
        };

        // A mark's row compared with the panel beside the track in the same row.
        auto expectMark = [&] (float markTop, int row, const char* what) {
            const auto expected = pixel (25.0f, (float) row).interpolatedWith (midColour, rowCoverage (row, markTop));
            EXPECT_LE (channelDistance (pixel (39.5f, (float) row), expected), tolerance) << what << " mark at " << markTop;
        };

        // The end marks are 1 pixel high and centred on the ends of the drawing area, so the
        // rows just outside it, where no track reaches, are half covered.
        expectMark (top - 0.5f, (int) top - 1, "end");
        expectMark (bottom - 0.5f, (int) bottom, "start");

        // At 0 dB the zero mark shows inside the ring's hole, clear of the tracks.
        const auto zeroY = bottom + (top - bottom) * (float) slider.valueToProportionOfLength (0.0);
        if (f.hasZeroMark && std::abs (zeroY - thumbY) < 1.0f)
            expectMark (zeroY - 0.5f, (int) std::floor (zeroY - 0.5f), "zero");

        EXPECT_LE (bestMatchNear (picture, inEditor (slider, { 45.0f, thumbY }), accentColour), tolerance) << "ring";

        // Far background track between the thumb gap and the top.
        if (thumbY - 9.0f - top > 4.0f)
        {
            EXPECT_LE (channelDistance (pixel (39.5f, (top + thumbY - 9.0f) / 2.0f), midColour), tolerance) << "track";
        }
    }
}
} // namespace
