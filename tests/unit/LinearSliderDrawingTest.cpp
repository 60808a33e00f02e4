/*
 * Checks what KelLookAndFeel::drawLinearSlider draws for its default design, for bars and for the
 * design chosen by the "StandardLinear" property. Drawing goes into a RecordingGraphicsContext,
 * whose operations are sorted by kind: filled rectangles are marks, bars or shadows, stroked paths
 * are tracks, and filled paths are rings, thumbs or pointers. The EditorFader cases let the slider
 * paint itself, so the framework works out area and thumb position; the other tests call the
 * method directly with pixel positions they choose. Expected tracks are listed in drawing order
 * and direction, since expectSegments compares them one by one.
 */
#include <gtest/gtest.h>

#include "KelLookAndFeel.h"
#include "RecordingGraphicsContext.h"

#include <optional>
#include <vector>

using Kind = RecordingGraphicsContext::Kind;

namespace {
// The accent's 0xcb is 203, and 203 / 1.4 = 145 = 0x91, which is what Colour::darker gives with
// its default amount of 0.4.
const juce::Colour darkenedAccent { 0xff919191 };
// Differs from valueStroke only in the joint style. A straight line looks the same with either,
// but the recorded stroke tells the two tracks apart.
constexpr Stroke backgroundStroke { 4.0f, juce::PathStrokeType::curved, juce::PathStrokeType::butt };
constexpr Stroke valueStroke { 4.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt }; // PathStrokeType's defaults
constexpr Stroke roundedStroke { 4.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded };

struct Ends
{
    juce::Point<float> first, last;
};

// Reduces a path to its first and last point: a line from (40, 62) to (40, 12) gives exactly those
// two. An empty path leaves both at the origin.
Ends endsOf (const juce::Path& path)
{
    Ends ends;
    bool first = true;

    for (juce::Path::Iterator it (path); it.next();)
    {
        // Curve and close elements are skipped, so for a closed outline, last is the final corner
        // reached by a line and not the end of the path.
        if (it.elementType != juce::Path::Iterator::startNewSubPath && it.elementType != juce::Path::Iterator::lineTo)
            continue;

        if (first)
            ends.first = { it.x1, it.y1 };

        ends.last = { it.x1, it.y1 };
        first = false;
    }

    return ends;
}

// The tolerance absorbs float rounding in positions such as 45.714.
void expectNear (juce::Point<float> actual, juce::Point<float> expected)
{
    EXPECT_NEAR (actual.x, expected.x, 1.0e-3f);
    EXPECT_NEAR (actual.y, expected.y, 1.0e-3f);
}

void expectNear (juce::Rectangle<float> actual, juce::Rectangle<float> expected)
{
    EXPECT_NEAR (actual.getX(), expected.getX(), 1.0e-3f);
    EXPECT_NEAR (actual.getY(), expected.getY(), 1.0e-3f);
    EXPECT_NEAR (actual.getWidth(), expected.getWidth(), 1.0e-3f);
    EXPECT_NEAR (actual.getHeight(), expected.getHeight(), 1.0e-3f);
}

struct Segment
{
    juce::Point<float> from, to;
    juce::Colour colour;
    Stroke stroke;
};

// Order and direction both count: the same line drawn from its other end fails. The ASSERT leaves
// only this function, so the calling test carries on after a wrong count.
void expectSegments (const std::vector<RecordingGraphicsContext::Operation>& strokes, const std::vector<Segment>& expected)
{
    ASSERT_EQ (strokes.size(), expected.size());

    for (size_t i = 0; i < expected.size(); ++i)
    {
        SCOPED_TRACE ("segment " + std::to_string (i));
        const auto ends = endsOf (strokes[i].path);
        expectNear (ends.first, expected[i].from);
        expectNear (ends.last, expected[i].to);
        EXPECT_EQ (strokes[i].colour(), expected[i].colour);
        EXPECT_TRUE (expected[i].stroke.matches (strokes[i].stroke));
    }
}

// Drawing calls of the slider itself, without those of its text box.
std::vector<RecordingGraphicsContext::Operation> ownOperations (const RecordingGraphicsContext& context, Kind kind)
{
    std::vector<RecordingGraphicsContext::Operation> result;

    // The text box is a child painted at its own offset, so its operations carry a transform other
    // than the identity and are dropped here.
    for (const auto& op : context.ofKind (kind))
        if (op.transform.isIdentity())
            result.push_back (op);

    return result;
}

class LinearSliderDrawing : public testing::Test
{
protected:
    LinearSliderDrawing() { slider.setLookAndFeel (&lookAndFeel); }

    // Only presence counts, so every property is set to false.
    void setProperties (const std::vector<const char*>& names)
    {
        for (auto* name : names)
            slider.getProperties().set (name, false);
    }

    // The style is set on the slider as well as passed on, so the drawing code sees the same one
    // whether it asks the slider or reads its argument. The slider's value is not touched:
    // sliderPos alone says where the thumb goes.
    void draw (RecordingGraphicsContext& recorder, juce::Slider::SliderStyle style, juce::Rectangle<int> area, float sliderPos, float minSliderPos = 0.0f, float maxSliderPos = 0.0f)
    {
        slider.setSliderStyle (style);
        juce::Graphics g (recorder);
        lookAndFeel.drawLinearSlider (g, area.getX(), area.getY(), area.getWidth(), area.getHeight(), sliderPos, minSliderPos, maxSliderPos, style, slider);
    }

    // Has to stay above the slider: members are destroyed in reverse order, and the slider refers
    // to this object until it is gone.
    KelLookAndFeel lookAndFeel;
    juce::Slider slider { juce::Slider::LinearVertical, juce::Slider::NoTextBox };
    RecordingGraphicsContext context;
};

//==============================================================================
// The editor's faders and switch, painted by the framework's slider itself so that its
// drawing area and thumb position are the ones the editor gets.
struct FaderCase
{
    const char* name;
    double minimum, maximum, interval;
    bool textBox;
    // Null means that no property is set.
    const char* property;
    double value;
    // In drawing order: the minimum end, the maximum end, then the zero mark if there is one.
    std::vector<float> markTops;
    std::vector<Segment> segments;
    // Centre of the ring, not its top.
    float ringY;
};

// 40 is the middle of the 80 px wide slider.
juce::Point<float> onLine (float y)
{
    return { 40.0f, y };
}

// With a text box of 20, the height of 162 leaves 142; the track keeps 12 px free at both ends and
// runs from y 130 (minimum) up to y 12 (maximum), 118 px long. Without a text box, the height of
// 40 gives a track from 28 to 12. Marks are 1 px high and centred on their position, hence tops
// such as 129.5 and 11.5.
std::vector<FaderCase> faderCases()
{
    // Zero lies 60 of 84 units above the minimum, so it is 84.29 px up from y 130.
    const auto inputZero = 130.0f - 118.0f * 60.0f / 84.0f; // 45.71
    const auto bg = midColour;

    // Tracks stop 9 px from the ring's centre. At the top the ring is at 12, so the background
    // runs from 21 to 130 and the value track from zero at 45.71 to 21, drawn later and so on top.
    // With the value at zero there is no value track, just background on both sides. The switch
    // has no property: its value track starts at the minimum, 28, and there is no zero mark.
    return {
        { "InputGainAtZero", -60, 24, 0, true, "FromCentre", 0.0, { 129.5f, 11.5f, inputZero - 0.5f }, { { onLine (inputZero - 9), onLine (12), bg, backgroundStroke }, { onLine (inputZero + 9), onLine (130), bg, backgroundStroke } }, inputZero },
        { "InputGainAtTop", -60, 24, 0, true, "FromCentre", 24.0, { 129.5f, 11.5f, inputZero - 0.5f }, { { onLine (21), onLine (130), bg, backgroundStroke }, { onLine (inputZero), onLine (21), accentColour, valueStroke } }, 12.0f },
        { "InputGainAtBottom", -60, 24, 0, true, "FromCentre", -60.0, { 129.5f, 11.5f, inputZero - 0.5f }, { { onLine (121), onLine (12), bg, backgroundStroke }, { onLine (inputZero), onLine (121), accentColour, valueStroke } }, 130.0f },
        { "MakeUpGainAtZero", -24, 24, 0, true, "FromCentre", 0.0, { 129.5f, 11.5f, 70.5f }, { { onLine (62), onLine (12), bg, backgroundStroke }, { onLine (80), onLine (130), bg, backgroundStroke } }, 71.0f },
        { "LowerCaseFromCentreAlike", -24, 24, 0, true, "fromCentre", 0.0, { 129.5f, 11.5f, 70.5f }, { { onLine (62), onLine (12), bg, backgroundStroke }, { onLine (80), onLine (130), bg, backgroundStroke } }, 71.0f },
        { "SwitchUp", 0, 1, 1, false, nullptr, 1.0, { 27.5f, 11.5f }, { { onLine (28), onLine (21), accentColour, valueStroke } }, 12.0f },
        { "SwitchDown", 0, 1, 1, false, nullptr, 0.0, { 27.5f, 11.5f }, { { onLine (19), onLine (12), bg, backgroundStroke } }, 28.0f },
    };
}

// Joins the shared fixture with the parameter interface, which TEST_P needs for GetParam.
class EditorFader : public LinearSliderDrawing, public testing::WithParamInterface<FaderCase>
{
};

TEST_P (EditorFader, DrawsMarksTracksAndRing)
{
    const auto& c = GetParam();

    // The text box takes its 20 px from the drawing area, so the expected positions of these cases
    // depend on it.
    if (c.textBox)
        slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 80, 20);

    if (c.property != nullptr)
        setProperties ({ c.property });

    // The range must come before the value, because setValue limits the value to the current
    // range; a new slider's 0 to 10 would turn -60 into 0.
    slider.setRange (c.minimum, c.maximum, c.interval);
    slider.setValue (c.value, juce::dontSendNotification);
    slider.setBounds (0, 0, 80, c.textBox ? 162 : 40);

    {
        juce::Graphics g (context);
        // Paints the slider and its children straight into the recorder, so no window is needed.
        slider.paintEntireComponent (g, false);
    }

    const auto marks = ownOperations (context, Kind::fillRect);
    // Stops before the loop, which would otherwise index markTops beyond its end if there were
    // extra marks.
    ASSERT_EQ (marks.size(), c.markTops.size());

    for (size_t i = 0; i < marks.size(); ++i)
    {
        SCOPED_TRACE ("mark " + std::to_string (i));
        expectNear (marks[i].rect, { 38.0f, c.markTops[i], 4.0f, 1.0f });
        EXPECT_EQ (marks[i].colour(), midColour);
    }

    expectSegments (ownOperations (context, Kind::strokePath), c.segments);

    const auto rings = ownOperations (context, Kind::fillPath);
    ASSERT_EQ (rings.size(), 1u);
    // The outer size of 12 is the thumb's diameter of 10 plus 1 px of line on each side. The ring
    // arrives as a filled path with a hole, which is why the next check probes its centre.
    expectNear (rings[0].path.getBounds(), { 34.0f, c.ringY - 6.0f, 12.0f, 12.0f });
    EXPECT_FALSE (rings[0].path.contains ({ 40.0f, c.ringY })) << "the ring is not filled";
    EXPECT_EQ (rings[0].colour(), accentColour);
}

// The case name becomes part of the test name, so it has to be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P (LinearSlider, EditorFader, testing::ValuesIn (faderCases()), [] (const auto& testInfo) { return std::string (testInfo.param.name); });

//==============================================================================
TEST_F (LinearSliderDrawing, DefaultDesignFollowsAnOffsetOrNarrowArea)
{
    struct Case
    {
        const char* name;
        juce::Slider::SliderStyle style;
        juce::Rectangle<int> area;
        float sliderPos;
        std::vector<juce::Rectangle<float>> marks;
        std::vector<Segment> segments;
        juce::Rectangle<float> ring;
    };

    const auto bg = midColour;
    constexpr Stroke thin { 2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::butt };

    // In the horizontal case the thumb is at 50 and zero at 12 + 118 / 2 = 71. The background
    // leaves the ring at 50 + 9 = 59 and 50 - 9 = 41, and the value track then covers 71 to 59 on
    // top of it. In both vertical cases the thumb sits on zero, so no value track is expected.
    const std::vector<Case> cases {
        // A text box on the left: everything stays on the line through x + width / 2 = 70.
        { "OffsetVertical", juce::Slider::LinearVertical, { 30, 12, 80, 118 }, 71.0f, { { 68, 129.5f, 4, 1 }, { 68, 11.5f, 4, 1 }, { 68, 70.5f, 4, 1 } }, { { { 70, 62 }, { 70, 12 }, bg, backgroundStroke }, { { 70, 80 }, { 70, 130 }, bg, backgroundStroke } }, { 64, 65, 12, 12 } },
        // 8 wide: track width 2, but the thumb keeps its diameter of 10 and its gap of 9.
        { "NarrowVertical", juce::Slider::LinearVertical, { 0, 12, 8, 118 }, 71.0f, { { 3, 129.5f, 2, 1 }, { 3, 11.5f, 2, 1 }, { 3, 70.5f, 2, 1 } }, { { { 4, 62 }, { 4, 12 }, bg, thin }, { { 4, 80 }, { 4, 130 }, bg, thin } }, { -2, 65, 12, 12 } },
        { "Horizontal", juce::Slider::LinearHorizontal, { 12, 0, 118, 20 }, 50.0f, { { 11.5f, 8, 1, 4 }, { 129.5f, 8, 1, 4 }, { 70.5f, 8, 1, 4 } }, { { { 59, 10 }, { 130, 10 }, bg, backgroundStroke }, { { 41, 10 }, { 12, 10 }, bg, backgroundStroke }, { { 71, 10 }, { 59, 10 }, accentColour, valueStroke } }, { 44, 4, 12, 12 } },
    };

    // A symmetric range puts zero in the middle of the track, which gives the third mark its 70.5.
    slider.setRange (-1.0, 1.0);
    setProperties ({ "FromCentre" });

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A fresh recorder for each case, because operations add up within one.
        RecordingGraphicsContext recorder;
        draw (recorder, c.style, c.area, c.sliderPos);

        const auto marks = recorder.ofKind (Kind::fillRect);
        ASSERT_EQ (marks.size(), c.marks.size());
        for (size_t i = 0; i < marks.size(); ++i)
            expectNear (marks[i].rect, c.marks[i]);

        expectSegments (recorder.ofKind (Kind::strokePath), c.segments);
        ASSERT_EQ (recorder.ofKind (Kind::fillPath).size(), 1u);
        expectNear (recorder.ofKind (Kind::fillPath)[0].path.getBounds(), c.ring);
    }
}

TEST_F (LinearSliderDrawing, DisabledDefaultDesignDarkensOnlyThumbAndValueTrack)
{
    slider.setRange (-60.0, 24.0);
    setProperties ({ "FromCentre" });
    slider.setEnabled (false);
    // The thumb is at the maximum end, well away from zero, so that there is a value track whose
    // colour can be checked.
    draw (context, juce::Slider::LinearVertical, { 0, 12, 80, 118 }, 12.0f);

    for (const auto& mark : context.ofKind (Kind::fillRect))
        EXPECT_EQ (mark.colour(), midColour);

    const auto strokes = context.ofKind (Kind::strokePath);
    ASSERT_EQ (strokes.size(), 2u);
    EXPECT_EQ (strokes[0].colour(), midColour);
    EXPECT_EQ (strokes[1].colour(), darkenedAccent);
    // at throws when no ring was drawn, which fails the test instead of reading beyond the vector.
    EXPECT_EQ (context.ofKind (Kind::fillPath).at (0).colour(), darkenedAccent);
}

// For 6 to 24, zero lies below the minimum, so its mark falls on the bottom end at y 130; for -24
// to -6 it lies above the maximum and falls on the top end at y 12. Half a pixel less gives the
// expected tops.
TEST_F (LinearSliderDrawing, ZeroMarkOfARangeWithoutZeroSitsAtTheNearerEnd)
{
    struct Case
    {
        double minimum, maximum;
        float zeroMarkTop;
    };

    setProperties ({ "FromCentre" });

    for (const auto& c : { Case { 6.0, 24.0, 129.5f }, Case { -24.0, -6.0, 11.5f } })
    {
        SCOPED_TRACE (juce::String (c.minimum) + " to " + juce::String (c.maximum));
        slider.setRange (c.minimum, c.maximum);
        RecordingGraphicsContext recorder;
        draw (recorder, juce::Slider::LinearVertical, { 0, 12, 80, 118 }, 71.0f);

        const auto marks = recorder.ofKind (Kind::fillRect);
        ASSERT_EQ (marks.size(), 3u);
        // Index 2 is the zero mark, drawn after the two end marks.
        EXPECT_FLOAT_EQ (marks[2].rect.getY(), c.zeroMarkTop);
    }
}

TEST_F (LinearSliderDrawing, DefaultDesignIgnoresTheExtraThumbsOfMultiValueStyles)
{
    // Turns a recording into text with one line per operation: kind, colour and bounds. Stroke
    // styles are not part of it.
    auto summary = [] (const RecordingGraphicsContext& recorder) {
        juce::StringArray lines;
        for (const auto& op : recorder.operations)
            lines.add (juce::String ((int) op.kind) + " " + op.colour().toString() + " " + (op.kind == Kind::fillRect ? op.rect : op.path.getBounds()).toString());
        return lines.joinIntoString ("\n");
    };

    RecordingGraphicsContext single;
    draw (single, juce::Slider::LinearVertical, { 0, 12, 80, 118 }, 80.0f);

    for (auto style : { juce::Slider::TwoValueVertical, juce::Slider::ThreeValueVertical })
    {
        SCOPED_TRACE ((int) style);
        RecordingGraphicsContext multi;
        // The extra positions 110 and 30 are well apart from the thumb at 80, so drawing anything
        // at them would change the summary.
        draw (multi, style, { 0, 12, 80, 118 }, 80.0f, 110.0f, 30.0f);
        EXPECT_EQ (summary (multi), summary (single));
    }
}

TEST_F (LinearSliderDrawing, ColoursComeFromTheSliderNotItsParent)
{
    juce::Component parent;
    parent.addAndMakeVisible (slider);
    // This colour must not show up: the ring is expected to keep the look-and-feel's accent, while
    // the red set on the slider itself wins for marks and track.
    parent.setColour (juce::Slider::thumbColourId, juce::Colours::yellow);
    slider.setColour (juce::Slider::backgroundColourId, juce::Colours::red);

    draw (context, juce::Slider::LinearVertical, { 0, 12, 80, 118 }, 71.0f);

    EXPECT_EQ (context.ofKind (Kind::fillRect).at (0).colour(), juce::Colours::red);
    EXPECT_EQ (context.ofKind (Kind::strokePath).at (0).colour(), juce::Colours::red);
    EXPECT_EQ (context.ofKind (Kind::fillPath).at (0).colour(), accentColour);
}

//==============================================================================
TEST_F (LinearSliderDrawing, BarsAreOneUndarkenedRectangle)
{
    struct Case
    {
        const char* name;
        juce::Slider::SliderStyle style;
        juce::Rectangle<int> area;
        std::vector<const char*> properties;
        bool enabled;
        juce::Rectangle<float> bar;
    };

    // A bar runs from the minimum end to the position and is inset by 0.5 across its width, so 20
    // becomes 19. Horizontally that is 0 to 30; vertically it is 30 down to the area's bottom, 100
    // - 30 = 70, or 110 - 30 = 80 when the area starts at y 10.
    const std::vector<Case> cases {
        { "Horizontal", juce::Slider::LinearBar, { 0, 0, 100, 20 }, {}, true, { 0, 0.5f, 30, 19 } },
        { "Vertical", juce::Slider::LinearBarVertical, { 0, 0, 20, 100 }, {}, true, { 0.5f, 30, 19, 70 } },
        { "VerticalBelowATopEdge", juce::Slider::LinearBarVertical, { 0, 10, 20, 100 }, {}, true, { 0.5f, 30, 19, 80 } },
        { "StandardLinearDisabled", juce::Slider::LinearBar, { 0, 0, 100, 20 }, { "StandardLinear", "FromCentre" }, false, { 0, 0.5f, 30, 19 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // All cases share one slider, so properties left from an earlier case have to go first.
        slider.getProperties().clear();
        setProperties (c.properties);
        slider.setEnabled (c.enabled);
        RecordingGraphicsContext recorder;
        draw (recorder, c.style, c.area, 30.0f);

        ASSERT_EQ (recorder.operations.size(), 1u);
        EXPECT_EQ (recorder.operations[0].kind, Kind::fillRect);
        expectNear (recorder.operations[0].rect, c.bar);
        EXPECT_EQ (recorder.operations[0].colour(), accentColour);
    }
}

//==============================================================================
TEST_F (LinearSliderDrawing, StandardDesign)
{
    // square is the bounding box of the pointer's path, and tip is the point where that path
    // starts.
    struct Pointer
    {
        juce::Rectangle<float> square;
        juce::Point<float> tip;
    };

    struct Case
    {
        const char* name;
        juce::Slider::SliderStyle style;
        juce::Rectangle<int> area;
        float sliderPos, minSliderPos, maxSliderPos;
        bool enabled;
        std::vector<Segment> segments;
        // Empty for the two-value styles, which have pointers but no thumb and no shadow.
        std::optional<juce::Point<float>> thumb;
        std::vector<Pointer> pointers;
    };

    // Horizontal cases lie 20 below the top and vertical ones 30 right of the left edge,
    // so that every point has to be on the track line through the area's centre.
    const juce::Rectangle<int> wide { 0, 20, 200, 20 };
    // Its centre line is x = 30 + 20 / 2 = 40, as used by v; for wide it is y = 20 + 20 / 2 = 30,
    // as used by h.
    const juce::Rectangle<int> tall { 30, 0, 20, 200 };
    const auto h = [] (float x) { return juce::Point<float> (x, 30.0f); };
    const auto v = [] (float y) { return juce::Point<float> (40.0f, y); };
    const Segment wideBackground { h (0), h (200), midColour, roundedStroke };
    // Starts at the bottom, since the minimum of a vertical slider is there.
    const Segment tallBackground { v (200), v (0), midColour, roundedStroke };

    // The value track runs from the minimum pointer to the maximum one for two values, but to the
    // thumb for three (40 to 100, not 160). Each pointer is 8 x 8 and touches the line with its
    // tip: the minimum at 40 gives a square from x 36 and y 22 to 30, above the line, and the
    // maximum hangs below it. In the vertical case they lie left and right of the line.
    const std::vector<Case> cases {
        { "SingleValueIgnoresFromCentre", juce::Slider::LinearHorizontal, wide, 50, 0, 0, true, { wideBackground, { h (0), h (50), accentColour, roundedStroke } }, h (50), {} },
        { "DisabledLooksTheSame", juce::Slider::LinearHorizontal, wide, 50, 0, 0, false, { wideBackground, { h (0), h (50), accentColour, roundedStroke } }, h (50), {} },
        { "TwoValue", juce::Slider::TwoValueHorizontal, wide, 80, 40, 120, true, { wideBackground, { h (40), h (120), accentColour, roundedStroke } }, std::nullopt, { { { 36, 22, 8, 8 }, h (40) }, { { 116, 30, 8, 8 }, h (120) } } },
        { "ThreeValue", juce::Slider::ThreeValueHorizontal, wide, 100, 40, 160, true, { wideBackground, { h (40), h (100), accentColour, roundedStroke } }, h (100), { { { 36, 22, 8, 8 }, h (40) }, { { 156, 30, 8, 8 }, h (160) } } },
        { "TwoValueVertical", juce::Slider::TwoValueVertical, tall, 100, 160, 40, true, { tallBackground, { v (160), v (40), accentColour, roundedStroke } }, std::nullopt, { { { 32, 156, 8, 8 }, v (160) }, { { 40, 36, 8, 8 }, v (40) } } },
    };

    setProperties ({ "StandardLinear", "FromCentre" });
    // Zero is inside this range, so a track that followed "FromCentre" would start there and not
    // at the minimum, and the first case would fail.
    slider.setRange (-60.0, 24.0);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        slider.setEnabled (c.enabled);
        RecordingGraphicsContext recorder;
        draw (recorder, c.style, c.area, c.sliderPos, c.minSliderPos, c.maxSliderPos);

        expectSegments (recorder.ofKind (Kind::strokePath), c.segments);

        // The shadow arrives as a fill through its blurred image's alpha; there are no end or zero marks.
        const auto shadows = recorder.ofKind (Kind::fillRect);
        auto fills = recorder.ofKind (Kind::fillPath);

        if (c.thumb.has_value())
        {
            // The shadow of a 6-radius circle moved by (2, 2) and blurred by 2, then the filled thumb.
            ASSERT_EQ (shadows.size(), 1u);
            const auto shadowArea = shadows[0].rect.transformedBy (shadows[0].transform);
            // The 18 px are the circle's 12 plus 3 on each side, which leaves room for the blur.
            // For a thumb at (50, 30) the centre is (52, 32).
            expectNear (shadowArea, juce::Rectangle<float> (18, 18).withCentre (*c.thumb + juce::Point<float> (2, 2)));
            EXPECT_EQ (shadows[0].colour(), juce::Colours::black.withAlpha (0.5f));

            ASSERT_FALSE (fills.empty());
            expectNear (fills[0].path.getBounds(), juce::Rectangle<float> (10, 10).withCentre (*c.thumb));
            EXPECT_EQ (fills[0].colour(), accentColour);
            // Removing the thumb leaves just the pointers, so the indices of fills and c.pointers
            // match below.
            fills.erase (fills.begin());
        }
        else
        {
            EXPECT_TRUE (shadows.empty());
        }

        ASSERT_EQ (fills.size(), c.pointers.size());

        for (size_t i = 0; i < fills.size(); ++i)
        {
            SCOPED_TRACE ("pointer " + std::to_string (i));
            expectNear (fills[i].path.getBounds(), c.pointers[i].square);
            expectNear (endsOf (fills[i].path).first, c.pointers[i].tip);
            EXPECT_EQ (fills[i].colour(), accentColour);
        }
    }
}
} // namespace
