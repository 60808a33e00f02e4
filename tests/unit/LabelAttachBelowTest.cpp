/*
 * Checks that a Label_attachBelow keeps itself 5 px under the component it is attached to, taking
 * that component's x and width and its own font height, rounded. The fixture puts control and
 * label in one parent; each test then attaches or not, changes something and reads the label's
 * bounds.
 */
#include <gtest/gtest.h>

#include "Label_attachBelow.h"

namespace {
class LabelAttachBelow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        parent.setSize (600, 400);
        parent.addAndMakeVisible (control);
        parent.addAndMakeVisible (label);
        control.setBounds (10, 10, 80, 162);
        label.setText ("In Gain", juce::dontSendNotification);
        label.setFont (juce::Font (juce::FontOptions (15.0f)));
    }

    // Declared first and so destroyed last: label and control go while their parent still exists.
    juce::Component parent;
    juce::Component control;
    Label_attachBelow label;
};
} // namespace

TEST_F (LabelAttachBelow, SitsFivePixelsBelowTheControlOnEitherSideFlag)
{
    for (const auto onLeft : { false, true })
    {
        SCOPED_TRACE (onLeft ? "left-of flag" : "above flag");
        // Moves the label away, so the expected bounds can come only from attaching.
        label.setBounds (300, 300, 10, 10);

        label.attachToComponent (&control, onLeft);
        // The control ends at 10 + 162 = 172, plus the gap of 5 gives 177; the height is the 15 px
        // font.
        EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (10, 177, 80, 15));
        EXPECT_EQ (label.getAttachedComponent(), &control);

        label.attachToComponent (nullptr, false);
    }
}

TEST_F (LabelAttachBelow, FollowsTheControlAndTheFontHeight)
{
    label.attachToComponent (&control, false);

    struct Step
    {
        const char* what;
        juce::Rectangle<int> controlBounds;
        float fontHeight;
        juce::Rectangle<int> expected;
    };

    // A half rounds to the even neighbour: 14.5 gives 14.
    const Step steps[] {
        { "moved", { 40, 60, 80, 162 }, 15.0f, { 40, 227, 80, 15 } },
        { "wider", { 40, 60, 120, 162 }, 15.0f, { 40, 227, 120, 15 } },
        { "narrower and shorter", { 40, 60, 50, 100 }, 15.0f, { 40, 165, 50, 15 } },
        { "half-pixel font", { 0, 0, 80, 162 }, 14.5f, { 0, 167, 80, 14 } },
        { "larger font", { 5, 5, 80, 162 }, 20.4f, { 5, 172, 80, 20 } },
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);
        // The font goes first because each step also changes the control's bounds, which then
        // places the label with the new height.
        label.setFont (juce::Font (juce::FontOptions (step.fontHeight)));
        control.setBounds (step.controlBounds);
        EXPECT_EQ (label.getBounds(), step.expected);
    }

    // A text change while attached places the label again.
    label.setBounds (300, 300, 10, 10);
    // The text has to differ from the current one, as setting an equal text does nothing.
    label.setText ("Out Gain", juce::dontSendNotification);
    EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (5, 172, 80, 20));
}

TEST_F (LabelAttachBelow, ALabelNeverAttachedKeepsTheBoundsItIsGiven)
{
    label.setBounds (10, 172, 80, 20);

    control.setBounds (200, 50, 120, 40);
    parent.setSize (590, 365);
    label.setText ("Out Gain", juce::dontSendNotification);

    EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (10, 172, 80, 20));
}
