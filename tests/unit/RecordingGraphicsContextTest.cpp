/*
 * Checks the recording context by driving it through an ordinary juce::Graphics and reading back
 * what it stored. One test covers the geometry, fill and transform of each operation, one the text
 * search, and one the clip as the caller sees it. Nonzero origins are used so that user space and
 * device space give different numbers.
 */
#include <gtest/gtest.h>

#include "RecordingGraphicsContext.h"

using Kind = RecordingGraphicsContext::Kind;

// The fixture itself: other drawing tests rely on what it records.
TEST (RecordingGraphicsContext, RecordsFillsStrokesAndImagesWithTheirState)
{
    RecordingGraphicsContext context;
    juce::Graphics g (context);

    g.setOrigin ({ 10, 20 });
    g.setColour (juce::Colours::red);
    g.fillRect (1, 2, 3, 4);

    juce::ColourGradient gradient (juce::Colours::white, 5.0f, 0.0f, juce::Colours::black, 0.0f, 0.0f, false);
    g.setGradientFill (gradient);
    juce::Path p;
    p.addRectangle (0.0f, 0.0f, 5.0f, 5.0f);
    g.fillPath (p, juce::AffineTransform::scale (2.0f));

    g.setColour (juce::Colours::blue.withAlpha (0.5f));
    g.strokePath (p, juce::PathStrokeType (3.0f));

    juce::Image image (juce::Image::ARGB, 4, 4, true);
    g.drawImage (image, { 0.0f, 0.0f, 8.0f, 8.0f }, juce::RectanglePlacement::stretchToFit);

    // Stops the test on a wrong count, since the indexing below needs all four entries.
    ASSERT_EQ (context.operations.size(), 4u);

    const auto& rect = context.operations[0];
    EXPECT_EQ (rect.kind, Kind::fillRect);
    EXPECT_EQ (rect.rect, juce::Rectangle<float> (1, 2, 3, 4));
    EXPECT_EQ (rect.colour(), juce::Colours::red);
    // The origin (10, 20) is added by the transform: 1 + 10 = 11 and 2 + 20 = 22, with the size
    // unchanged.
    EXPECT_EQ (rect.rect.transformedBy (rect.transform), juce::Rectangle<float> (11, 22, 3, 4));

    const auto& filled = context.operations[1];
    EXPECT_EQ (filled.kind, Kind::fillPath);
    ASSERT_TRUE (filled.fill.isGradient());
    EXPECT_EQ (filled.fill.gradient->point1, juce::Point<float> (5.0f, 0.0f));
    // The 5 by 5 path is doubled to 10 by 10 before the origin moves it; the other order would
    // double the origin as well.
    EXPECT_EQ (filled.path.getBoundsTransformed (filled.transform), juce::Rectangle<float> (10, 20, 10, 10));

    const auto& stroked = context.operations[2];
    EXPECT_EQ (stroked.kind, Kind::strokePath);
    EXPECT_EQ (stroked.stroke.getStrokeThickness(), 3.0f);
    EXPECT_EQ (stroked.colour(), juce::Colours::blue.withAlpha (0.5f));

    const auto& drawn = context.operations[3];
    EXPECT_EQ (drawn.kind, Kind::drawImage);
    EXPECT_EQ (drawn.image, image);
    // Stretching 4 by 4 pixels to 8 by 8 reaches the context as a scale in the transform, so the
    // image keeps its own size.
    EXPECT_EQ (drawn.image.getBounds().toFloat().transformedBy (drawn.transform), juce::Rectangle<float> (10, 20, 8, 8));
}

TEST (RecordingGraphicsContext, FindsTextByItsBoxAndJustification)
{
    RecordingGraphicsContext context;
    juce::Graphics g (context);
    const juce::Font font (juce::FontOptions (17.0f));
    g.setFont (font);
    g.setOrigin ({ 3, 4 });
    g.drawText ("Abc", juce::Rectangle<float> (0, 0, 100, 40), juce::Justification::bottomRight, false);

    // The drawn box (0, 0, 100, 40) moved by the origin (3, 4), because layOutText works without
    // an origin.
    const juce::Rectangle<float> deviceBox (3, 4, 100, 40);
    // The result is an optional index, so a match at index 0 still counts as true. The three calls
    // after it each change one thing: justification, a letter, or the font height.
    EXPECT_TRUE (context.findText (RecordingGraphicsContext::layOutText (font, "Abc", deviceBox, juce::Justification::bottomRight)));
    EXPECT_FALSE (context.findText (RecordingGraphicsContext::layOutText (font, "Abc", deviceBox, juce::Justification::bottomLeft)));
    EXPECT_FALSE (context.findText (RecordingGraphicsContext::layOutText (font, "Abd", deviceBox, juce::Justification::bottomRight)));
    EXPECT_FALSE (context.findText (RecordingGraphicsContext::layOutText (font.withHeight (18.0f), "Abc", deviceBox, juce::Justification::bottomRight)));
}

TEST (RecordingGraphicsContext, TracksTheClipLikeARealContext)
{
    RecordingGraphicsContext context ({ 0, 0, 100, 50 });
    juce::Graphics g (context);

    EXPECT_EQ (g.getClipBounds(), juce::Rectangle<int> (0, 0, 100, 50));
    g.setOrigin ({ 10, 10 });
    // The device clip has not moved; seen from the new origin, its corner lies at 0 - 10 on both
    // axes.
    EXPECT_EQ (g.getClipBounds(), juce::Rectangle<int> (-10, -10, 100, 50));

    g.saveState();
    g.reduceClipRegion (0, 0, 5, 5);
    EXPECT_EQ (g.getClipBounds(), juce::Rectangle<int> (0, 0, 5, 5));
    g.restoreState();

    // Text wholly outside the clip is skipped by juce::Graphics before it reaches the context.
    g.drawText ("x", juce::Rectangle<float> (200, 0, 10, 10), juce::Justification::centred, false);
    // With the clip restored, the visible x range is -10 to 90, and the text box starts at 200.
    EXPECT_TRUE (context.ofKind (Kind::drawGlyphs).empty());
}
