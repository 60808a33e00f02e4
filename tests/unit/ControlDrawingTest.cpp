/*
 * Checks what KelLookAndFeel draws for buttons, tick boxes, text editor outlines, the corner
 * resizer and tabs, without comparing pixels. A test sets up a component, calls a drawing method
 * with a Graphics on a RecordingGraphicsContext, then inspects the recorded operations: kind,
 * colour, path and stroke, in drawing order. Text is compared with a second recording made by a
 * plain JUCE call. Cases that need keyboard focus or an alert window put real windows on the
 * desktop and are skipped without a display.
 */
#include <gtest/gtest.h>

#include "HostLikeXErrorHandler.h"
#include "KelLookAndFeel.h"
#include "RecordingGraphicsContext.h"

#include <optional>
#include <vector>

using Kind = RecordingGraphicsContext::Kind;
using Operation = RecordingGraphicsContext::Operation;

namespace {
// Expected for an editor that has the focus and can be edited; a read-only one keeps midColour
// even when focused.
const juce::Colour focusedOutline { 0xff9e9e9e };

// Compares each side with a tolerance, since path bounds come out of float arithmetic.
void expectNear (juce::Rectangle<float> actual, juce::Rectangle<float> expected, float tolerance = 1.0e-3f)
{
    EXPECT_NEAR (actual.getX(), expected.getX(), tolerance);
    EXPECT_NEAR (actual.getY(), expected.getY(), tolerance);
    EXPECT_NEAR (actual.getWidth(), expected.getWidth(), tolerance);
    EXPECT_NEAR (actual.getHeight(), expected.getHeight(), tolerance);
}

// The error handler goes in before the Desktop is asked for its displays. When it reports failure,
// the && skips that question and the tests that need a window are skipped.
bool haveDisplay()
{
    return installHostLikeXErrorHandler() && juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}

// Puts a component on the desktop and gives it the keyboard focus (needs a display).
struct FocusedOnDesktop
{
    explicit FocusedOnDesktop (juce::Component& c)
    {
        window.setBounds (0, 0, 200, 100);
        window.addAndMakeVisible (c);
        window.addToDesktop (0);
        window.setVisible (true);
        c.setWantsKeyboardFocus (true);

        // This has to come last: JUCE gives the focus only to a component that is showing and
        // wants it, so the window must be on the desktop and visible by now.
        c.grabKeyboardFocus();
    }

    // A parent does not own its children, so the component passed in must outlive this object; on
    // destruction the window merely lets go of it.
    juce::Component window;
};

//==============================================================================
struct ButtonBackgroundCase
{
    const char* name;
    bool left, right, top;
    bool highlighted, down, enabled;
    // Expected results from here on: which sides have square corners, the outline's thickness and
    // the fill colour.
    bool squareLeft, squareRight;
    float outline;
    juce::Colour fill;
};

// Joining a button on the left or right squares that side's corners and doubles the outline from
// 0.5 to 1; a join on top changes nothing. The colour starts from a background at 0.9 of its
// saturation, then a pressed button contrasts by 0.2, a highlighted one by 0.05, and a disabled
// one fades to half alpha.
TEST (ButtonDrawing, BackgroundCornersOutlineAndColour)
{
    const juce::Colour background { 0xff3080c0 };
    const auto plain = background.withMultipliedSaturation (0.9f);

    const std::vector<ButtonBackgroundCase> cases {
        { "Plain", false, false, false, false, false, true, false, false, 0.5f, plain },
        { "ConnectedOnLeft", true, false, false, false, false, true, true, false, 1.0f, plain },
        { "ConnectedOnRight", false, true, false, false, false, true, false, true, 1.0f, plain },
        { "ConnectedOnBothSides", true, true, false, false, false, true, true, true, 1.0f, plain },
        { "ConnectedOnTopIsIgnored", false, false, true, false, false, true, false, false, 0.5f, plain },
        { "Highlighted", false, false, false, true, false, true, false, false, 0.5f, plain.contrasting (0.05f) },
        { "DownWinsOverHighlighted", false, false, false, true, true, true, false, false, 0.5f, plain.contrasting (0.2f) },
        { "Disabled", false, false, false, false, false, false, false, false, 0.5f, plain.withMultipliedAlpha (0.5f) },
    };

    // Declared before the buttons that refer to it, so that it outlives them; JUCE requires a
    // LookAndFeel to stay alive while a component uses it.
    KelLookAndFeel lookAndFeel;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::TextButton button;
        button.setSize (60, 20);
        button.setEnabled (c.enabled);
        button.setConnectedEdges ((c.left ? juce::Button::ConnectedOnLeft : 0) | (c.right ? juce::Button::ConnectedOnRight : 0) | (c.top ? juce::Button::ConnectedOnTop : 0));
        button.setLookAndFeel (&lookAndFeel);

        RecordingGraphicsContext context;
        {
            juce::Graphics g (context);
            lookAndFeel.drawButtonBackground (g, button, background, c.highlighted, c.down);
        }

        // Fatal, since the next lines index both entries. The order matters as well: the outline
        // has to be drawn over the fill.
        ASSERT_EQ (context.operations.size(), 2u);
        const auto& fill = context.operations[0];
        const auto& outline = context.operations[1];

        EXPECT_EQ (fill.kind, Kind::fillPath);
        EXPECT_EQ (fill.colour(), c.fill);
        // The 60 x 20 button is inset by half a pixel on each side, so the path runs from 0.5 to
        // 59.5 across and from 0.5 to 19.5 down. The corner points probed below lie half a pixel
        // inside those edges.
        expectNear (fill.path.getBounds(), { 0.5f, 0.5f, 59.0f, 19.0f });

        // Corners of radius 8 leave (1, 1) outside; a square corner covers it.
        EXPECT_EQ (fill.path.contains (1.0f, 1.0f), c.squareLeft);
        EXPECT_EQ (fill.path.contains (1.0f, 19.0f), c.squareLeft);
        EXPECT_EQ (fill.path.contains (59.0f, 1.0f), c.squareRight);
        EXPECT_EQ (fill.path.contains (59.0f, 19.0f), c.squareRight);

        EXPECT_EQ (outline.kind, Kind::strokePath);
        EXPECT_EQ (outline.colour(), midColour);
        EXPECT_TRUE (outline.path == fill.path);
        // Compares joint and end styles too, not only the thickness.
        EXPECT_TRUE (outline.stroke == juce::PathStrokeType (c.outline));
    }
}

TEST (ButtonDrawing, FocusSaturatesTheBackground)
{
    KelLookAndFeel lookAndFeel;
    juce::TextButton button;
    button.setSize (60, 20);
    if (! haveDisplay())
        GTEST_SKIP() << "needs a display";

    FocusedOnDesktop focus (button);
    // Stops here if the desktop did not grant the focus; otherwise the colour check would fail for
    // a reason that has nothing to do with drawing.
    ASSERT_TRUE (button.hasKeyboardFocus (true));

    const juce::Colour background { 0xff3080c0 };
    RecordingGraphicsContext context;
    {
        juce::Graphics g (context);
        lookAndFeel.drawButtonBackground (g, button, background, false, false);
    }

    // Focus replaces the factor 0.9 of the unfocused button with 1.3, so the same background comes
    // out stronger than the original instead of paler.
    EXPECT_EQ (context.operations.at (0).colour(), background.withMultipliedSaturation (1.3f));
}

//==============================================================================
struct ButtonTextCase
{
    const char* name;
    int width;
    bool fullTextWidth, connectedOnLeft, toggled, enabled;
    // Empty when the indents leave no width and no text may be drawn.
    std::optional<juce::Rectangle<int>> textArea;
    juce::Colour colour;
};

// The area is what the indents leave of the button: 60 - 7 - 7 = 46 wide normally, 60 - 4 - 7 = 49
// when joined on the left, where the indent shrinks to 4, and 60 - 2 - 2 = 56 at full text width.
// A button 4 wide with 2 on each side has 0 left, so nothing is drawn.
TEST (ButtonDrawing, TextIndentsAndColour)
{
    const juce::String text ("Threshold and knee");
    const auto red = juce::Colours::red;
    const auto green = juce::Colours::green;

    // 20 high: vertical indent min (4, 6) = 4; a 12-pixel font gives side indents of min (7, 2 + 10 / 2).
    const std::vector<ButtonTextCase> cases {
        { "FullTextWidth", 60, true, false, false, true, juce::Rectangle<int> (2, 4, 56, 12), red },
        { "Indented", 60, false, false, false, true, juce::Rectangle<int> (7, 4, 46, 12), red },
        { "ConnectedOnLeft", 60, false, true, false, true, juce::Rectangle<int> (4, 4, 49, 12), red },
        { "ToggledOn", 60, false, false, true, true, juce::Rectangle<int> (7, 4, 46, 12), green },
        { "DisabledFades", 60, false, false, false, false, juce::Rectangle<int> (7, 4, 46, 12), red.withMultipliedAlpha (0.5f) },
        { "TooNarrow", 6, false, false, false, true, std::nullopt, red },
        { "TooNarrowForFullWidth", 4, true, false, false, true, std::nullopt, red },
    };

    KelLookAndFeel lookAndFeel;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::TextButton button (text);
        button.setSize (c.width, 20);
        button.setColour (juce::TextButton::textColourOffId, red);
        button.setColour (juce::TextButton::textColourOnId, green);
        button.setToggleState (c.toggled, juce::dontSendNotification);
        button.setEnabled (c.enabled);
        button.setConnectedEdges (c.connectedOnLeft ? juce::Button::ConnectedOnLeft : 0);
        // The value is false on purpose: the presence of the property alone selects the narrow
        // indents.
        if (c.fullTextWidth)
            button.getProperties().set ("fullTextWidth", false);

        RecordingGraphicsContext context;
        {
            juce::Graphics g (context);
            lookAndFeel.drawButtonText (g, button, false, false);
        }

        const auto glyphs = context.ofKind (Kind::drawGlyphs);

        if (! c.textArea.has_value())
        {
            // An early continue, because there is no area from which to make a reference drawing.
            EXPECT_TRUE (glyphs.empty());
            continue;
        }

        const auto font = lookAndFeel.getTextButtonFont (button, 20);
        ASSERT_FLOAT_EQ (font.getHeight(), 12.0f);

        // Drawing the same text into the expected area with JUCE itself gives the glyphs and
        // positions to compare with, so the test does not depend on which font is installed.
        RecordingGraphicsContext expected;
        {
            juce::Graphics g (expected);
            g.setFont (font);
            g.drawFittedText (text, *c.textArea, juce::Justification::centred, 2, 0.0f);
        }

        const auto wanted = expected.ofKind (Kind::drawGlyphs);
        ASSERT_EQ (glyphs.size(), wanted.size());
        // Two empty lists would have equal sizes and let the loop below pass without checking
        // anything.
        ASSERT_FALSE (glyphs.empty());

        for (size_t i = 0; i < glyphs.size(); ++i)
        {
            EXPECT_EQ (glyphs[i].glyphs, wanted[i].glyphs);
            EXPECT_EQ (glyphs[i].positions, wanted[i].positions);
            EXPECT_TRUE (glyphs[i].transform == wanted[i].transform);
            // Checked against the case and not the reference, which was drawn in the default
            // colour.
            EXPECT_EQ (glyphs[i].colour(), c.colour);
        }
    }
}

//==============================================================================
TEST (TickBoxDrawing, UntickedIsAWhiteFrameTickedIsAShadedSquare)
{
    KelLookAndFeel lookAndFeel;
    juce::ToggleButton toggle;
    // Colours that the toggle does not set itself are looked up in its look and feel, so the tick
    // colour comes from this one and not from JUCE's default.
    toggle.setLookAndFeel (&lookAndFeel);
    const juce::Rectangle<float> box (4.0f, 3.0f, 16.0f, 16.0f);

    auto draw = [&] (bool ticked, bool enabled) {
        RecordingGraphicsContext context;
        juce::Graphics g (context);
        lookAndFeel.drawTickBox (g, toggle, box.getX(), box.getY(), box.getWidth(), box.getHeight(), ticked, enabled, false, false);
        // Returns a copy, which is needed because the context ends with the lambda.
        return context.operations;
    };

    juce::Path frame;
    frame.addRoundedRectangle (box, 4.0f);

    // Both passes expect the same drawing: the enabled flag does not alter a tick box.
    for (auto enabled : { true, false })
    {
        SCOPED_TRACE (enabled ? "enabled" : "disabled");
        const auto unticked = draw (false, enabled);
        ASSERT_EQ (unticked.size(), 1u);
        EXPECT_EQ (unticked[0].kind, Kind::strokePath);
        EXPECT_EQ (unticked[0].colour(), juce::Colours::white);
        EXPECT_TRUE (unticked[0].path == frame);
        EXPECT_EQ (unticked[0].stroke.getStrokeThickness(), 1.0f);

        const auto ticked = draw (true, enabled);
        // A ticked box draws the white frame first, then the accent outline, the accent fill and
        // the shading on top, so the later operations cover the earlier ones.
        ASSERT_EQ (ticked.size(), 4u);
        EXPECT_EQ (ticked[0].colour(), juce::Colours::white);
        EXPECT_EQ (ticked[1].kind, Kind::strokePath);
        EXPECT_EQ (ticked[1].colour(), accentColour);
        EXPECT_EQ (ticked[2].kind, Kind::fillPath);
        EXPECT_EQ (ticked[2].colour(), accentColour);
        EXPECT_TRUE (ticked[2].path == frame);

        // Lighter in the middle; the outer point's y is the component's top, not the box centre's.
        ASSERT_EQ (ticked[3].kind, Kind::fillPath);
        EXPECT_TRUE (ticked[3].path == frame);
        ASSERT_TRUE (ticked[3].fill.isGradient());
        const auto& gradient = *ticked[3].fill.gradient;
        EXPECT_TRUE (gradient.isRadial);
        // The centre of the box, (4 + 16 / 2, 3 + 16 / 2). The outer point takes its x from the
        // box's right edge, 4 + 16 = 20.
        EXPECT_EQ (gradient.point1, juce::Point<float> (12.0f, 11.0f));
        EXPECT_EQ (gradient.point2, juce::Point<float> (20.0f, 0.0f));
        EXPECT_EQ (gradient.getColourAtPosition (0.0), juce::Colour (0xffe3e3e3));
        EXPECT_EQ (gradient.getColourAtPosition (1.0), accentColour);
    }

    // A colour set on the toggle itself takes precedence over the look and feel's accent colour.
    toggle.setColour (juce::ToggleButton::tickColourId, juce::Colours::red);
    EXPECT_EQ (draw (true, true).at (2).colour(), juce::Colours::red);
}

//==============================================================================
struct OutlineCase
{
    const char* name;
    int width, height;
    bool inAlertWindow, enabled, focused, readOnly;
    // Empty when no outline may be drawn; the colour is then unused.
    std::optional<float> cornerSize;
    juce::Colour colour;
};

class TextEditorOutline : public testing::TestWithParam<OutlineCase>
{
};

TEST_P (TextEditorOutline, CornerAndColour)
{
    const auto& c = GetParam();

    // Focus and alert windows need windows on the desktop; the other cases run anywhere.
    if ((c.focused || c.inAlertWindow) && ! haveDisplay())
        GTEST_SKIP() << "a focused editor and an alert window need a display";

    KelLookAndFeel lookAndFeel;
    juce::TextEditor editor;
    editor.setLookAndFeel (&lookAndFeel);
    editor.setSize (c.width, c.height);
    editor.setEnabled (c.enabled);
    editor.setReadOnly (c.readOnly);

    // Declared after the editor, so these parents are destroyed first and release a child that
    // still exists. They stay null in cases that need no window, which is why those also run
    // without a display.
    std::unique_ptr<juce::AlertWindow> alert;
    std::unique_ptr<FocusedOnDesktop> focus;

    if (c.inAlertWindow)
    {
        alert = std::make_unique<juce::AlertWindow> ("Title", "Message", juce::MessageBoxIconType::NoIcon);
        // Made a direct child of the alert window, the situation in which the editor's outline is
        // left out.
        alert->addAndMakeVisible (editor);
    }

    if (c.focused)
    {
        focus = std::make_unique<FocusedOnDesktop> (editor);
        ASSERT_TRUE (editor.hasKeyboardFocus (true));
    }

    RecordingGraphicsContext context;
    {
        juce::Graphics g (context);
        lookAndFeel.drawTextEditorOutline (g, c.width, c.height, editor);
    }

    if (! c.cornerSize.has_value())
    {
        EXPECT_TRUE (context.operations.empty());
        return;
    }

    ASSERT_EQ (context.operations.size(), 1u);
    const auto& outline = context.operations[0];
    juce::Path expected;
    // The outline follows the full component bounds, without an inset.
    expected.addRoundedRectangle (juce::Rectangle<float> ((float) c.width, (float) c.height), *c.cornerSize);
    EXPECT_EQ (outline.kind, Kind::strokePath);
    EXPECT_TRUE (outline.path == expected);
    EXPECT_EQ (outline.stroke.getStrokeThickness(), 0.5f);
    EXPECT_EQ (outline.colour(), c.colour);
}

// The corner radius is 8 for the 75 x 20 editor but 5 for the 12 x 10 one, where 8 would exceed
// half the height. Focus changes the colour only while the editor can be edited. The case names
// become part of the test names, so they must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P (TextEditorDrawing,
                          TextEditorOutline,
                          testing::Values (OutlineCase { "SliderTextBox", 75, 20, false, true, false, false, 8.0f, midColour },
                                           OutlineCase { "Small", 12, 10, false, true, false, false, 5.0f, midColour },
                                           OutlineCase { "Focused", 75, 20, false, true, true, false, 8.0f, focusedOutline },
                                           OutlineCase { "FocusedReadOnly", 75, 20, false, true, true, true, 8.0f, midColour },
                                           OutlineCase { "Disabled", 75, 20, false, false, false, false, std::nullopt, {} },
                                           OutlineCase { "InAlertWindow", 75, 20, true, true, false, false, std::nullopt, {} }),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

//==============================================================================
TEST (CornerResizerDrawing, FourPassesOnlyUnderTheMouse)
{
    KelLookAndFeel lookAndFeel;

    auto draw = [&] (bool over, bool dragging) {
        RecordingGraphicsContext context;
        juce::Graphics g (context);
        lookAndFeel.drawCornerResizer (g, 20, 20, over, dragging);
        return context.operations;
    };

    EXPECT_TRUE (draw (false, false).empty());
    EXPECT_TRUE (draw (false, true).empty()) << "dragging outside the resizer shows nothing";

    const auto lines = draw (true, false);
    // Four passes of two lines each, a light one followed by its dark partner, hence the indices 2
    // * pass and 2 * pass + 1 below.
    ASSERT_EQ (lines.size(), 8u);

    // With w = h = 20 and t = 1.5, the lines run from (20 i, 21) to (21, 20 i), the dark ones t further in.
    const float passes[] = { 0.0f, 0.3f, 0.6f, 0.9f };

    for (size_t pass = 0; pass < 4; ++pass)
    {
        SCOPED_TRACE ("pass " + std::to_string (pass));
        const auto& light = lines[2 * pass];
        const auto& dark = lines[2 * pass + 1];
        EXPECT_EQ (light.colour(), juce::Colours::lightgrey);
        EXPECT_EQ (dark.colour(), juce::Colours::darkgrey);

        // The midpoint of a line from (20 i, 21) to (21, 20 i) has equal x and y. For i = 0.3 that
        // is (6 + 21) / 2 = 13.5.
        const auto lightCentre = (20.0f * passes[pass] + 21.0f) / 2.0f;
        EXPECT_NEAR (light.path.getBounds().getCentreX(), lightCentre, 1.0e-3f);
        EXPECT_NEAR (light.path.getBounds().getCentreY(), lightCentre, 1.0e-3f);
        // Moving only one end's x by 1.5 shifts the midpoint by half of that: 14.25 for i = 0.3.
        EXPECT_NEAR (dark.path.getBounds().getCentreX(), lightCentre + 0.75f, 1.0e-3f);
    }
}

//==============================================================================
TEST (TabDrawing, BestWidthSharesTheBar)
{
    // The width is the bar's width divided by the number of tabs, rounded down: 300 / 4 = 75 and
    // 300 / 7 = 42.9, which gives 42. A vertical bar is divided in the same way, although its tabs
    // are stacked along its height.
    KelLookAndFeel lookAndFeel;

    struct Case
    {
        const char* name;
        juce::TabbedButtonBar::Orientation orientation;
        int tabs;
        int expected;
    };

    for (const auto& c : { Case { "FourTabs", juce::TabbedButtonBar::TabsAtTop, 4, 75 },
                           Case { "SevenTabsTruncate", juce::TabbedButtonBar::TabsAtTop, 7, 42 },
                           Case { "VerticalBarStillUsesWidth", juce::TabbedButtonBar::TabsAtLeft, 4, 75 } })
    {
        SCOPED_TRACE (c.name);
        juce::TabbedButtonBar bar (c.orientation);
        bar.setBounds (0, 0, 300, 30);
        for (int i = 0; i < c.tabs; ++i)
            bar.addTab ("Tab " + juce::String (i), juce::Colours::grey, -1);

        EXPECT_EQ (lookAndFeel.getTabButtonBestWidth (*bar.getTabButton (0), 30), c.expected);
    }

    juce::TabbedButtonBar emptyBar (juce::TabbedButtonBar::TabsAtTop);
    emptyBar.setBounds (0, 0, 300, 30);
    // Refers to emptyBar without being registered as one of its tabs. It is declared later and so
    // destroyed before the bar.
    juce::TabBarButton outside ("Loose", emptyBar);
    EXPECT_EQ (lookAndFeel.getTabButtonBestWidth (outside, 30), 50) << "outside a bar";

    // Adds the button as a plain child, not through addTab, so the bar still counts 0 tabs and
    // dividing by that number must be avoided.
    emptyBar.addAndMakeVisible (outside);
    EXPECT_EQ (lookAndFeel.getTabButtonBestWidth (outside, 30), 50) << "in a bar without tabs";
}

TEST (TabDrawing, ShapeIsACircleInTheActiveArea)
{
    KelLookAndFeel lookAndFeel;
    juce::TabbedButtonBar bar (juce::TabbedButtonBar::TabsAtTop);
    juce::TabBarButton button ("Tab", bar);
    button.setSize (100, 30);
    // The expected circle is derived from this area, so a default gap round the image would
    // invalidate the numbers below.
    ASSERT_EQ (button.getActiveArea(), juce::Rectangle<int> (0, 0, 100, 30));

    juce::Path shape;
    lookAndFeel.createTabButtonShape (button, shape, false, false);

    const juce::Point<float> centre (50.0f, 15.0f);
    constexpr float radius = 14.7f; // 0.49 x 30
    // The circle spans 29.4 in each direction, from 35.3 to 64.7 across and from 0.3 to 29.7 down:
    // the height limits it, not the width of 100.
    expectNear (shape.getBounds(), { centre.x - radius, centre.y - radius, 2 * radius, 2 * radius }, 0.01f);

    bool closed = false;
    // For move and line elements x1 and y1 are the end point, which must lie on the circle; for a
    // curve they would be a control point off it. The closing element has no point of its own and
    // is only noted.
    for (juce::Path::Iterator it (shape); it.next();)
    {
        if (it.elementType == juce::Path::Iterator::closePath)
            closed = true;
        else
            EXPECT_NEAR (juce::Point<float> (it.x1, it.y1).getDistanceFrom (centre), radius, 1.0e-3f);
    }
    EXPECT_TRUE (closed);
}

// Leaves room round the tab's image, so that the active area no longer starts at (0, 0).
struct PaddedTabsLookAndFeel : public KelLookAndFeel
{
    int getTabButtonSpaceAroundImage() override { return 5; }
};

TEST (TabDrawing, TabButtonFillsTheMovedCircleWithoutShadow)
{
    PaddedTabsLookAndFeel lookAndFeel;
    juce::TabbedButtonBar bar (juce::TabbedButtonBar::TabsAtTop);
    // Set on the bar so that its tab buttons inherit it. getActiveArea asks the button's own look
    // and feel for the gap, so calling the drawing method on this object would not be enough.
    bar.setLookAndFeel (&lookAndFeel);
    bar.setBounds (0, 0, 200, 40);
    bar.addTab ("Front", juce::Colours::darkblue, -1);
    bar.addTab ("Back", juce::Colours::darkblue, -1);
    bar.setCurrentTabIndex (0);

    for (int index : { 0, 1 })
    {
        SCOPED_TRACE (index == 0 ? "front" : "back");
        auto& button = *bar.getTabButton (index);
        const auto active = button.getActiveArea().toFloat();
        // Guards the purpose of the test: with an area starting at (0, 0), a circle placed without
        // regard to the area's position would pass too.
        ASSERT_EQ (active.getPosition(), juce::Point<float> (5.0f, 5.0f));

        RecordingGraphicsContext context;
        {
            juce::Graphics g (context);
            lookAndFeel.drawTabButton (button, g, false, false);
        }

        // JUCE does not clip such a component to its bounds, so the drawing itself has to stay
        // inside them.
        EXPECT_TRUE (button.isPaintingUnclipped());
        EXPECT_TRUE (context.ofKind (Kind::fillRect).empty()) << "no drop shadow";
        EXPECT_TRUE (context.ofKind (Kind::drawImage).empty()) << "no drop shadow";

        const auto fills = context.ofKind (Kind::fillPath);
        const auto strokes = context.ofKind (Kind::strokePath);
        ASSERT_EQ (fills.size(), 1u);
        ASSERT_EQ (strokes.size(), 1u);
        EXPECT_NEAR (fills[0].path.getBounds().getCentreX(), active.getCentreX(), 0.01f);
        EXPECT_NEAR (fills[0].path.getBounds().getCentreY(), active.getCentreY(), 0.01f);
        EXPECT_TRUE (strokes[0].path == fills[0].path);

        const auto isFront = index == 0;
        // The back tab still gets a stroke, with alpha 0: it is recorded as an operation but
        // leaves nothing visible. That is why exactly one stroke is expected for both tabs.
        EXPECT_EQ (strokes[0].colour(), isFront ? accentColour : baseColour.withAlpha (0.0f));
        EXPECT_EQ (strokes[0].stroke.getStrokeThickness(), isFront ? 1.0f : 0.5f);
        EXPECT_FALSE (context.ofKind (Kind::drawGlyphs).empty()) << "the tab's name";
    }

    RecordingGraphicsContext behind;
    {
        juce::Graphics g (behind);
        lookAndFeel.drawTabAreaBehindFrontButton (bar, g, 200, 40);
    }
    // The area behind the front tab stays empty, so no line or shadow separates the tabs from the
    // content.
    EXPECT_TRUE (behind.operations.empty());
}
} // namespace
