#include <gtest/gtest.h>

#include "RecordingGraphicsContext.h"
#include "WaveformGainReductionVisualiser.h"

#include <limits>

namespace {
using Kind = RecordingGraphicsContext::Kind;

std::vector<juce::Point<float>> verticesOf (const juce::Path& path)
{
    std::vector<juce::Point<float>> vertices;

    for (juce::Path::Iterator it (path); it.next();)
        if (it.elementType == juce::Path::Iterator::startNewSubPath || it.elementType == juce::Path::Iterator::lineTo)
            vertices.emplace_back (it.x1, it.y1);

    return vertices;
}

// The y at which the drawing shows a level, from the scale's definition.
float expectedY (float level, float range, float height)
{
    const auto db = level > 0.0f ? juce::jmax (-90.0f, 20.0f * std::log10 (level)) : -90.0f;
    return height + (db + range) * (0.0f - height) / (0.0f + range);
}

class HistoryDrawing : public testing::Test
{
protected:
    WaveformGainReductionVisualiser history;

    // A history `width` points wide, each point summarising `samplesPerPoint` samples.
    void layOut (int width, int height, int samplesPerPoint)
    {
        constexpr double displaySeconds = 8.0;
        history.setBounds (0, 0, width, height);
        history.prepare (samplesPerPoint * width / displaySeconds, displaySeconds);
        ASSERT_EQ (history.getSamplesPerPoint(), samplesPerPoint);
    }

    void pushPoint (float input, float output, float gainDb)
    {
        const WaveformGainReductionVisualiser::RecordingScope scope (history);

        for (int i = 0; i < history.getSamplesPerPoint(); ++i)
            history.pushSample (input, output, gainDb);
    }

    void paintInto (RecordingGraphicsContext& context)
    {
        juce::Graphics g (context);
        history.paint (g);
    }

    juce::Image render()
    {
        juce::Image image (juce::Image::ARGB, history.getWidth(), history.getHeight(), true);
        juce::Graphics g (image);
        history.paint (g);
        return image;
    }
};

// Input level of point k in the ordering tests: every point at its own height.
float levelOfPoint (int k)
{
    return juce::Decibels::decibelsToGain (-0.5f * (float) k);
}
} // namespace

TEST_F (HistoryDrawing, MapsLevelsOntoTheRangeScale)
{
    struct Case
    {
        float range;
        float level;
        float y;
    };

    const Case cases[] = {
        { 12.0f, 1.0f, 0.0f },
        { 12.0f, 0.5f, 81.28f }, // about -6.02 dB
        { 12.0f, juce::Decibels::decibelsToGain (-12.0f), 162.0f },
        { 30.0f, juce::Decibels::decibelsToGain (-12.0f), 64.8f },
        { 12.0f, 0.0f, 1215.0f }, // silence reads -90 dB, far below the bottom
        { 12.0f, 2.0f, -81.28f }, // louder than 0 dB lies above the top
    };

    constexpr int width = 20;
    constexpr int height = 162;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.range) + " dB range, level " + juce::String (c.level));
        layOut (width, height, width);
        history.setRange (c.range);

        for (int i = 0; i < width; ++i)
            pushPoint (c.level, 0.0f, 0.0f);

        RecordingGraphicsContext context;
        paintInto (context);
        const auto inputArea = context.ofKind (Kind::fillPath).at (0);
        const auto vertices = verticesOf (inputArea.path);

        ASSERT_EQ (vertices.size(), (size_t) width + 4);
        EXPECT_NEAR (vertices[width].y, c.y, 0.01f);
    }
}

TEST_F (HistoryDrawing, DrawsTheNewestPointsOldestAtTheLeft)
{
    constexpr int width = 20;
    constexpr int height = 100;
    constexpr int historyLength = width + WaveformGainReductionVisualiser::extraEntries;

    // Points pushed, and the write position that leaves: exactly the width (the run
    // starts at entry 0), a full ring (write position 0, the run ends with the last
    // entry) and a ring that has wrapped part of the way.
    const struct
    {
        int pointsPushed;
        int writeIndex;
    } cases[] = { { width, width }, { historyLength, 0 }, { historyLength + 5, 5 }, { 2 * historyLength - 1, historyLength - 1 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("points pushed " + juce::String (c.pointsPushed));
        layOut (width, height, width);
        history.setRange (30.0f);

        for (int k = 0; k < c.pointsPushed; ++k)
            pushPoint (levelOfPoint (k), 0.0f, 0.0f);

        ASSERT_EQ (history.getWriteIndex(), c.writeIndex);

        RecordingGraphicsContext context;
        paintInto (context);
        const auto vertices = verticesOf (context.ofKind (Kind::fillPath).at (0).path);
        ASSERT_EQ (vertices.size(), (size_t) width + 4);

        const auto oldest = c.pointsPushed - width;
        const auto newest = c.pointsPushed - 1;
        const auto yOf = [&] (int k) { return expectedY (levelOfPoint (k), 30.0f, (float) height); };

        EXPECT_FLOAT_EQ (vertices[0].x, -2.0f);
        EXPECT_NEAR (vertices[0].y, yOf (oldest), 1.0e-3f);

        for (int j = 0; j < width; ++j)
        {
            EXPECT_FLOAT_EQ (vertices[(size_t) j + 1].x, (float) j);
            EXPECT_NEAR (vertices[(size_t) j + 1].y, yOf (oldest + j), 1.0e-3f) << "point " << j;
        }

        EXPECT_EQ (vertices[width + 1], juce::Point<float> ((float) width, vertices[width].y)); // the newest again
        EXPECT_NEAR (vertices[width + 1].y, yOf (newest), 1.0e-3f);
        EXPECT_EQ (vertices[width + 2], juce::Point<float> (width + 2.0f, height + 2.0f));
        EXPECT_EQ (vertices[width + 3], juce::Point<float> (-2.0f, height + 2.0f));
    }
}

TEST_F (HistoryDrawing, DrawsInputAreaOutputAreaOutlineAndGainLineInThatOrder)
{
    constexpr int width = 30;
    constexpr int height = 50;
    layOut (width, height, width);

    for (int k = 0; k < width; ++k)
        pushPoint (0.5f, 0.25f, -3.0f);

    RecordingGraphicsContext context;
    paintInto (context);
    const auto& ops = context.operations;
    ASSERT_EQ (ops.size(), 4u);

    const juce::Colour grey (0xffcbcbcb);
    const juce::uint32 oldestAlphaColours[] = { 0x1acbcbcb, 0x40cbcbcb };

    for (int channel = 0; channel < 2; ++channel)
    {
        SCOPED_TRACE ("area of channel " + juce::String (channel));
        const auto& area = ops[(size_t) channel];
        EXPECT_EQ (area.kind, Kind::fillPath);
        ASSERT_TRUE (area.fill.isGradient());

        const auto& gradient = *area.fill.gradient;
        EXPECT_FALSE (gradient.isRadial);
        EXPECT_EQ (gradient.point1, juce::Point<float> ((float) width, 0.0f));
        EXPECT_EQ (gradient.point2, juce::Point<float> (0.0f, 0.0f));
        ASSERT_EQ (gradient.getNumColours(), 2);
        EXPECT_EQ (gradient.getColour (0).getARGB(), 0x80cbcbcbu);
        EXPECT_EQ (gradient.getColour (1).getARGB(), oldestAlphaColours[channel]);
    }

    // Each area shows its own channel.
    EXPECT_NEAR (verticesOf (ops[0].path)[1].y, expectedY (0.5f, 12.0f, height), 1.0e-3f);
    EXPECT_NEAR (verticesOf (ops[1].path)[1].y, expectedY (0.25f, 12.0f, height), 1.0e-3f);

    const auto& outline = ops[2];
    EXPECT_EQ (outline.kind, Kind::strokePath);
    EXPECT_EQ (outline.colour(), grey);
    EXPECT_EQ (outline.stroke, juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    EXPECT_EQ (verticesOf (outline.path), verticesOf (ops[1].path)); // closing corners included

    const auto& gainLine = ops[3];
    EXPECT_EQ (gainLine.kind, Kind::strokePath);
    EXPECT_EQ (gainLine.colour(), juce::Colours::white);
    EXPECT_EQ (gainLine.stroke, juce::PathStrokeType (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    const auto gainVertices = verticesOf (gainLine.path);
    ASSERT_EQ (gainVertices.size(), (size_t) width + 1); // no closing corners
    EXPECT_EQ (gainVertices.front().x, -2.0f);
    EXPECT_EQ (gainVertices.back().x, width - 1.0f);
    EXPECT_NEAR (gainVertices.back().y, expectedY (juce::Decibels::decibelsToGain (-3.0f), 12.0f, height), 1.0e-3f);
}

TEST_F (HistoryDrawing, DrawsNoCurveWithoutAPositiveFiniteRange)
{
    const float ranges[] = { 0.0f, -12.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() };

    for (const auto range : ranges)
    {
        SCOPED_TRACE (range);
        layOut (20, 50, 20);
        pushPoint (0.5f, 0.5f, -6.0f);
        history.setRange (range);

        RecordingGraphicsContext context;
        paintInto (context);
        EXPECT_TRUE (context.operations.empty());
    }
}

TEST_F (HistoryDrawing, DrawsNothingBeforeItsFirstLayout)
{
    RecordingGraphicsContext context;
    paintInto (context);
    EXPECT_TRUE (context.operations.empty());
}

TEST_F (HistoryDrawing, DrawsOnlyTheEntriesHeldWhenWiderThanItsHistory)
{
    // 4 samples per point leave a ring of 14 entries for a width of 20.
    constexpr int width = 20;
    constexpr int height = 40;
    layOut (width, height, 4);
    const auto length = history.getHistoryLength();
    ASSERT_LT (length, width);

    for (int k = 0; k < length + 3; ++k)
        pushPoint (levelOfPoint (k), 0.0f, 0.0f);

    RecordingGraphicsContext context;
    paintInto (context);
    ASSERT_EQ (context.operations.size(), 4u);

    const auto firstX = (float) (width - length);
    const auto area = verticesOf (context.operations[0].path);
    ASSERT_EQ (area.size(), (size_t) length + 4);
    EXPECT_EQ (area.front().x, firstX - 2.0f);

    for (int j = 0; j < length; ++j)
    {
        EXPECT_EQ (area[(size_t) j + 1].x, firstX + (float) j);
        EXPECT_NEAR (area[(size_t) j + 1].y, expectedY (levelOfPoint (3 + j), 12.0f, height), 1.0e-3f);
    }

    // The newest point keeps its place at the right edge.
    EXPECT_EQ (area[(size_t) length].x, width - 1.0f);
    EXPECT_EQ (area[(size_t) length + 3], juce::Point<float> (firstX - 2.0f, height + 2.0f));
    EXPECT_EQ (verticesOf (context.operations[3].path).size(), (size_t) length + 1);
}

TEST_F (HistoryDrawing, ShowsOnlyTheGainLineOnTheTopEdgeAfterAReset)
{
    constexpr int width = 40;
    constexpr int height = 20;
    layOut (width, height, width);

    const auto image = render();

    for (int x = 1; x < width - 2; ++x)
    {
        EXPECT_EQ (image.getPixelAt (x, 0), juce::Colours::white) << "x " << x;

        for (int y = 1; y < height; ++y)
            ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 0) << x << ", " << y;
    }
}

TEST_F (HistoryDrawing, ALoudPointShowsAsASpikeThatScrollsLeft)
{
    constexpr int width = 40;
    constexpr int height = 20;
    constexpr int spikePoint = 30;
    layOut (width, height, width);

    // Quiet points on the bottom edge, the gain line out of sight below it.
    const auto quiet = juce::Decibels::decibelsToGain (-12.0f);
    const auto gainBelowTheScale = -30.0f;

    for (int k = 0; k < width; ++k)
        pushPoint (k == spikePoint ? 1.0f : quiet, 0.0f, gainBelowTheScale);

    const auto columnsLitInTopRow = [] (const juce::Image& image) {
        std::vector<int> columns;

        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, 0).getAlpha() > 0)
                columns.push_back (x);

        return columns;
    };

    // The tip at x = 30 lies on the boundary of columns 29 and 30.
    EXPECT_EQ (columnsLitInTopRow (render()), (std::vector<int> { spikePoint - 1, spikePoint }));

    pushPoint (quiet, 0.0f, gainBelowTheScale);
    EXPECT_EQ (columnsLitInTopRow (render()), (std::vector<int> { spikePoint - 2, spikePoint - 1 }));
}
