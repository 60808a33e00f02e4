/*
 * Draws rotary sliders through KelLookAndFeel into a recording context and compares the strokes
 * and fills with tables of expected arcs. Angles are in radians, clockwise from 12 o'clock, and
 * arcs are read back from the points of the recorded paths, so start, direction, length and radius
 * are all checked. The fixture owns the slider, its look and feel and one recorder; parameterised
 * tests set properties and the enabled state, draw once, then inspect the recorder. Two designs
 * are covered, the second chosen by the StandardRotary property, followed by tests for tiny areas
 * and for colour lookup.
 */
#include <gtest/gtest.h>

#include "KelLookAndFeel.h"
#include "RecordingGraphicsContext.h"

#include <cmath>
#include <vector>

using Kind = RecordingGraphicsContext::Kind;

namespace {
constexpr double pi = juce::MathConstants<double>::pi;
// 1.2 pi is 216 degrees, at the lower left, and 2.8 pi is 504, the same direction as 144 degrees
// at the lower right. The range spans 288 degrees, with its middle at 12 o'clock.
constexpr double startAngle = 1.2 * pi; // the framework's default rotary range
constexpr double endAngle = 2.8 * pi;
constexpr double midAngle = 2.0 * pi;
// A tick spans 0.05 radians around its end of the range, which is 1.25 pixels along a radius of
// 25.
constexpr double halfTick = 0.025;
const double knobGap = std::atan2 (9.0, 25.0); // thumb gap of the editor's knobs, 0.3456

// The editor's knob: 97 x 70 above its text box.
const juce::Rectangle<int> knobArea { 0, 0, 97, 70 };
// The middle of knobArea. The radius below is half of the 50 pixels left of the height after a
// margin of 10 on both sides.
const juce::Point<float> knobCentre { 48.5f, 35.0f };
constexpr float knobRadius = 25.0f;

const juce::Colour darkenedAccent { 0xff919191 };
const juce::Colour rotaryFill { 0xff8ed6f3 };

constexpr Stroke thinStroke { 4.0f, juce::PathStrokeType::curved, juce::PathStrokeType::butt };
constexpr Stroke thickStroke { 8.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded };

// The difference to - from is a signed sweep: an arc drawn anticlockwise has a smaller `to`, and
// one passing 12 o'clock may need 2 pi added to `to`.
struct ExpectedArc
{
    double from, to;
    juce::Colour colour;
    Stroke stroke = thinStroke;
};

// A stroked arc as read back from its path: where it starts, how far and which way it turns,
// and how far its points stray from the circle of the knob's radius.
struct MeasuredArc
{
    double from = 0, sweep = 0, worstRadiusError = 0;
};

// Swapping the atan2 arguments and flipping y, which grows downwards, turns the usual angle into a
// clock angle: a point straight above the centre gives 0, one to its right pi / 2, one to its left
// -pi / 2.
double angleOf (juce::Point<float> p, juce::Point<float> centre)
{
    return std::atan2 ((double) (p.x - centre.x), (double) (centre.y - p.y)); // clockwise from 12 o'clock
}

// Brings an angle to the nearest equivalent between -pi and pi: 3.2 pi becomes -0.8 pi.
double wrapped (double angle)
{
    return std::remainder (angle, 2.0 * pi);
}

// Adds up the turns between neighbouring points, so the sweep keeps its sign and can exceed half a
// turn. This needs neighbours less than half a turn apart. A path without points gives all zeros.
MeasuredArc measure (const juce::Path& path, juce::Point<float> centre, float radius)
{
    MeasuredArc arc;
    juce::Path::Iterator it (path);
    bool first = true;
    double previous = 0;

    while (it.next())
    {
        // Start points and line ends are measured; curve segments and closing elements are passed
        // over, so an arc has to arrive as straight pieces.
        if (it.elementType != juce::Path::Iterator::startNewSubPath && it.elementType != juce::Path::Iterator::lineTo)
            continue;

        const juce::Point<float> p (it.x1, it.y1);
        const auto angle = angleOf (p, centre);
        arc.worstRadiusError = std::max (arc.worstRadiusError, std::abs ((double) p.getDistanceFrom (centre) - radius));

        // The first point has no predecessor, so it sets the start. Later steps are wrapped
        // because atan2 jumps at 6 o'clock: from 179 to -179 degrees is a step of 2, not -358.
        if (first)
            arc.from = angle;
        else
            arc.sweep += wrapped (angle - previous);

        first = false;
        previous = angle;
    }

    return arc;
}

// Compares arcs in drawing order, so a table row also fixes which arc lies over which.
void expectArcs (const RecordingGraphicsContext& context, const std::vector<ExpectedArc>& expected, juce::Point<float> centre = knobCentre, float radius = knobRadius)
{
    const auto strokes = context.ofKind (Kind::strokePath);
    // A wrong count leaves this helper before the indexing below, but the calling test carries on.
    ASSERT_EQ (strokes.size(), expected.size());

    for (size_t i = 0; i < expected.size(); ++i)
    {
        SCOPED_TRACE ("arc " + std::to_string (i));
        const auto arc = measure (strokes[i].path, centre, radius);
        // The start is compared modulo a full turn, because measure reports 1.2 pi as -0.8 pi. The
        // sweep on the next line is not wrapped, so an arc drawn backwards or a full turn too long
        // fails.
        EXPECT_NEAR (wrapped (arc.from - expected[i].from), 0.0, 1.0e-3);
        EXPECT_NEAR (arc.sweep, expected[i].to - expected[i].from, 1.0e-3);
        EXPECT_LT (arc.worstRadiusError, 1.0e-3);
        EXPECT_EQ (strokes[i].colour(), expected[i].colour);
        EXPECT_TRUE (expected[i].stroke.matches (strokes[i].stroke));
        // The measured points are compared with the slider's coordinates as they are, which holds
        // as long as the drawing code passes no transform of its own.
        EXPECT_TRUE (strokes[i].transform.isIdentity());
    }
}

// The inverse of angleOf at the knob's radius: startAngle gives 48.5 - 14.69 = 33.81 and 35 +
// 20.23 = 55.23.
juce::Point<float> pointOnKnob (double angle)
{
    return { knobCentre.x + knobRadius * (float) std::sin (angle), knobCentre.y - knobRadius * (float) std::cos (angle) };
}

class RotarySliderDrawing : public testing::Test
{
protected:
    RotarySliderDrawing()
    {
        slider.setLookAndFeel (&lookAndFeel);
    }

    // Only presence counts, so every property is set to false.
    void setProperties (const std::vector<const char*>& names)
    {
        for (auto* name : names)
            slider.getProperties().set (name, false);
    }

    // Adds to the fixture's recorder, which is not emptied between calls. A test that draws
    // several times passes its own recorder to drawInto.
    void draw (float sliderPos, juce::Rectangle<int> area = knobArea) { drawInto (context, sliderPos, area); }

    void drawInto (RecordingGraphicsContext& recorder, float sliderPos, juce::Rectangle<int> area)
    {
        juce::Graphics g (recorder);
        // The angles come from the slider itself, so the constants above hold while its rotary
        // range is left at the default.
        const auto range = slider.getRotaryParameters();
        lookAndFeel.drawRotarySlider (g, area.getX(), area.getY(), area.getWidth(), area.getHeight(), sliderPos, range.startAngleRadians, range.endAngleRadians, slider);
    }

    // Declared before the slider so that it is destroyed after it, as the slider refers to it
    // until then.
    KelLookAndFeel lookAndFeel;
    juce::Slider slider { juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox };
    RecordingGraphicsContext context;
};

// The sliderPos is the proportion along the range, from 0 to 1, and ringCentre is where the thumb
// ring should sit for it.
struct DefaultCase
{
    const char* name;
    float sliderPos;
    std::vector<const char*> properties;
    bool enabled;
    std::vector<ExpectedArc> arcs;
    juce::Point<float> ringCentre;
};

std::vector<DefaultCase> defaultCases()
{
    const auto outline = midColour;
    // The two ticks run in opposite directions, the end tick anticlockwise with a sweep of -0.05
    // and the start tick clockwise with +0.05; expectArcs tells them apart by sign.
    const ExpectedArc endTick { endAngle + halfTick, endAngle - halfTick, outline };
    const ExpectedArc startTick { startAngle - halfTick, startAngle + halfTick, outline };
    // The thumb position at 12 o'clock, one radius above the centre: 35 - 25 = 10.
    const auto top = juce::Point<float> (48.5f, 10.0f);

    // Without properties the order is background, end tick, start tick, value arc, with knobGap
    // left free beside the thumb. With fromCentre the ticks go and the background becomes a ring
    // open by two gaps, while the value arc starts at 12 o'clock; at the minimum it runs
    // anticlockwise. With forWidth the value arc reaches sliderPos * pi / 2 to either side of its
    // middle: pi / 2 at 1, pi / 4 at 0.5, and no arc at 0.
    return {
        { "Middle", 0.5f, {}, true, { { midAngle + knobGap, endAngle, outline }, endTick, startTick, { startAngle, midAngle - knobGap, accentColour } }, top },
        { "MinimumHasNoValueArc", 0.0f, {}, true, { { startAngle + knobGap, endAngle, outline }, endTick, startTick }, { 33.81f, 55.23f } },
        { "MaximumHasNoBackgroundArc", 1.0f, {}, true, { endTick, startTick, { startAngle, endAngle - knobGap, accentColour } }, { 63.19f, 55.23f } },
        { "UpperCaseFromCentreIsIgnored", 0.5f, { "FromCentre" }, true, { { midAngle + knobGap, endAngle, outline }, endTick, startTick, { startAngle, midAngle - knobGap, accentColour } }, top },
        { "FromCentreAtMiddleIsAnOpenRing", 0.5f, { "fromCentre" }, true, { { midAngle + knobGap, midAngle - knobGap + 2.0 * pi, outline } }, top },
        { "FromCentreAtMinimumRunsBack", 0.0f, { "fromCentre" }, true, { { startAngle + knobGap, startAngle - knobGap + 2.0 * pi, outline }, { midAngle, startAngle + knobGap, accentColour } }, pointOnKnob (startAngle) },
        { "FromCentreAtMaximum", 1.0f, { "fromCentre" }, true, { { endAngle + knobGap, endAngle - knobGap + 2.0 * pi, outline }, { midAngle, endAngle - knobGap, accentColour } }, pointOnKnob (endAngle) },
        { "ForWidthAtZero", 0.0f, { "forWidth" }, true, { { startAngle + knobGap, endAngle, outline }, endTick, startTick }, pointOnKnob (startAngle) },
        { "ForWidthAtOne", 1.0f, { "forWidth" }, true, { endTick, startTick, { midAngle - pi / 2.0, midAngle + pi / 2.0, accentColour } }, pointOnKnob (endAngle) },
        { "ForWidthFromCentre", 0.5f, { "forWidth", "fromCentre" }, true, { { midAngle + knobGap, midAngle - knobGap + 2.0 * pi, outline }, { 2.4 * pi - pi / 4.0, 2.4 * pi + pi / 4.0, accentColour } }, top },
        { "DisabledDarkensValueAndRing", 0.5f, {}, false, { { midAngle + knobGap, endAngle, outline }, endTick, startTick, { startAngle, midAngle - knobGap, darkenedAccent } }, top },
    };
}

// Joins the slider fixture with a table row, so each row runs on a fresh slider and recorder.
class RotaryDefaultDesign : public RotarySliderDrawing, public testing::WithParamInterface<DefaultCase>
{
};

TEST_P (RotaryDefaultDesign, DrawsArcsTicksAndRing)
{
    const auto& c = GetParam();
    setProperties (c.properties);
    slider.setEnabled (c.enabled);

    draw (c.sliderPos);

    expectArcs (context, c.arcs);

    const auto fills = context.ofKind (Kind::fillPath);
    // The ring is recorded as a filled outline, and it has to be the one filled path before
    // fills[0] is read.
    ASSERT_EQ (fills.size(), 1u);
    const auto& ring = fills[0];
    const auto bounds = ring.path.getBounds();
    EXPECT_NEAR (bounds.getCentreX(), c.ringCentre.x, 0.01f);
    EXPECT_NEAR (bounds.getCentreY(), c.ringCentre.y, 0.01f);
    EXPECT_NEAR (bounds.getWidth(), 12.0f, 0.01f); // 10 across, 2-pixel line
    // The line covers distances from 4 to 6 around the ring's centre, so the centre is outside the
    // path and a point 5 pixels to the right is inside it.
    EXPECT_FALSE (ring.path.contains (c.ringCentre)) << "the ring is not filled";
    EXPECT_TRUE (ring.path.contains (c.ringCentre.translated (5.0f, 0.0f)));
    EXPECT_EQ (ring.colour(), c.enabled ? accentColour : darkenedAccent);

    // The ring is drawn last, over the arcs.
    EXPECT_EQ (context.operations.back().kind, Kind::fillPath);
}

// Test names come from the rows, so they have to be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P (EditorKnob, RotaryDefaultDesign, testing::ValuesIn (defaultCases()), [] (const auto& testInfo) { return std::string (testInfo.param.name); });

struct StandardCase
{
    const char* name;
    float sliderPos;
    std::vector<const char*> properties;
    bool enabled;
    std::vector<ExpectedArc> arcs;
};

std::vector<StandardCase> standardCases()
{
    // In this design the full range is stroked first in each row, and the value arc covers part of
    // it.
    const ExpectedArc background { startAngle, endAngle, midColour, thickStroke };
    // Position 0.75 lies at 1.2 pi + 0.75 * 1.6 pi = 2.4 pi.
    const auto threeQuarters = startAngle + 0.75 * (endAngle - startAngle);

    // Value arcs here run right up to the thumb's angle without a gap, and both spellings of the
    // centre property move their start to 12 o'clock.
    return {
        { "FromStart", 0.5f, {}, true, { background, { startAngle, midAngle, rotaryFill, thickStroke } } },
        { "UpperCaseFromCentre", 0.75f, { "FromCentre" }, true, { background, { midAngle, threeQuarters, rotaryFill, thickStroke } } },
        { "LowerCaseFromCentre", 0.75f, { "fromCentre" }, true, { background, { midAngle, threeQuarters, rotaryFill, thickStroke } } },
        { "ForWidthIsIgnored", 0.5f, { "forWidth" }, true, { background, { startAngle, midAngle, rotaryFill, thickStroke } } },
        { "DisabledHasNoValueArc", 0.5f, {}, false, { background } },
    };
}

class RotaryStandardDesign : public RotarySliderDrawing, public testing::WithParamInterface<StandardCase>
{
};

TEST_P (RotaryStandardDesign, DrawsThickArcsAndShadedThumb)
{
    const auto& c = GetParam();
    // Selects the design; the row's own properties are added to it, not put in its place.
    setProperties ({ "StandardRotary" });
    setProperties (c.properties);
    slider.setEnabled (c.enabled);

    draw (c.sliderPos);

    expectArcs (context, c.arcs);

    const auto fills = context.ofKind (Kind::fillPath);
    ASSERT_EQ (fills.size(), 1u);
    // The thumb angle grows linearly with the position, so 0.5 puts it at 2 pi, straight above the
    // centre.
    const auto thumbPoint = pointOnKnob (startAngle + c.sliderPos * (endAngle - startAngle));
    const auto bounds = fills[0].path.getBounds();
    EXPECT_NEAR (bounds.getCentreX(), thumbPoint.x, 0.01f);
    EXPECT_NEAR (bounds.getCentreY(), thumbPoint.y, 0.01f);
    // A diameter of 16 is twice the 8-pixel track, so the thumb stands out by 4 pixels on both
    // sides.
    EXPECT_NEAR (bounds.getWidth(), 16.0f, 0.01f);

    // Shaded from the brighter form at the centre to the plain thumb colour 8 pixels away, even when disabled.
    ASSERT_TRUE (fills[0].fill.isGradient());
    // The gradient pointer is set for gradient fills alone, so the assertion above has to come
    // first.
    const auto& gradient = *fills[0].fill.gradient;
    EXPECT_TRUE (gradient.isRadial);
    EXPECT_NEAR (gradient.point1.getDistanceFrom (thumbPoint), 0.0f, 0.01f);
    EXPECT_NEAR (gradient.point2.getDistanceFrom (thumbPoint.translated (-8.0f, 0.0f)), 0.0f, 0.01f);
    EXPECT_EQ (gradient.getColourAtPosition (0.0), juce::Colour (0xffdedede));
    EXPECT_EQ (gradient.getColourAtPosition (1.0), accentColour);
}

INSTANTIATE_TEST_SUITE_P (StandardRotary, RotaryStandardDesign, testing::ValuesIn (standardCases()), [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// 20 px or less across gives r = 0; 12 px wide also gives a track width of 3, which no arc shows.
TEST_F (RotarySliderDrawing, SmallAreasHaveNoArcs)
{
    struct Case
    {
        juce::Rectangle<int> area;
        bool standard;
        juce::Point<float> ringCentre;
    };

    // Reducing a 12-wide area by 10 moves its left edge to 10 and clamps its width at 0,
    // so the centre of the bounds lies at x 10, not at the area's centre 6.
    for (const auto& c : { Case { { 0, 0, 20, 20 }, false, { 10, 10 } }, Case { { 0, 0, 12, 70 }, false, { 10, 35 } }, Case { { 5, 5, 20, 60 }, true, {} } })
    {
        SCOPED_TRACE (c.area.toString() + (c.standard ? " standard" : " default"));
        // A new recorder for each area keeps the strokes and fills of earlier cases out of the
        // counts.
        RecordingGraphicsContext recorder;
        // The slider is shared by all three cases, so properties left from the previous one are
        // removed first.
        slider.getProperties().clear();
        if (c.standard)
            setProperties ({ "StandardRotary" });

        drawInto (recorder, 0.3f, c.area);

        EXPECT_TRUE (recorder.ofKind (Kind::strokePath).empty());

        const auto fills = recorder.ofKind (Kind::fillPath);

        if (c.standard)
        {
            // Either no fill or an empty one is accepted, which is why the standard row leaves its
            // ringCentre unset.
            for (const auto& f : fills)
                EXPECT_TRUE (f.path.getBounds().isEmpty()) << "a thumb of size 0 shows nothing";
        }
        else
        {
            // r is 0: the ring, still 10 across, sits on the centre of the bounds.
            ASSERT_EQ (fills.size(), 1u);
            const auto bounds = fills[0].path.getBounds();
            EXPECT_NEAR (bounds.getCentreX(), c.ringCentre.x, 0.01f);
            EXPECT_NEAR (bounds.getCentreY(), c.ringCentre.y, 0.01f);
            EXPECT_NEAR (bounds.getWidth(), 12.0f, 0.01f);
        }
    }
}

TEST_F (RotarySliderDrawing, ColoursComeFromTheSliderNotItsParent)
{
    juce::Component parent;
    parent.addAndMakeVisible (slider);
    // Yellow is expected nowhere below, so it would reveal a colour taken from the parent.
    parent.setColour (juce::Slider::trackColourId, juce::Colours::yellow);
    parent.setColour (juce::Slider::rotarySliderOutlineColourId, juce::Colours::yellow);

    slider.setColour (juce::Slider::trackColourId, juce::Colours::red);
    slider.setColour (juce::Slider::thumbColourId, juce::Colours::blue);

    draw (0.5f);

    const auto strokes = context.ofKind (Kind::strokePath);
    ASSERT_EQ (strokes.size(), 4u);
    // Index 0 is the background arc, whose colour the slider does not set itself, so it falls back
    // to midColour. Index 3 is the value arc, which takes the slider's own track colour.
    EXPECT_EQ (strokes[0].colour(), midColour) << "the parent's colour is not inherited";
    EXPECT_EQ (strokes[3].colour(), juce::Colours::red);
    EXPECT_EQ (context.ofKind (Kind::fillPath).at (0).colour(), juce::Colours::blue);
}
} // namespace
