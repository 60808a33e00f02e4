/*
 * Checks that the logo and the two fonts built into the program are usable as they stand. The logo
 * is examined first through raw PNG header bytes and then by decoding the whole picture. The fonts
 * go the same way: FontFile reads the binary table directory, after which makeTypeface hands the
 * same bytes to JUCE. A last test draws the digits in the bold face and compares the resulting
 * bitmaps.
 */
#include <gtest/gtest.h>

#include <juce_graphics/juce_graphics.h>

#include <BinaryData.h>

namespace {
juce::uint32 bigEndian32 (const char* p) { return juce::ByteOrder::bigEndianInt (p); }
juce::uint16 bigEndian16 (const char* p) { return juce::ByteOrder::bigEndianShort (p); }

// Borrows its bytes, which are static BinaryData arrays in this test, so copying it is cheap and
// nothing has to be freed.
struct FontFile
{
    const char* data;
    int size;

    // Offset of a table in the sfnt directory, or -1.
    int findTable (const char* tag) const
    {
        constexpr int directoryStart = 12;
        constexpr int entrySize = 16;
        const auto numTables = bigEndian16 (data + 4);

        for (int i = 0; i < numTables; ++i)
        {
            // Entry 2 starts at 12 + 2 * 16 = 44. Its tag fills the first four bytes, and its
            // table's offset from the start of the file is read at 44 + 8 = 52.
            const auto* entry = data + directoryStart + i * entrySize;

            if (std::memcmp (entry, tag, 4) == 0)
                return (int) bigEndian32 (entry + 8);
        }

        return -1;
    }
};

juce::Typeface::Ptr makeTypeface (const char* data, int size)
{
    return juce::Typeface::createSystemTypefaceFor (data, (size_t) size);
}
} // namespace

TEST (EmbeddedResources, LogoIsASquareFortyPixelPngWithAlpha)
{
    const auto* png = BinaryData::OrvanePluginslogo40x40_png;
    // The 8-byte signature and the whole IHDR chunk (4 + 4 + 13 + 4) make 33 bytes, so a longer
    // file keeps the fixed indices below in range. ASSERT ends the test before those reads
    // otherwise.
    ASSERT_GT (BinaryData::OrvanePluginslogo40x40_pngSize, 33);

    // The IHDR chunk: 40 x 40, 8 bits, colour type 6 (RGBA), no interlacing.
    EXPECT_EQ (std::memcmp (png + 12, "IHDR", 4), 0);
    EXPECT_EQ (bigEndian32 (png + 16), 40u);
    EXPECT_EQ (bigEndian32 (png + 20), 40u);
    EXPECT_EQ (png[24], 8);
    EXPECT_EQ (png[25], 6);
    EXPECT_EQ (png[28], 0);

    juce::MemoryInputStream stream (png, (size_t) BinaryData::OrvanePluginslogo40x40_pngSize, false);
    const auto image = juce::ImageFileFormat::loadFrom (stream);
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getWidth(), 40);
    EXPECT_EQ (image.getHeight(), 40);
    EXPECT_TRUE (image.hasAlphaChannel());

    // Transparent around the ring, opaque on it.
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (20, 20).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (20, 5).getAlpha(), 255);
}

TEST (EmbeddedResources, FontsAreTrueTypeOfTheirWeights)
{
    const struct
    {
        FontFile file;
        int weightClass;
        const char* style;
    } cases[] = {
        { { BinaryData::fontRegular_ttf, BinaryData::fontRegular_ttfSize }, 400, "Regular" },
        { { BinaryData::fontBold_ttf, BinaryData::fontBold_ttfSize }, 700, "Bold" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.style);
        const auto& file = c.file;
        EXPECT_EQ (bigEndian32 (file.data), 0x00010000u); // sfnt version 1.0
        EXPECT_GE (file.findTable ("glyf"), 0);

        const auto os2 = file.findTable ("OS/2");
        ASSERT_GE (os2, 0);
        constexpr int weightClassOffset = 4;
        EXPECT_EQ (bigEndian16 (file.data + os2 + weightClassOffset), c.weightClass);

        const auto typeface = makeTypeface (file.data, file.size);
        ASSERT_NE (typeface, nullptr);
        EXPECT_EQ (typeface->getStyle(), c.style);

        for (juce::juce_wchar ch = 0x20; ch <= 0x7e; ++ch)
            EXPECT_TRUE (typeface->getNominalGlyphForCodepoint (ch).has_value()) << "U+" << juce::String::toHexString ((int) ch);
    }
}

TEST (EmbeddedResources, BoldFaceRendersEveryDigit)
{
    const auto typeface = makeTypeface (BinaryData::fontBold_ttf, BinaryData::fontBold_ttfSize);
    ASSERT_NE (typeface, nullptr);
    const juce::Font font (juce::FontOptions (typeface).withHeight (25.0f));

    // Equal bitmaps collapse into one entry, so two digits drawn with the same placeholder glyph
    // would bring the final count below ten.
    std::set<juce::String> pictures;

    for (char digit = '0'; digit <= '9'; ++digit)
    {
        SCOPED_TRACE (digit);
        juce::Image image (juce::Image::SingleChannel, 30, 30, true);
        {
            // The inner scope destroys the Graphics object before the pixels are read, so that
            // drawing has finished by then.
            juce::Graphics g (image);
            g.setColour (juce::Colours::white);
            g.setFont (font);
            g.drawText (juce::String::charToString (digit), image.getBounds().toFloat(), juce::Justification::centred, false);
        }

        juce::String picture;
        int inked = 0;

        for (int y = 0; y < image.getHeight(); ++y)
        {
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto alpha = image.getPixelAt (x, y).getAlpha();
                inked += alpha > 128 ? 1 : 0;
                picture << (alpha > 128 ? '#' : '.');
            }
        }

        EXPECT_GT (inked, 20);
        pictures.insert (picture);
    }

    EXPECT_EQ (pictures.size(), 10u); // ten different shapes
}
