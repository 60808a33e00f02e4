/*
 * Checks the colours, fonts and custom drawing of KelLookAndFeel. The palette, identifier and font
 * tests read values straight from an instance and compare them with literal numbers. The drawing
 * tests go two ways: a RecordingGraphicsContext shows which operations were issued, in which order
 * and colour, and a transparent ARGB image shows where ink really lands. Later tests use the
 * palette constants as expected values, so they rely on the first test pinning those constants to
 * numbers.
 */
#include <gtest/gtest.h>

#include "KelLookAndFeel.h"
#include "RecordingGraphicsContext.h"

namespace {
using Kind = RecordingGraphicsContext::Kind;

// Leading zeros are not padded, so 0x00424242 reads "424242" and 0x00000000 reads "0"; both sides
// of a comparison go through here, so that does no harm.
std::string hex (juce::Colour c)
{
    return juce::String::toHexString ((juce::int64) c.getARGB()).toStdString();
}

// Comparing text instead of Colour objects makes a failure print readable ARGB digits. Alpha takes
// part, so a transparent 0x00424242 differs from the opaque 0xff424242.
void expectColour (juce::Colour actual, juce::uint32 expected)
{
    EXPECT_EQ (hex (actual), hex (juce::Colour (expected)));
}
} // namespace

TEST (Palette, HoldsTheExactValues)
{
    const struct
    {
        const char* name;
        juce::Colour colour;
        juce::uint32 expected;
    } cases[] = {
        { "baseColour", baseColour, 0xff424242 },
        { "midColour", midColour, 0xff787878 },
        { "lightColour", lightColour, 0xffe4e4e4 },
        { "accentColour", accentColour, 0xffcbcbcb },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        expectColour (c.colour, c.expected);
    }
}

TEST (LookAndFeelColours, GivesEveryIdentifierOfTheTableItsColour)
{
    const KelLookAndFeel lf;

    const struct
    {
        int id;
        juce::uint32 expected;
    } cases[] = {
        { juce::Slider::thumbColourId, 0xffcbcbcb },
        { juce::Slider::trackColourId, 0xffcbcbcb },
        { juce::Slider::backgroundColourId, 0xff787878 },
        { juce::Slider::rotarySliderFillColourId, 0xff8ed6f3 },
        { juce::Slider::rotarySliderOutlineColourId, 0xff787878 },
        { juce::Slider::textBoxBackgroundColourId, 0x00424242 },
        { juce::Slider::textBoxHighlightColourId, 0x00424242 },
        { juce::Slider::textBoxOutlineColourId, 0x00424242 },
        { juce::Slider::textBoxTextColourId, 0xffe4e4e4 },
        { juce::ComboBox::outlineColourId, 0xff787878 },
        { juce::ComboBox::backgroundColourId, 0x00000000 },
        { juce::ComboBox::buttonColourId, 0xff000000 },
        { juce::ComboBox::textColourId, 0xffe4e4e4 },
        { juce::TextButton::buttonOnColourId, 0xff373737 },
        { juce::TextButton::buttonColourId, 0xff424242 },
        { juce::TextButton::textColourOnId, 0xffe4e4e4 },
        { juce::TextButton::textColourOffId, 0xffe4e4e4 },
        { juce::TabbedComponent::outlineColourId, 0x00424242 },
        { juce::TabbedButtonBar::tabOutlineColourId, 0x00424242 },
        { juce::TabbedButtonBar::frontOutlineColourId, 0xffcbcbcb },
        { juce::ResizableWindow::backgroundColourId, 0xff424242 },
        { juce::TextEditor::backgroundColourId, 0xff424242 },
        { juce::TextEditor::focusedOutlineColourId, 0xff9e9e9e },
        { juce::TextEditor::outlineColourId, 0xff787878 },
        { juce::TextEditor::highlightColourId, 0xffcbcbcb },
        { juce::ToggleButton::tickColourId, 0xffcbcbcb },
        { juce::PopupMenu::backgroundColourId, 0xff424242 },
        { juce::PopupMenu::highlightedBackgroundColourId, 0xff787878 },
        { juce::PopupMenu::textColourId, 0xffe4e4e4 },
        { juce::ToggleButton::tickDisabledColourId, 0xff000000 },
        { juce::ToggleButton::textColourId, 0xffe4e4e4 },
        { juce::Label::textColourId, 0xffe4e4e4 },
        { juce::ListBox::backgroundColourId, 0xff2f2f2f },
    };

    // Stops the build when a row is added or dropped without changing the count, so the table
    // can't shrink unnoticed.
    static_assert (std::size (cases) == 33);

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("colour id 0x" + juce::String::toHexString (c.id).toStdString());
        // findColour falls back to black for an identifier that was never set, so the rows
        // expecting 0xff000000 could match by accident without this check.
        EXPECT_TRUE (lf.isColourSpecified (c.id));
        expectColour (lf.findColour (c.id), c.expected);
    }
}

// A plain LookAndFeel_V4 serves as the reference, so expected values come from the framework
// itself and need no literals here, except for the one changed entry.
TEST (LookAndFeelColours, ChangesOnlyTheWidgetBackgroundOfTheScheme)
{
    KelLookAndFeel lf;
    const juce::LookAndFeel_V4 dark;
    const auto darkScheme = juce::LookAndFeel_V4::getDarkColourScheme();
    const auto& scheme = lf.getCurrentColourScheme();

    for (int i = 0; i < juce::LookAndFeel_V4::ColourScheme::numColours; ++i)
    {
        const auto entry = (juce::LookAndFeel_V4::ColourScheme::UIColour) i;
        SCOPED_TRACE ("scheme entry " + std::to_string (i));

        // 0x99 is 153, and 153 / 255 = 0.6, so the changed entry is white at 60 % opacity.
        if (entry == juce::LookAndFeel_V4::ColourScheme::widgetBackground)
            expectColour (scheme.getUIColour (entry), 0x99ffffff);
        else
            EXPECT_EQ (scheme.getUIColour (entry), darkScheme.getUIColour (entry));
    }

    // Identifiers outside the table keep the dark scheme's values: none is derived
    // again from the changed entry.
    const int untouched[] = {
        juce::Label::backgroundColourId,
        juce::Label::outlineColourId,
        juce::ScrollBar::thumbColourId,
        juce::ComboBox::arrowColourId,
        juce::ComboBox::focusedOutlineColourId,
        juce::PopupMenu::highlightedTextColourId,
        juce::TextEditor::textColourId,
        juce::ListBox::outlineColourId,
        juce::AlertWindow::backgroundColourId,
        juce::DocumentWindow::textColourId,
        juce::CaretComponent::caretColourId,
    };

    for (const auto id : untouched)
    {
        SCOPED_TRACE ("colour id 0x" + juce::String::toHexString (id).toStdString());
        // Whether the identifier is set is compared before its value, because two unset
        // identifiers would both come back as the same fallback colour.
        EXPECT_EQ (lf.isColourSpecified (id), dark.isColourSpecified (id));
        EXPECT_EQ (lf.findColour (id), dark.findColour (id));
    }
}

TEST (LookAndFeelFonts, LabelAndTitleFontsAndFooter)
{
    const KelLookAndFeel lf;

    EXPECT_EQ (lf.labelFont.getHeight(), 15.0f);
    EXPECT_TRUE (lf.labelFont.isBold());
    EXPECT_EQ (lf.labelFont.getTypefaceName(), juce::Font::getDefaultSansSerifFontName());

    // Must stop the test on failure, since the following lines dereference the pointer.
    ASSERT_NE (lf.regularTypeface, nullptr);
    EXPECT_EQ (lf.regularTypeface->getName(), "Lato");
    EXPECT_EQ (lf.regularTypeface->getStyle(), "Regular");
    EXPECT_EQ (lf.currentTypeface, lf.regularTypeface);

    EXPECT_EQ (lf.titleFont.getHeight(), 36.0f);
    // Compares pointers, so the title font has to use this very face; another face that is also
    // named "Lato" would not do.
    EXPECT_EQ (lf.titleFont.getTypefacePtr(), lf.regularTypeface);
    EXPECT_EQ (lf.titleFont.getTypefaceName(), "Lato");
    EXPECT_EQ (lf.titleFont.getTypefaceStyle(), "Regular");

    EXPECT_EQ (lf.footerHeight, 40);

    expectColour (lf.panelShadow.colour, 0x4c000000);
    EXPECT_EQ (lf.panelShadow.radius, 15);
    EXPECT_EQ (lf.panelShadow.offset, juce::Point<int> (0, 5));

    // Each look-and-feel makes its own face.
    const KelLookAndFeel other;
    EXPECT_NE (other.regularTypeface, lf.regularTypeface);
}

TEST (TitleBlock, PlacesVersionMakerAndTitleAlongTheBottom)
{
    KelLookAndFeel lf;
    const juce::Font versionFont (juce::FontOptions ("Arial", 15.0f, juce::Font::plain));

    // The area shrinks by 10 at the sides and 5 at top and bottom: 590 x 365 gives { 10, 5, 570,
    // 355 }, which the version uses whole. The maker takes the left half, grown by 2 above and
    // below (y 5 - 2 = 3, height 355 + 4 = 359), so its text sits 2 px lower than the others. The
    // title takes the remaining right half, from 10 + 285 = 295.
    const struct
    {
        juce::Rectangle<int> area;
        juce::Rectangle<float> version, maker, title;
    } cases[] = {
        { { 0, 0, 590, 365 }, { 10, 5, 570, 355 }, { 10, 3, 285, 359 }, { 295, 5, 285, 355 } },
        // A reduced width of 571: the title keeps the odd pixel.
        { { 0, 0, 591, 365 }, { 10, 5, 571, 355 }, { 10, 3, 285, 359 }, { 295, 5, 286, 355 } },
        { { 20, 30, 200, 50 }, { 30, 35, 180, 40 }, { 30, 33, 90, 44 }, { 120, 35, 90, 40 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.area.toString());
        RecordingGraphicsContext context;
        {
            // The inner scope ends the Graphics object before the recording is read.
            juce::Graphics g (context);
            lf.drawTitleBlock (g, c.area, "Brevak");
        }

        const auto texts = context.ofKind (Kind::drawGlyphs);
        ASSERT_EQ (texts.size(), 3u);

        // The expected glyphs are laid out with the same font, box and justification as the
        // drawing should use, then looked up in the recording. A wrong font size, box or alignment
        // therefore shows up as an empty result. A found result is an index into
        // context.operations.
        const auto version = context.findText (RecordingGraphicsContext::layOutText (versionFont, "1.3.0", c.version, juce::Justification::bottomRight));
        const auto maker = context.findText (RecordingGraphicsContext::layOutText (lf.titleFont, "Orvane", c.maker, juce::Justification::bottomRight));
        const auto title = context.findText (RecordingGraphicsContext::layOutText (lf.titleFont.withHeight (24.0f), "Brevak", c.title, juce::Justification::bottomLeft));

        ASSERT_TRUE (version.has_value());
        ASSERT_TRUE (maker.has_value());
        ASSERT_TRUE (title.has_value());
        // The indices follow drawing order, so these two lines demand version first, then maker,
        // then title.
        EXPECT_LT (*version, *maker);
        EXPECT_LT (*maker, *title);

        expectColour (context.operations[*version].colour(), midColour.getARGB());
        expectColour (context.operations[*maker].colour(), accentColour.getARGB());
        expectColour (context.operations[*title].colour(), midColour.getARGB());
    }
}

TEST (TitleBlock, ShowsTheLetteringInTheFooter)
{
    KelLookAndFeel lf;
    // The last argument clears the image to transparent, which lets inkIn count a pixel with alpha
    // above zero as drawn.
    juce::Image image (juce::Image::ARGB, 590, 365, true);
    {
        juce::Graphics g (image);
        lf.drawTitleBlock (g, image.getBounds(), "Brevak");
    }

    // Only the bottom strip has ink; the maker's name ends at the middle, the title starts there.
    const auto inkIn = [&image] (juce::Rectangle<int> r) {
        int count = 0;

        for (int y = r.getY(); y < r.getBottom(); ++y)
            for (int x = r.getX(); x < r.getRight(); ++x)
                count += image.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;

        return count;
    };

    EXPECT_EQ (inkIn ({ 0, 0, 590, 300 }), 0);
    EXPECT_GT (inkIn ({ 150, 320, 145, 40 }), 0); // "Orvane", right-aligned to x = 295
    EXPECT_GT (inkIn ({ 295, 330, 80, 30 }), 0); // "Brevak" from x = 295
    EXPECT_GT (inkIn ({ 530, 340, 50, 20 }), 0); // "1.3.0" at the bottom right
    EXPECT_EQ (inkIn ({ 0, 300, 10, 65 }), 0); // the left margin
}

TEST (PanelShadow, DrawsOnlyTheBlurredShadowBelowThePanel)
{
    KelLookAndFeel lf;
    // The panel covers y 40 to 100. With the offset of 5 the unblurred shadow covers y 45 to 105,
    // and the probe points below are chosen from these edges.
    const juce::Rectangle<int> panel (50, 40, 100, 60);

    RecordingGraphicsContext context;
    {
        juce::Graphics g (context);
        lf.drawPanelShadow (g, panel, 8.0f);
    }

    // The blurred shape arrives as a clip, filled once with the shadow's colour.
    ASSERT_EQ (context.operations.size(), 1u);
    expectColour (context.operations[0].colour(), 0x4c000000);

    juce::Image image (juce::Image::ARGB, 200, 160, true);
    {
        juce::Graphics g (image);
        lf.drawPanelShadow (g, panel, 8.0f);
    }

    // Black at 0.3 inside, fading out over the blur radius, moved 5 px down.
    const auto alphaAt = [&image] (int x, int y) { return image.getPixelAt (x, y).getAlpha(); };
    // 0x4c is 76. The point is 25 px from the nearest shadow edge, further than the blur radius of
    // 15, so it has the full alpha apart from rounding.
    EXPECT_NEAR (alphaAt (100, 70), 76, 2);
    EXPECT_EQ (image.getPixelAt (100, 70).getRed(), 0);
    // The blur ends near y 45 - 15 = 30 at the top and 105 + 15 = 120 at the bottom, so y 5 and y
    // 125 lie outside it.
    EXPECT_EQ (alphaAt (100, 5), 0);
    EXPECT_EQ (alphaAt (100, 125), 0);
    // Both points are 4 px from the panel, but y 104 is still inside the shifted shape while y 36
    // is 9 px above it. Without the offset the two would be about equal.
    EXPECT_GT (alphaAt (100, 104), alphaAt (100, 36)); // 4 px below against 4 px above
    EXPECT_GT (alphaAt (100, 104), 0);

    // Once the caller fills the panel, only the shadow outside it stays.
    {
        juce::Graphics g (image);
        g.setColour (baseColour);
        g.fillRoundedRectangle (panel.toFloat(), 8.0f);
    }

    // baseColour is opaque, so the fill replaces the shadow exactly and no tolerance is needed.
    EXPECT_EQ (image.getPixelAt (100, 70), baseColour);
    EXPECT_GT (alphaAt (100, 104), 0);
}
