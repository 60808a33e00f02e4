/*
 * Checks how the order badge paints itself along two routes: recording the drawing operations it
 * issues, and rendering into a real image and reading pixels back. The recorded route settles what
 * is drawn, in which sequence and with what transform and opacity. The pixel route settles how the
 * faded logo and the digit blend with what lies behind. GoogleTest builds a new fixture, and so a
 * new badge, for each test, which lets a test change the order, size or logo without affecting the
 * others.
 */
#include <gtest/gtest.h>

#include "OrderDisplay.h"
#include "RecordingGraphicsContext.h"

#include <BinaryData.h>

namespace {
using Kind = RecordingGraphicsContext::Kind;

constexpr int badgeSize = 30;
const juce::Colour backdrop (0xff424242);

class OrderBadge : public testing::Test
{
protected:
    OrderBadge() { badge.setSize (badgeSize, badgeSize); }

    void paintInto (RecordingGraphicsContext& context)
    {
        // The Graphics object only wraps the context, so the recorded operations are still there
        // for the caller after it goes out of scope.
        juce::Graphics g (context);
        badge.paint (g);
    }

    juce::Image renderOverBackdrop()
    {
        // The last argument skips clearing the pixels, so they are undefined until the backdrop
        // fills them on the next line. Painting before that would blend with garbage.
        juce::Image image (juce::Image::ARGB, badgeSize, badgeSize, false);
        image.clear (image.getBounds(), backdrop);
        juce::Graphics g (image);
        badge.paint (g);
        return image;
    }

    static juce::Image decodeRawLogo()
    {
        return juce::ImageFileFormat::loadFrom (BinaryData::OrvanePluginslogo40x40_png, (size_t) BinaryData::OrvanePluginslogo40x40_pngSize);
    }

    OrderDisplay badge;
};
} // namespace

TEST_F (OrderBadge, FadesTheEmbeddedLogoToEightyPercent)
{
    const auto raw = decodeRawLogo();
    ASSERT_TRUE (raw.isValid());
    ASSERT_TRUE (badge.logo.isValid());
    ASSERT_EQ (badge.logo.getBounds(), raw.getBounds());

    int opaquePixels = 0;

    for (int y = 0; y < raw.getHeight(); ++y)
    {
        for (int x = 0; x < raw.getWidth(); ++x)
        {
            const auto rawAlpha = raw.getPixelAt (x, y).getAlpha();
            // The fade must already be in the stored pixels: a raw alpha of 255 becomes 204, give
            // or take one for rounding to eight bits.
            EXPECT_NEAR (badge.logo.getPixelAt (x, y).getAlpha(), 0.8f * rawAlpha, 1.0f) << x << ", " << y;
            opaquePixels += rawAlpha == 255 ? 1 : 0;
        }
    }

    // A fully transparent source would satisfy the loop above with zeros alone, so at least one
    // opaque pixel must have been compared.
    EXPECT_GT (opaquePixels, 0);
}

TEST_F (OrderBadge, ALogoThatDoesNotDecodeIsInvalid)
{
    const char notAnImage[] = "definitely not a PNG";
    EXPECT_FALSE (OrderDisplay::loadLogo (notAnImage, sizeof (notAnImage)).isValid());
    EXPECT_TRUE (OrderDisplay::loadLogo (BinaryData::OrvanePluginslogo40x40_png, (size_t) BinaryData::OrvanePluginslogo40x40_pngSize).isValid());
}

TEST_F (OrderBadge, DigitFontIsItsOwnEmbeddedBoldFace)
{
    EXPECT_EQ (badge.digitFont.getHeight(), 25.0f);

    const auto typeface = badge.digitFont.getTypefacePtr();
    ASSERT_NE (typeface, nullptr);
    EXPECT_EQ (typeface->getName(), "Lato");
    EXPECT_EQ (typeface->getStyle(), "Bold");

    // A badge makes its face for itself: two badges share nothing.
    OrderDisplay other;
    // The first typeface is still held here, so a different address really means a different
    // object and not reused memory.
    EXPECT_NE (other.digitFont.getTypefacePtr(), typeface);
}

TEST_F (OrderBadge, DrawsTheStretchedLogoThenTheOrderInWhite)
{
    const struct
    {
        int order;
        const char* text;
    } cases[] = { { 1, "1" }, { -1, "-1" }, { 3, "3" } };

    const juce::Rectangle<float> bounds (0, 0, badgeSize, badgeSize);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        badge.order = c.order;

        RecordingGraphicsContext context;
        paintInto (context);
        ASSERT_GE (context.operations.size(), 2u);

        const auto& logo = context.operations[0];
        EXPECT_EQ (logo.kind, Kind::drawImage);
        EXPECT_EQ (logo.image, badge.logo);
        // The fade lives in the logo's pixels, so the draw itself must be at full opacity. Fading
        // again here would leave 0.8 * 0.8 = 0.64.
        EXPECT_EQ (logo.opacity * logo.fill.colour.getFloatAlpha(), 1.0f);
        // Mapping the image's own bounds through the recorded transform gives the area it covers,
        // which must be exactly the badge.
        EXPECT_EQ (logo.image.getBounds().toFloat().transformedBy (logo.transform), bounds);

        const auto found = context.findText (RecordingGraphicsContext::layOutText (badge.digitFont, c.text, bounds, juce::Justification::centred), 1);
        ASSERT_TRUE (found.has_value());
        EXPECT_EQ (context.operations[*found].colour(), juce::Colours::white);
        EXPECT_EQ (context.ofKind (Kind::drawGlyphs).size(), 1u);
    }
}

TEST_F (OrderBadge, StretchesTheLogoOverABadgeThatIsNotSquare)
{
    badge.setSize (60, 30);
    RecordingGraphicsContext context;
    paintInto (context);

    const auto& logo = context.operations.at (0);
    ASSERT_EQ (logo.kind, Kind::drawImage);
    EXPECT_EQ (logo.image.getBounds().toFloat().transformedBy (logo.transform), juce::Rectangle<float> (0, 0, 60, 30));
}

TEST_F (OrderBadge, ShowsTheFadedRingWithTheNumberOverTheBackdrop)
{
    EXPECT_EQ (badge.order, 1);

    // The ring's left side, clear of the digit; the corner is transparent in the logo.
    const auto ringPixel = renderOverBackdrop().getPixelAt (4, 15);
    const auto ring = (float) ringPixel.getRed();
    // Blending 80 percent of 228 with 20 percent of the backdrop's 66 gives 182.4 + 13.2 = 195.6.
    // The tolerance of 8 leaves room for resampling as the logo is scaled to the badge.
    EXPECT_NEAR (ring, 0.8f * 0xe4 + 0.2f * 0x42, 8.0f);
    EXPECT_EQ (renderOverBackdrop().getPixelAt (0, 0), backdrop);

    // The digit: white strokes in the middle of the badge.
    const auto image = renderOverBackdrop();
    int whitePixels = 0;

    // Scans the central 14 by 14 pixels. The brightness limit of 0.95 is well above the faded
    // ring's roughly 196 / 255 = 0.77, so ring pixels of that shade are not counted as digit.
    for (int y = 8; y < 22; ++y)
        for (int x = 8; x < 22; ++x)
            whitePixels += image.getPixelAt (x, y).getBrightness() > 0.95f ? 1 : 0;

    EXPECT_GT (whitePixels, 10);
}

TEST_F (OrderBadge, WithoutALogoOnlyTheNumberShows)
{
    badge.logo = OrderDisplay::loadLogo ("x", 1);
    ASSERT_FALSE (badge.logo.isValid());

    RecordingGraphicsContext context;
    paintInto (context);
    EXPECT_TRUE (context.ofKind (Kind::drawImage).empty());
    EXPECT_EQ (context.ofKind (Kind::drawGlyphs).size(), 1u);

    // This is the point where the ring shows when there is a logo, so finding the plain backdrop
    // proves nothing was painted in its place.
    EXPECT_EQ (renderOverBackdrop().getPixelAt (4, 15), backdrop);
}
