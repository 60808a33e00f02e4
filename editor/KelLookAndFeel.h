#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The palette, shared by the look-and-feel and the editor's paint.
inline const juce::Colour baseColour { 0xff424242 };
inline const juce::Colour midColour = baseColour.brighter (0.4f);
inline const juce::Colour lightColour = midColour.brighter (4.0f);
inline const juce::Colour accentColour { 0xffcbcbcb };

/** Brevak's visual style: palette, colour table, fonts, panel shadow, title block
    and the drawing of sliders, buttons and the other framework controls.
*/
class KelLookAndFeel : public juce::LookAndFeel_V4
{
public:
    KelLookAndFeel();
    ~KelLookAndFeel() override;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawTickBox (juce::Graphics&, juce::Component&, float x, float y, float w, float h, bool ticked, bool isEnabled, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

    void drawCornerResizer (juce::Graphics&, int w, int h, bool isMouseOver, bool isMouseDragging) override;

    int getTabButtonBestWidth (juce::TabBarButton&, int tabDepth) override;
    void drawTabButton (juce::TabBarButton&, juce::Graphics&, bool isMouseOver, bool isMouseDown) override;
    void drawTabAreaBehindFrontButton (juce::TabbedButtonBar&, juce::Graphics&, int w, int h) override;
    void createTabButtonShape (juce::TabBarButton&, juce::Path&, bool isMouseOver, bool isMouseDown) override;
    void fillTabButtonShape (juce::TabBarButton&, juce::Graphics&, const juce::Path&, bool isMouseOver, bool isMouseDown) override;

    /** Draws only the shadow of a rounded panel; the caller fills the panel over it. */
    void drawPanelShadow (juce::Graphics&, juce::Rectangle<int> bounds, float cornerSize);

    /** Everything that drawPanelShadow can draw into for a panel of these bounds. */
    juce::Rectangle<int> getPanelShadowArea (juce::Rectangle<int> bounds) const;

    /** Version, maker's name and title along the bottom of the area. */
    void drawTitleBlock (juce::Graphics&, juce::Rectangle<int> area, juce::String title);

    static constexpr float titleFontHeight = 36.0f;
    static constexpr float labelFontHeight = 15.0f;
    static constexpr int panelShadowRadius = 15;
    static constexpr int panelShadowOffsetY = 5;

    /** The embedded regular face; null if the framework could not make it, in which
        case titleFont is the default sans-serif font. */
    juce::Typeface::Ptr regularTypeface;
    juce::Typeface::Ptr currentTypeface;
    juce::Font titleFont { juce::FontOptions {} };
    juce::Font labelFont { juce::FontOptions (labelFontHeight, juce::Font::bold) };
    int footerHeight = 40;
    juce::DropShadow panelShadow;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KelLookAndFeel)
};
