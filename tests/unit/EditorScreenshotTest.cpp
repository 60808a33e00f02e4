/*
 * Presses Alt+S on an open editor inside a throwaway home folder and checks the PNG files and log
 * lines that result. The fixture points HOME at a fresh folder before it opens the editor, so the
 * desktop lookup lands there, and installs a logger that records messages. A test then sends key
 * presses straight to the editor and compares the log and the written files with what it expects.
 * A small chunk walker tells a file with one whole picture from one with leftover bytes behind it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "OpenedEditor.h"

#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <unistd.h>

namespace {
const juce::KeyPress altS { 's', juce::ModifierKeys::altModifier, 0 };

struct RecordingLogger : juce::Logger
{
    void logMessage (const juce::String& message) override { lines.add (message); }
    juce::StringArray lines;
};

struct PngSummary
{
    bool valid = false;
    int numImageEnds = 0;
    // Separate from valid: a whole picture followed by stray bytes is valid but does not end at
    // its IEND.
    bool endsAtImageEnd = false;
};

// Walks the PNG's chunks: a file that holds exactly one picture ends right after its IEND.
PngSummary summarisePng (const juce::File& file)
{
    juce::MemoryBlock data;
    PngSummary summary;

    // An unreadable or missing file yields the default summary, with valid false and no IEND
    // counted.
    if (! file.loadFileAsData (data))
        return summary;

    const auto* bytes = static_cast<const juce::uint8*> (data.getData());
    const auto size = data.getSize();
    constexpr juce::uint8 signature[] { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };
    constexpr size_t chunkOverhead = 12; // length, type and CRC

    if (size < sizeof (signature) || std::memcmp (bytes, signature, sizeof (signature)) != 0)
        return summary;

    size_t offset = sizeof (signature);

    // At least 12 bytes must remain, which keeps the reads of the length and of the type at offset
    // + 4 inside the data. A length that runs past the end stops the loop with offset beyond size.
    while (offset + chunkOverhead <= size)
    {
        const auto length = juce::ByteOrder::bigEndianInt (bytes + offset);
        const auto isImageEnd = std::memcmp (bytes + offset + 4, "IEND", 4) == 0;
        offset += chunkOverhead + length;

        // Stops at the first IEND, so the count is 0 or 1. IEND carries no data: in a 1000-byte
        // file it starts at 988, and offset becomes 988 + 12 = 1000, the size. With stray bytes
        // behind it, size is larger and endsAtImageEnd stays false.
        if (isImageEnd)
        {
            ++summary.numImageEnds;
            summary.endsAtImageEnd = offset == size;
            break;
        }
    }

    summary.valid = summary.numImageEnds == 1 && offset <= size;
    return summary;
}

class EditorScreenshots : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The value is copied before setenv can invalidate the pointer, and an empty optional
        // records that HOME was not set at all.
        if (const auto* homeBefore = std::getenv ("HOME"))
            previousHome = homeBefore;

        home = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("brevak-home-" + juce::Uuid().toString());
        ASSERT_TRUE (home.createDirectory().wasOk());
        ASSERT_EQ (setenv ("HOME", home.getFullPathName().toRawUTF8(), 1), 0);
        // Proves that JUCE follows the changed HOME before a test saves; otherwise pictures would
        // land on the real desktop. This compares paths, and the folder does not exist yet.
        ASSERT_EQ (juce::File::getSpecialLocation (juce::File::userDesktopDirectory), desktop());

        // JUCE does not own the logger, so TearDown has to unhook it before the fixture destroys
        // it.
        juce::Logger::setCurrentLogger (&logger);

        editor = openEditor (processor);
        ASSERT_NE (editor, nullptr);
        // Without the timer no tick can change the editor between a save and the snapshot it is
        // compared with.
        editor->stopTimer();
    }

    // Runs even when an assertion in SetUp failed, so the editor may be null here. The editor goes
    // first, while its logger and home are still in place; the home is deleted last.
    void TearDown() override
    {
        editor.reset();
        juce::Logger::setCurrentLogger (nullptr);

        if (previousHome.has_value())
            setenv ("HOME", previousHome->c_str(), 1);
        else
            unsetenv ("HOME");

        home.deleteRecursively();
    }

    juce::File desktop() const { return home.getChildFile ("Desktop"); }
    juce::File folder() const { return desktop().getChildFile ("PluginScreenshots"); }
    juce::File picture (int scale) const { return folder().getChildFile ("Brevak_" + juce::String (scale) + ".png"); }

    static juce::String successLine (int scale, const juce::File& file)
    {
        const auto prefix = scale == 2   ? "Screenshot saved at double resolution to: "
                            : scale == 4 ? "Screenshot saved at quadruple resolution to: "
                                         : "Screenshot saved at eight-times resolution to: ";
        return prefix + file.getFullPathName();
    }

    juce::StringArray successLines() const
    {
        juce::StringArray lines;

        for (const auto scale : { 2, 4, 8 })
            lines.add (successLine (scale, picture (scale)));

        return lines;
    }

    std::vector<std::string> logged() const
    {
        std::vector<std::string> lines;

        for (const auto& line : logger.lines)
            lines.push_back (line.toStdString());

        return lines;
    }

    static std::vector<std::string> asVector (const juce::StringArray& lines)
    {
        std::vector<std::string> result;

        for (const auto& line : lines)
            result.push_back (line.toStdString());

        return result;
    }

    // Takes the path as a function of the scale because the desktop folder differs between tests.
    // The editor is 590 by 365, so the pictures must be 1180 x 730, 2360 x 1460 and 4720 x 2920.
    static void expectPicturesOfEachScale (const std::function<juce::File (int)>& pictureOfScale)
    {
        for (const auto scale : { 2, 4, 8 })
        {
            SCOPED_TRACE (scale);
            const auto file = pictureOfScale (scale);
            const auto png = summarisePng (file);
            EXPECT_TRUE (png.valid);
            EXPECT_TRUE (png.endsAtImageEnd);

            const auto image = juce::ImageFileFormat::loadFrom (file);
            EXPECT_EQ (image.getWidth(), 590 * scale);
            EXPECT_EQ (image.getHeight(), 365 * scale);
        }
    }

    std::optional<std::string> previousHome;
    juce::File home;
    RecordingLogger logger;
    VeyraAudioProcessor processor;
    OpenedEditor editor;
};
} // namespace

TEST_F (EditorScreenshots, AltSWritesThePicturesAtTwoFourAndEightTimesAndLogsEachInOrder)
{
    ASSERT_TRUE (desktop().createDirectory().wasOk());
    ASSERT_FALSE (folder().exists());

    EXPECT_TRUE (editor->keyPressed (altS));

    EXPECT_TRUE (folder().isDirectory());
    EXPECT_THAT (logged(), ::testing::ElementsAreArray (asVector (successLines())));
    expectPicturesOfEachScale ([this] (int scale) { return picture (scale); });

    // The picture is the whole editor with its children, as painted.
    const auto expected = editor->createComponentSnapshot (editor->getLocalBounds(), false, 2.0f);
    const auto written = juce::ImageFileFormat::loadFrom (picture (2));
    // The pixel loop below reads both images with one set of coordinates, so differing bounds must
    // stop the test here.
    ASSERT_EQ (written.getBounds(), expected.getBounds());

    int differingPixels = 0;

    for (int y = 0; y < expected.getHeight(); ++y)
        for (int x = 0; x < expected.getWidth(); ++x)
            if (written.getPixelAt (x, y) != expected.getPixelAt (x, y))
                ++differingPixels;

    EXPECT_EQ (differingPixels, 0);
}

TEST_F (EditorScreenshots, ASecondSaveReplacesEachFileWithExactlyOnePicture)
{
    ASSERT_TRUE (editor->keyPressed (altS));

    // Longer files than a picture, so that a rewrite without truncation would show.
    for (const auto scale : { 2, 4, 8 })
    {
        // FileOutputStream opens an existing file at its end, so the bytes are appended and each
        // file doubles in size with its picture still at the front. A save that wrote over the
        // start alone would leave a valid PNG with endsAtImageEnd false.
        juce::FileOutputStream stream (picture (scale));
        ASSERT_TRUE (stream.openedOk());
        stream.writeRepeatedByte (0xab, (size_t) picture (scale).getSize());
    }

    ASSERT_TRUE (editor->keyPressed (altS));

    auto expectedLines = successLines();
    expectedLines.addArray (successLines());
    EXPECT_THAT (logged(), ::testing::ElementsAreArray (asVector (expectedLines)));
    expectPicturesOfEachScale ([this] (int scale) { return picture (scale); });
}

TEST_F (EditorScreenshots, TheDesktopFolderComesFromTheUsersSettings)
{
    struct Case
    {
        const char* what;
        const char* userDirsLine;
        const char* desktopName;
    };

    // JUCE on Linux takes the desktop from user-dirs.dirs when it names a folder, else ~/Desktop.
    const Case cases[] {
        { "no desktop folder at all", nullptr, "Desktop" },
        { "a desktop named in user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"", "Schreibtisch" },
    };

    // One editor and one home serve both cases in turn, so the desktop has to be looked up at each
    // save, not once when the editor opens. The first case has no Desktop folder, so the save must
    // create that too.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto desktopFolder = home.getChildFile (c.desktopName);

        // The folder must exist before the save, because JUCE passes over an entry whose target is
        // not a directory.
        if (c.userDirsLine != nullptr)
        {
            ASSERT_TRUE (desktopFolder.createDirectory().wasOk());
            const auto userDirs = home.getChildFile (".config/user-dirs.dirs");
            ASSERT_TRUE (userDirs.getParentDirectory().createDirectory().wasOk());
            ASSERT_TRUE (userDirs.replaceWithText (c.userDirsLine));
        }

        ASSERT_FALSE (desktopFolder.getChildFile ("PluginScreenshots").exists());
        logger.lines.clear();

        EXPECT_TRUE (editor->keyPressed (altS));

        const auto pictureOfScale = [desktopFolder] (int scale) { return desktopFolder.getChildFile ("PluginScreenshots").getChildFile ("Brevak_" + juce::String (scale) + ".png"); };

        expectPicturesOfEachScale (pictureOfScale);
        ASSERT_EQ (logger.lines.size(), 3);
        EXPECT_EQ (logger.lines[0], successLine (2, pictureOfScale (2)));
        EXPECT_EQ (logger.lines[2], successLine (8, pictureOfScale (8)));
    }
}

TEST_F (EditorScreenshots, AFileInTheFoldersPlaceGivesOnlyTheFailureLine)
{
    ASSERT_TRUE (desktop().createDirectory().wasOk());
    ASSERT_TRUE (folder().replaceWithText ("not a folder"));

    EXPECT_TRUE (editor->keyPressed (altS));

    EXPECT_THAT (logged(), ::testing::ElementsAre ("Failed to save screenshot."));
    EXPECT_TRUE (folder().existsAsFile());
    EXPECT_EQ (folder().loadFileAsString(), "not a folder");
    EXPECT_EQ (desktop().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
}

// The outcome shows the order of a save: the files are opened first and content is replaced after
// that. So picture 2 keeps its old text, picture 4 exists but is empty because opening created it,
// and the folder at picture 8 causes the failure.
TEST_F (EditorScreenshots, AStreamThatCannotOpenStopsTheSaveBeforeAnythingIsWritten)
{
    ASSERT_TRUE (folder().createDirectory().wasOk());
    ASSERT_TRUE (picture (2).replaceWithText ("an earlier picture"));
    ASSERT_TRUE (picture (8).createDirectory().wasOk()); // a folder cannot be opened for writing

    EXPECT_TRUE (editor->keyPressed (altS));

    EXPECT_THAT (logged(), ::testing::ElementsAre ("Failed to save screenshot."));
    EXPECT_EQ (picture (2).loadFileAsString(), "an earlier picture");
    EXPECT_TRUE (picture (4).existsAsFile());
    EXPECT_EQ (picture (4).getSize(), 0);
}

// /dev/full opens normally but fails writes for lack of space, so the error arises after the
// opening stage. Picture 2 is complete and logged by then, picture 4 fails through the link, and
// picture 8 gets no content.
TEST_F (EditorScreenshots, AFailedWriteIsReportedAndNeverFollowedByItsSuccessLine)
{
    const juce::File deviceThatIsAlwaysFull ("/dev/full");

    if (! deviceThatIsAlwaysFull.exists())
        GTEST_SKIP() << "needs /dev/full";

    ASSERT_TRUE (folder().createDirectory().wasOk());
    ASSERT_EQ (symlink ("/dev/full", picture (4).getFullPathName().toRawUTF8()), 0);

    EXPECT_TRUE (editor->keyPressed (altS));

    EXPECT_THAT (logged(), ::testing::ElementsAre (successLine (2, picture (2)).toStdString(), "Failed to save screenshot."));
    EXPECT_TRUE (summarisePng (picture (2)).valid);
    EXPECT_EQ (picture (8).getSize(), 0);
}

TEST_F (EditorScreenshots, OnlyAltAloneWithSInEitherCaseSaves)
{
    struct Case
    {
        const char* what;
        juce::KeyPress key;
        bool saves;
    };

    const juce::ModifierKeys alt { juce::ModifierKeys::altModifier };
    const juce::ModifierKeys altShift { juce::ModifierKeys::altModifier | juce::ModifierKeys::shiftModifier };
    const juce::ModifierKeys ctrl { juce::ModifierKeys::ctrlModifier };
    const juce::ModifierKeys ctrlAlt { juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::altModifier };

    // The two rows that save vary the case of the key code and the text character; neither matters
    // as long as Alt is the one modifier held.
    const Case cases[] {
        { "Alt+Shift+S", juce::KeyPress ('S', altShift, 'S'), false },
        { "Ctrl+S", juce::KeyPress ('s', ctrl, 0), false },
        { "Ctrl+Alt+S", juce::KeyPress ('s', ctrlAlt, 0), false },
        { "S", juce::KeyPress ('s', {}, 's'), false },
        { "Alt+A", juce::KeyPress ('a', alt, 'a'), false },
        { "Alt+s with its character", juce::KeyPress ('s', alt, 's'), true },
        { "Alt+S upper case", juce::KeyPress ('S', alt, 0), true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Each case starts without folder or log lines, so what is found afterwards comes from
        // this key alone.
        folder().deleteRecursively();
        logger.lines.clear();

        EXPECT_EQ (editor->keyPressed (c.key), c.saves);
        EXPECT_EQ (folder().exists(), c.saves);
        EXPECT_EQ (logger.lines.size(), c.saves ? 3 : 0);
    }
}
