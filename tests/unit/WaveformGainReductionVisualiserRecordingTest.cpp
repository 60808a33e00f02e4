/*
 * Checks how the visualiser condenses a stream of samples into a ring of points, each holding an
 * input peak, an output peak and the lowest gain. The layout tests set width and sample rate, in
 * both orders, and check the derived sizes and the emptied history. The recording tests then push
 * exact sample counts, since a point is written only when its last sample arrives, and compare the
 * stored entries and the write index.
 */
#include <gtest/gtest.h>

#include "WaveformGainReductionVisualiser.h"

#include <functional>

namespace {
// The expected samples per point are rate times these seconds divided by width, rounded to the
// nearest integer: 48000 * 8 / 360 = 1066.67 gives 1067.
constexpr double displaySeconds = 8.0;
constexpr int editorHeight = 162; // the history's height in the editor's layout

using Visualiser = WaveformGainReductionVisualiser;

/** Records count samples whose values come from the three functions of the sample index. */
void record (Visualiser& visualiser,
             int count,
             const std::function<float (int)>& x,
             const std::function<float (int)>& out,
             const std::function<float (int)>& s)
{
    // The scope lasts for the whole loop and closes on return, so two calls in a row record in two
    // separate scopes. Each call also restarts the sample index at 0.
    const Visualiser::RecordingScope scope (visualiser);

    for (int i = 0; i < count; ++i)
        visualiser.pushSample (x (i), out (i), s (i));
}

void recordConstant (Visualiser& visualiser, int count, float x, float out, float s)
{
    record (
        visualiser,
        count,
        [x] (int) { return x; },
        [out] (int) { return out; },
        [s] (int) { return s; });
}

::testing::AssertionResult isEmptyHistory (const Visualiser& visualiser)
{
    // An empty entry is not all zeros: both peaks rest at 0, but the gain rests at 1, meaning no
    // reduction. The write index must be back at 0 too. Returning an AssertionResult lets a
    // failing check print the offending entry.
    const auto& history = visualiser.getHistory();

    if (history.getNumChannels() != Visualiser::numHistoryChannels)
        return ::testing::AssertionFailure() << history.getNumChannels() << " channels";

    for (int i = 0; i < history.getNumSamples(); ++i)
    {
        const auto empty = juce::exactlyEqual (history.getSample (0, i), 0.0f)
                           && juce::exactlyEqual (history.getSample (1, i), 0.0f)
                           && juce::exactlyEqual (history.getSample (2, i), 1.0f);

        if (! empty)
            return ::testing::AssertionFailure() << "entry " << i << " holds " << history.getSample (0, i) << ", "
                                                 << history.getSample (1, i) << ", " << history.getSample (2, i);
    }

    if (visualiser.getWriteIndex() != 0)
        return ::testing::AssertionFailure() << "write position " << visualiser.getWriteIndex();

    return ::testing::AssertionSuccess();
}
} // namespace

TEST (HistoryLayout, SizesFollowWidthAndSampleRateInEitherOrder)
{
    const struct
    {
        int width;
        double rate;
        // The length is the samples per point plus 10, so a width of 0 gives 0 samples per point
        // and still 10 entries.
        int samplesPerPoint, length;
    } cases[] {
        { 360, 44100.0, 980, 990 },
        { 360, 48000.0, 1067, 1077 },
        { 360, 96000.0, 2133, 2143 },
        { 0, 48000.0, 0, 10 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + " at " + juce::String (c.rate));

        // Width and rate arrive through separate calls. Whichever comes second has to complete the
        // calculation, so both orders must end in the same sizes.
        Visualiser laidOutFirst;
        laidOutFirst.setSize (c.width, editorHeight);
        laidOutFirst.prepare (c.rate, displaySeconds);

        Visualiser preparedFirst;
        preparedFirst.prepare (c.rate, displaySeconds);
        preparedFirst.setSize (c.width, editorHeight);

        for (const auto* visualiser : { &laidOutFirst, &preparedFirst })
        {
            EXPECT_EQ (visualiser->getNumPoints(), c.width);
            EXPECT_EQ (visualiser->getSamplesPerPoint(), c.samplesPerPoint);
            EXPECT_EQ (visualiser->getHistoryLength(), c.length);
            EXPECT_TRUE (isEmptyHistory (*visualiser));
        }
    }
}

TEST (HistoryLayout, NewSampleRateAfterTheLayoutKeepsTheSpan)
{
    Visualiser visualiser;
    visualiser.setSize (360, editorHeight);
    visualiser.prepare (44100.0, displaySeconds);
    ASSERT_EQ (visualiser.getSamplesPerPoint(), 980);

    // Three full points are recorded first, so the empty check after the second prepare proves
    // that old entries were cleared and not merely never written.
    recordConstant (visualiser, 980 * 3, 0.5f, 0.25f, -6.0f);
    ASSERT_EQ (visualiser.getWriteIndex(), 3);

    visualiser.prepare (48000.0, displaySeconds);
    EXPECT_EQ (visualiser.getSamplesPerPoint(), 1067);
    EXPECT_EQ (visualiser.getHistoryLength(), 1077);
    EXPECT_TRUE (isEmptyHistory (visualiser));
}

TEST (HistoryLayout, WithoutWidthNothingIsRecorded)
{
    Visualiser visualiser;
    visualiser.prepare (48000.0, displaySeconds);
    ASSERT_EQ (visualiser.getHistoryLength(), 10);

    // With no width there are 0 samples per point, so no number of samples can complete a point,
    // and the history has to stay as it was prepared.
    recordConstant (visualiser, 100000, 0.5f, 0.25f, -6.0f);
    EXPECT_TRUE (isEmptyHistory (visualiser));
}

// Laying out again empties the history and drops the partial point; preparing
// empties it too but, being a step of the playback set-up, keeps the partial peaks.
TEST (HistoryLayout, LayoutAndPreparationEmptyTheHistory)
{
    const struct
    {
        const char* name;
        std::function<void (Visualiser&)> layOutAgain;
        // Tells the two cases apart: 0.1 means the partial point's 0.9 peak was dropped, 0.9 means
        // it survived into the next point.
        float expectedInputPeak;
    } cases[] {
        { "resize", [] (Visualiser& v) { v.setSize (400, editorHeight); }, 0.1f },
        { "prepare at the same rate", [] (Visualiser& v) { v.prepare (1000.0, displaySeconds); }, 0.9f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Visualiser visualiser;
        visualiser.setSize (800, editorHeight);
        visualiser.prepare (1000.0, displaySeconds);
        const auto samplesPerPoint = visualiser.getSamplesPerPoint();
        ASSERT_EQ (samplesPerPoint, 10);

        // At 10 samples per point this pushes 73 samples: seven complete points and three samples
        // left over in an unfinished one.
        recordConstant (visualiser, samplesPerPoint * 7 + 3, 0.9f, 0.8f, -20.0f);
        ASSERT_EQ (visualiser.getWriteIndex(), 7);

        c.layOutAgain (visualiser);
        EXPECT_TRUE (isEmptyHistory (visualiser));

        // The count is read afresh because the resize to 400 doubles it to 20, while preparing
        // again leaves it at 10. Either way one new point is completed.
        recordConstant (visualiser, visualiser.getSamplesPerPoint(), 0.1f, 0.1f, 0.0f);
        EXPECT_EQ (visualiser.getWriteIndex(), 1);
        EXPECT_EQ (visualiser.getHistory().getSample (0, 0), c.expectedInputPeak);
    }
}

TEST (HistoryRecording, FirstPointAfterExactlyOnePointsWorthOfSamples)
{
    Visualiser visualiser;
    visualiser.setSize (360, editorHeight);
    visualiser.prepare (48000.0, displaySeconds);
    const auto samplesPerPoint = visualiser.getSamplesPerPoint();

    // The peaks are absolute values; the gain is the smallest over the point.
    const auto x = [] (int i) { return i == 500 ? -0.75f : 0.5f; };
    // Each function has a single outlier within the first 1066 samples. The input outlier is
    // negative and the output one positive amid negative values, so a peak taken without the
    // absolute value would fail.
    const auto out = [] (int i) { return i == 17 ? 0.625f : -0.125f; };
    const auto s = [] (int i) { return i == 1000 ? -20.0f : -6.0f; };

    // One sample short of a point: nothing may reach the history yet.
    record (visualiser, samplesPerPoint - 1, x, out, s);
    EXPECT_EQ (visualiser.getWriteIndex(), 0);
    EXPECT_EQ (visualiser.getHistory().getSample (0, 0), 0.0f);

    // The closing sample is silent with no reduction, so the stored values must come from the
    // earlier call. This also shows that a partial point carries over from one recording scope to
    // the next.
    record (
        visualiser,
        1,
        [] (int) { return 0.0f; },
        [] (int) { return 0.0f; },
        [] (int) { return 0.0f; });
    EXPECT_EQ (visualiser.getWriteIndex(), 1);

    const auto& history = visualiser.getHistory();
    EXPECT_EQ (history.getSample (0, 0), 0.75f);
    EXPECT_EQ (history.getSample (1, 0), 0.625f);
    EXPECT_EQ (history.getSample (2, 0), juce::Decibels::decibelsToGain (-20.0f));
    // The following entry still has its resting values, so completing a point wrote one entry
    // only.
    EXPECT_EQ (history.getSample (0, 1), 0.0f);
    EXPECT_EQ (history.getSample (2, 1), 1.0f);
}

TEST (HistoryRecording, RingWrapsAfterItsLengthInPoints)
{
    Visualiser visualiser;
    visualiser.setSize (800, editorHeight);
    visualiser.prepare (1000.0, displaySeconds);
    const auto samplesPerPoint = visualiser.getSamplesPerPoint();
    const auto length = visualiser.getHistoryLength();
    ASSERT_EQ (length, samplesPerPoint + 10);

    // Point p has the input peak p / 100, so every entry tells which point it holds.
    const auto pointValue = [samplesPerPoint] (int i) { return (float) (i / samplesPerPoint) / 100.0f; };
    // With 10 samples per point the ring has 20 entries. These 190 samples fill entries 0 to 18
    // with 0.00 to 0.18; sample 25, for example, belongs to point 2 and carries 0.02.
    record (visualiser, samplesPerPoint * (length - 1), pointValue, pointValue, [] (int) { return 0.0f; });
    EXPECT_EQ (visualiser.getWriteIndex(), length - 1);

    record (
        visualiser,
        samplesPerPoint,
        [] (int) { return 0.5f; },
        [] (int) { return 0.5f; },
        [] (int) { return 0.0f; });
    // Filling the last entry wraps the index at once, but entry 0 keeps its old value until the
    // next point is complete.
    EXPECT_EQ (visualiser.getWriteIndex(), 0);
    EXPECT_EQ (visualiser.getHistory().getSample (0, length - 1), 0.5f);
    EXPECT_EQ (visualiser.getHistory().getSample (0, 0), 0.0f);
    EXPECT_EQ (visualiser.getHistory().getSample (0, 1), 0.01f);

    record (
        visualiser,
        samplesPerPoint,
        [] (int) { return 0.875f; },
        [] (int) { return 0.875f; },
        [] (int) { return 0.0f; });
    // The 21st point replaces the oldest entry, and entry 1 is left alone until its own turn.
    EXPECT_EQ (visualiser.getWriteIndex(), 1);
    EXPECT_EQ (visualiser.getHistory().getSample (0, 0), 0.875f);
    EXPECT_EQ (visualiser.getHistory().getSample (0, 1), 0.01f);
}

TEST (HistoryRecording, GainIsTheExpandersReductionWithTheFloorAtZero)
{
    const struct
    {
        const char* name;
        std::function<float (int)> s;
        // Gains are linear. decibelsToGain treats -100 dB and below as exactly 0, whereas -99.9 dB
        // still gives a tiny positive gain, about 0.00001.
        float expected;
    } cases[] {
        { "no reduction throughout", [] (int) { return 0.0f; }, 1.0f },
        { "at the floor throughout", [] (int) { return -100.0f; }, 0.0f },
        { "below the floor throughout", [] (int i) { return -100.0f - (float) i; }, 0.0f },
        { "one sample at the floor", [] (int i) { return i == 3 ? -100.0f : -1.0f; }, 0.0f },
        { "just above the floor", [] (int) { return -99.9f; }, juce::Decibels::decibelsToGain (-99.9f) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Visualiser visualiser;
        visualiser.setSize (800, editorHeight);
        visualiser.prepare (1000.0, displaySeconds);

        // Records exactly one point of 10 samples, so index 3 in the single-sample case falls
        // inside it and its gain of 0 must win over the nine samples at -1 dB.
        record (
            visualiser,
            visualiser.getSamplesPerPoint(),
            [] (int) { return 0.5f; },
            [] (int) { return 0.5f; },
            c.s);
        ASSERT_EQ (visualiser.getWriteIndex(), 1);
        EXPECT_EQ (visualiser.getHistory().getSample (2, 0), c.expected);
    }
}
