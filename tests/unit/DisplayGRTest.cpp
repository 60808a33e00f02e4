/*
 * Checks the dB-scale frame around the gain-reduction history: child layout, stored range, drawn
 * labels, and the right-click menu that changes the range. The fixture builds a fresh visualiser
 * and frame for each test and counts whole-component repaints through a cached-image hook.
 * Painting tests draw into a recording context and search its operations instead of comparing
 * pixels. The range lives on in the visualiser when a frame dies, so several tests destroy the
 * frame and read the visualiser afterwards. Tests that open a real menu are skipped without a
 * display and must pump the message queue before the menu's result arrives.
 */
#include <gtest/gtest.h>

#include "DisplayGR.h"
#include "RecordingGraphicsContext.h"
#include "HostLikeXErrorHandler.h"

#include <limits>
#include <memory>

namespace juce::detail {
// JUCE's own Linux message loop step (its plug-in client's message thread uses it too):
// lets a test deliver the messages that a dismissed menu posts.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce::detail

namespace {
using Kind = RecordingGraphicsContext::Kind;

// Counts the repaints that a component asks for itself (repaint() of the whole component).
class RepaintCounter : public juce::CachedComponentImage
{
public:
    // Holds a reference, so the counted int must outlive the component that owns this object.
    explicit RepaintCounter (int& counter)
        : count (counter)
    { }

    void paint (juce::Graphics&) override { }
    // JUCE calls this for a repaint() without an area, and only while the component is visible.
    // Returning true lets the repaint carry on as usual.
    bool invalidateAll() override
    {
        ++count;
        return true;
    }
    // Partial repaints pass through uncounted, so a test's count covers whole-component requests
    // only.
    bool invalidate (const juce::Rectangle<int>&) override { return true; }
    void releaseResources() override { }

private:
    int& count;
};

// Member order matters here: the X error handler is installed before any component exists, and the
// frame, declared last, is destroyed before the visualiser and the counter it refers to.
class DbScaleFrame : public testing::Test
{
protected:
    DbScaleFrame()
    {
        frame->setSize (410, 182);
        // Must come before the counter is relied on, since JUCE drops repaints of an invisible
        // component before they reach the cached image.
        frame->setVisible (true);
        // The component takes ownership of the counter, so it is deleted along with the frame.
        frame->setCachedComponentImage (new RepaintCounter (repaints));
        repaints = 0; // setting the counter repaints once
    }

    void destroyFrame() { frame.reset(); }

    // Builds a single, undragged click in the frame's own coordinates, to be passed straight to
    // mouseDown() without going through a window.
    juce::MouseEvent clickWith (juce::ModifierKeys mods, juce::Point<float> where)
    {
        const auto now = juce::Time::getCurrentTime();
        return { juce::Desktop::getInstance().getMainMouseSource(), where, mods, juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, frame.get(), frame.get(), now, where, now, 1, false };
    }

    // The X check comes first, so the desktop is not queried when the handler could not be
    // installed.
    bool hasDisplay() const { return xServerReady && juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr; }

    // Runs queued messages until none is pending; passing true makes the call return instead of
    // waiting. The cap ends the loop even if messages keep posting new ones.
    static void deliverPendingMessages()
    {
        constexpr int maxMessages = 1000;

        for (int i = 0; i < maxMessages && juce::detail::dispatchNextMessageOnSystemQueue (true); ++i)
        {
        }
    }

    const bool xServerReady = installHostLikeXErrorHandler();
    WaveformGainReductionVisualiser visualiser;
    int repaints = 0;
    std::unique_ptr<DisplayGR> frame = std::make_unique<DisplayGR> (visualiser);
};

// Both vectors run in parallel, one entry per label from the top down, so they need equal lengths.
struct LabelCase
{
    float range;
    std::vector<int> boxTops; // the first is the 0 label's
    std::vector<const char*> texts;
};

void expectLabels (const RecordingGraphicsContext& context, const juce::Font& font, const LabelCase& c)
{
    const auto texts = context.ofKind (Kind::drawGlyphs);
    // Each label is drawn once per column, hence twice the number of texts; this also catches
    // surplus labels that the search below would pass over.
    EXPECT_EQ (texts.size(), 2 * c.texts.size());

    size_t from = 0;

    for (size_t i = 0; i < c.texts.size(); ++i)
    {
        SCOPED_TRACE (c.texts[i]);

        // Right column first, then left, each box 25 x 30, text centred.
        for (const auto x : { 385.0f, 0.0f })
        {
            const juce::Rectangle<float> box (x, (float) c.boxTops[i], 25.0f, 30.0f);
            // Searching from just past the previous match makes the drawing order part of the
            // check and stops one glyph run from satisfying two labels.
            const auto found = context.findText (RecordingGraphicsContext::layOutText (font, c.texts[i], box, juce::Justification::centred), from);
            ASSERT_TRUE (found.has_value()) << "box at " << box.toString();
            EXPECT_EQ (context.operations[*found].colour(), juce::Colours::white);
            from = *found + 1;
        }
    }
}
} // namespace

TEST_F (DbScaleFrame, StartsAtTwelveAndPlacesTheHistoryBetweenItsColumns)
{
    EXPECT_EQ (frame->getRange(), 12.0f);
    EXPECT_EQ (visualiser.getRange(), 12.0f);
    EXPECT_EQ (visualiser.getParentComponent(), frame.get());
    EXPECT_TRUE (visualiser.isVisible());
    // Margins are 25 at the sides and 10 above and below: 410 - 50 = 360 and 182 - 20 = 162.
    EXPECT_EQ (visualiser.getBounds(), juce::Rectangle<int> (25, 10, 360, 162));

    // Clicks over the history reach the frame.
    bool childClicks = true, ownClicks = false;
    visualiser.getInterceptsMouseClicks (childClicks, ownClicks);
    EXPECT_FALSE (childClicks);
    EXPECT_FALSE (ownClicks);
    EXPECT_EQ (frame->getComponentAt (200, 90), frame.get());
}

TEST_F (DbScaleFrame, AFrameResetsARangeThatAnEarlierFrameLeftBehind)
{
    frame->setRange (30.0f);
    destroyFrame();
    // Proves that the old range outlived its frame; otherwise the check for 12 below could pass
    // without any reset.
    ASSERT_EQ (visualiser.getRange(), 30.0f);

    DisplayGR next (visualiser);
    EXPECT_EQ (visualiser.getRange(), 12.0f);
}

TEST_F (DbScaleFrame, BoundsOfTheHistoryFollowTheFrame)
{
    // Margins are cut off in turn, each limited to what is left. At height 15 the bottom takes 10
    // and the top the remaining 5, giving y = 5 and height 0. At width 40 the left takes 25 first,
    // so x stays 25 and the right takes the last 15.
    const struct
    {
        int width, height;
        juce::Rectangle<int> expected;
    } cases[] = {
        { 410, 182, { 25, 10, 360, 162 } },
        { 410, 15, { 25, 5, 360, 0 } }, // the bottom margin is taken first
        { 40, 182, { 25, 10, 0, 162 } },
        { 10, 5, { 10, 0, 0, 0 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height));
        frame->setSize (c.width, c.height);
        EXPECT_EQ (visualiser.getBounds(), c.expected);
    }
}

TEST_F (DbScaleFrame, SetRangeRepaintsOnlyOnAChange)
{
    // 12 is already the starting range, so this call changes nothing.
    frame->setRange (12.0f);
    EXPECT_EQ (repaints, 0);

    frame->setRange (24.0f);
    EXPECT_EQ (repaints, 1);
    EXPECT_EQ (frame->getRange(), 24.0f);
    EXPECT_EQ (visualiser.getRange(), 24.0f);

    frame->setRange (24.0f);
    EXPECT_EQ (repaints, 1);
}

TEST_F (DbScaleFrame, WritesScaleLabelsIntoBothColumns)
{
    // A box top is 10 + n * spacing - 15, with the spacing rounded to whole pixels. Range 24 has
    // four steps: 162 / 4 = 40.5 becomes 40, so the first label below 0 sits at 10 + 40 - 15 = 35.
    // Range 10 is no multiple of 6, so its labels run on to -12. Zero, negative and NaN ranges
    // leave just the 0 label.
    const LabelCase cases[] = {
        { 30.0f, { -5, 27, 59, 91, 123, 155 }, { "0", "-6", "-12", "-18", "-24", "-30" } },
        { 24.0f, { -5, 35, 75, 115, 155 }, { "0", "-6", "-12", "-18", "-24" } },
        { 12.0f, { -5, 35, 75, 115, 155 }, { "0", "-3", "-6", "-9", "-12" } },
        { 6.0f, { -5, 49, 103, 157 }, { "0", "-2", "-4", "-6" } },
        { 18.0f, { -5, 49, 103, 157 }, { "0", "-6", "-12", "-18" } },
        { 10.0f, { -5, 76, 157 }, { "0", "-6", "-12" } },
        { 0.0f, { -5 }, { "0" } },
        { -12.0f, { -5 }, { "0" } },
        { std::numeric_limits<float>::quiet_NaN(), { -5 }, { "0" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("range " + juce::String (c.range));

        // From another range, so that 12 is a change too.
        frame->setRange (1.0f);
        frame->setRange (c.range);
        // NaN never equals itself, so that case needs its own test.
        EXPECT_TRUE (juce::exactlyEqual (visualiser.getRange(), c.range) || (std::isnan (c.range) && std::isnan (visualiser.getRange())));

        RecordingGraphicsContext context;
        juce::Graphics g (context);
        // Read before painting, so the expected glyphs use the font that the context starts with.
        const auto font = g.getCurrentFont();
        frame->paint (g);

        expectLabels (context, font, c);

        // Behind the history, drawn last: the darkened meter area.
        ASSERT_FALSE (context.operations.empty());
        const auto& meter = context.operations.back();
        EXPECT_EQ (meter.kind, Kind::fillRect);
        EXPECT_EQ (meter.rect, juce::Rectangle<float> (25, 10, 360, 162));
        EXPECT_EQ (meter.colour().getARGB(), 0x40000000u);
    }
}

TEST_F (DbScaleFrame, AHugeStoredRangeDrawsNoMoreLabelsThanFit)
{
    const struct
    {
        float range;
        size_t labelsBelowZero;
    } cases[] = {
        { 1.0e9f, 0 }, // every line would round onto the 0 line
        { std::numeric_limits<float>::max(), 0 },
        { std::numeric_limits<float>::infinity(), 0 },
        { 1500.0f, 162 }, // 250 divisions of 1 px: one label per pixel row of the meter
        { 600.0f, 100 }, // 100 divisions of 2 px: all of them
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.range);
        frame->setRange (c.range);

        RecordingGraphicsContext context;
        juce::Graphics g (context);
        frame->paint (g);

        // Two columns, each with the 0 label plus those below it: for range 1500 that is 2 * (1 +
        // 162) = 326 glyph runs.
        EXPECT_EQ (context.ofKind (Kind::drawGlyphs).size(), 2 * (1 + c.labelsBelowZero));
    }
}

TEST_F (DbScaleFrame, RangeMenuListsTheFourRangesWithNoneTicked)
{
    // The IDs are the results that the menu callback turns into ranges, so list and callback must
    // agree.
    const std::vector<std::pair<int, juce::String>> expected { { 1, "-30 dB" }, { 2, "-24 dB" }, { 3, "-12 dB" }, { 4, "-6 dB" } };

    // The current range is not marked, whichever it is.
    for (const auto range : { 12.0f, 6.0f, 18.0f })
    {
        SCOPED_TRACE (range);
        frame->setRange (range);

        const auto menu = frame->createRangeMenu();
        std::vector<std::pair<int, juce::String>> items;

        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();
            SCOPED_TRACE (item.text);
            items.emplace_back (item.itemID, item.text);
            EXPECT_TRUE (item.isEnabled);
            EXPECT_FALSE (item.isTicked);
            EXPECT_FALSE (item.isSeparator || item.isSectionHeader);
            EXPECT_EQ (item.subMenu, nullptr);
        }

        EXPECT_EQ (items, expected);
    }
}

TEST_F (DbScaleFrame, MenuCallbackChoosesTheRangeAndAlwaysRepaints)
{
    const struct
    {
        int result;
        // JUCE reports 0 when a menu is dismissed without a choice. That and unknown IDs must keep
        // 18, a range no menu item offers.
        float range;
    } cases[] = { { 1, 30.0f }, { 2, 24.0f }, { 3, 12.0f }, { 4, 6.0f }, { 0, 18.0f }, { 5, 18.0f }, { -1, 18.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("menu result " + juce::String (c.result));
        frame->setRange (18.0f);
        repaints = 0;

        frame->createMenuCallback() (c.result);

        EXPECT_EQ (frame->getRange(), c.range);
        EXPECT_EQ (visualiser.getRange(), c.range);
        // At least one, not exactly one, because a changed range may repaint in addition to the
        // callback itself. For the results that keep 18, the repaint can come only from the
        // callback.
        EXPECT_GE (repaints, 1);
    }
}

TEST_F (DbScaleFrame, MenuCallbackAfterTheFrameIsGoneTouchesNothing)
{
    auto callback = frame->createMenuCallback();
    destroyFrame();

    // Result 1 would set 30 if the callback still acted, so the unchanged 12 below shows that it
    // did nothing.
    callback (1);
    callback (0);
    EXPECT_EQ (visualiser.getRange(), 12.0f);
}

TEST_F (DbScaleFrame, OnlyARightClickOpensTheRangeMenu)
{
    if (! hasDisplay())
        GTEST_SKIP() << "needs a display";

    const juce::Point<float> overTheHistory (200.0f, 90.0f);
    const struct
    {
        juce::ModifierKeys mods;
        bool opensMenu;
    } cases[] = {
        { juce::ModifierKeys::leftButtonModifier, false },
        { juce::ModifierKeys::middleButtonModifier, false },
        { juce::ModifierKeys::rightButtonModifier, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.mods.getRawFlags());
        frame->mouseDown (clickWith (c.mods, overTheHistory));
        // The return value tells whether a menu was open, and the call also closes it, so the next
        // case starts without one.
        EXPECT_EQ (juce::PopupMenu::dismissAllActiveMenus(), c.opensMenu);
        // Delivers the dismissed menu's result now, before the range is checked and before the
        // next click.
        deliverPendingMessages();
        EXPECT_EQ (frame->getRange(), 12.0f);
    }
}

TEST_F (DbScaleFrame, DismissingTheMenuKeepsTheRangeAndRepaints)
{
    if (! hasDisplay())
        GTEST_SKIP() << "needs a display";

    frame->setRange (24.0f);
    frame->mouseDown (clickWith (juce::ModifierKeys::rightButtonModifier, { 10.0f, 10.0f }));
    // Reset after the click, so only repaints caused by the dismissal count.
    repaints = 0;

    ASSERT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
    deliverPendingMessages();

    EXPECT_EQ (frame->getRange(), 24.0f);
    EXPECT_GE (repaints, 1);
}

TEST_F (DbScaleFrame, AMenuDismissedAfterTheFrameIsGoneIsHarmless)
{
    if (! hasDisplay())
        GTEST_SKIP() << "needs a display";

    // As when the editor closes while its menu is open: the result arrives later.
    frame->mouseDown (clickWith (juce::ModifierKeys::rightButtonModifier, { 10.0f, 10.0f }));
    destroyFrame();

    // Also shows that the open menu outlives the frame, so its result really is delivered to a
    // callback whose frame is gone.
    ASSERT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
    deliverPendingMessages();
    EXPECT_EQ (visualiser.getRange(), 12.0f);
}
