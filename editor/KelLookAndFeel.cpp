/*
 * Paints the plug-in's widgets: buttons, tick boxes, text editor outlines, linear and rotary
 * sliders, round tabs, panel shadows and the title block. The constructor fills the colour table,
 * the title font and the panel shadow once; the widget methods then mostly ask the component for
 * its colours at paint time, so a colour set on one component wins over the table. Named
 * properties on a component choose between designs of the same widget, such as a standard or a
 * ring-thumbed slider. Both slider methods take their track and thumb sizes from the same helpers,
 * and both replace a position that is not finite before deriving any geometry from it.
 */
#include "KelLookAndFeel.h"

#include <BinaryData.h>

// Sets the scheme entry first, then the single colours, then the font and the shadow that later
// paint calls read.
KelLookAndFeel::KelLookAndFeel()
{
    // Written in place: setColourScheme would derive every identifier from the scheme again.
    getCurrentColourScheme().setUIColour (ColourScheme::widgetBackground, juce::Colours::white.withAlpha (0.6f));

    // Alpha 0 hides whatever uses this colour: the slider text box's background, highlight and
    // outline, and the outlines of tab components and tabs not in front.
    const auto transparentBase = baseColour.withAlpha (0.0f);

    setColour (juce::Slider::thumbColourId, accentColour);
    setColour (juce::Slider::trackColourId, accentColour);
    setColour (juce::Slider::backgroundColourId, midColour);
    setColour (juce::Slider::rotarySliderFillColourId, juce::Colour (0xff8ed6f3));
    setColour (juce::Slider::rotarySliderOutlineColourId, midColour);
    setColour (juce::Slider::textBoxBackgroundColourId, transparentBase);
    setColour (juce::Slider::textBoxHighlightColourId, transparentBase);
    setColour (juce::Slider::textBoxOutlineColourId, transparentBase);
    setColour (juce::Slider::textBoxTextColourId, lightColour);
    setColour (juce::ComboBox::outlineColourId, midColour);
    setColour (juce::ComboBox::backgroundColourId, juce::Colours::transparentBlack);
    setColour (juce::ComboBox::buttonColourId, juce::Colours::black);
    setColour (juce::ComboBox::textColourId, lightColour);
    setColour (juce::TextButton::buttonOnColourId, baseColour.darker (0.2f));
    setColour (juce::TextButton::buttonColourId, baseColour);
    setColour (juce::TextButton::textColourOnId, lightColour);
    setColour (juce::TextButton::textColourOffId, lightColour);
    setColour (juce::TabbedComponent::outlineColourId, transparentBase);
    setColour (juce::TabbedButtonBar::tabOutlineColourId, transparentBase);
    setColour (juce::TabbedButtonBar::frontOutlineColourId, accentColour);
    setColour (juce::ResizableWindow::backgroundColourId, baseColour);
    setColour (juce::TextEditor::backgroundColourId, baseColour);
    setColour (juce::TextEditor::focusedOutlineColourId, midColour.brighter (0.4f));
    setColour (juce::TextEditor::outlineColourId, midColour);
    setColour (juce::TextEditor::highlightColourId, accentColour);
    setColour (juce::ToggleButton::tickColourId, accentColour);
    setColour (juce::PopupMenu::backgroundColourId, baseColour);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, baseColour.brighter (0.4f));
    setColour (juce::PopupMenu::textColourId, lightColour);
    setColour (juce::ToggleButton::tickDisabledColourId, juce::Colours::black);
    setColour (juce::ToggleButton::textColourId, lightColour);
    setColour (juce::Label::textColourId, lightColour);
    setColour (juce::ListBox::backgroundColourId, baseColour.darker (0.4f));

    // Makes the typeface from font data linked into the binary, so nothing has to be installed.
    // The result can be null, which the title font below allows for.
    regularTypeface = juce::Typeface::createSystemTypefaceFor (BinaryData::fontRegular_ttf, BinaryData::fontRegular_ttfSize);
    currentTypeface = regularTypeface;

    // Without the embedded face the title falls back to the default sans-serif font.
    titleFont = currentTypeface != nullptr ? juce::Font (juce::FontOptions (currentTypeface)) : juce::Font (juce::FontOptions {});
    // Set after the choice above, so that the embedded face and the fallback get the same height.
    titleFont.setHeight (titleFontHeight);

    // Both drawPanelShadow and getPanelShadowArea read this one object, so the painted shadow and
    // its reported area change together.
    panelShadow = juce::DropShadow (juce::Colours::black.withAlpha (0.3f), panelShadowRadius, { 0, panelShadowOffsetY });
}

KelLookAndFeel::~KelLookAndFeel() = default;

namespace {
// Default slider designs: a thin track and a ring-shaped thumb with some air around it.
constexpr float maxTrackWidth = 4.0f;
// A quarter of the slider's thickness, up to maxTrackWidth: 12 px gives a 3 px track, 16 px and
// more give 4 px.
constexpr float trackWidthPerThickness = 0.25f;
// Twice the widest track is 8 px, so this minimum decides the diameter for every track that
// sliderTrackWidth returns.
constexpr float minThumbDiameter = 10.0f;
// Added to the thumb's radius: tracks stop 5 + 4 = 9 px from the thumb's centre.
constexpr float thumbClearance = 4.0f;
constexpr float thumbRingThickness = 2.0f;
constexpr float disabledDarkening = 0.4f;

// Rotary sliders.
constexpr float rotaryMargin = 10.0f;
// Reached at a radius of 16 px; smaller knobs use half their radius.
constexpr float maxStandardArcWidth = 8.0f;
constexpr float standardThumbHighlight = 0.6f;
constexpr float standardThumbGradientLength = 8.0f; // pixels from the thumb centre to the plain colour
// An angle, so the tick grows with the knob: at a radius of 40 px it is 2 px long.
constexpr float endTickWidth = 0.05f; // radians

// Rounded shapes.
constexpr float buttonCornerSize = 8.0f;
constexpr float tickBoxCornerSize = 4.0f;
constexpr float textEditorMaxCornerSize = 8.0f;
constexpr float thinOutline = 0.5f;

// A little more than one turn, so that a circle drawn as an arc always closes.
constexpr float moreThanFullTurn = 6.4f;

// Tests for presence alone. A property that is set to false still counts as set; it has to be
// removed to switch the design back.
bool hasProperty (const juce::Component& c, const char* name)
{
    return c.getProperties().contains (name);
}

// Disabled sliders get darker rather than transparent, so nothing behind them shows through.
juce::Colour darkenedWhenDisabled (const juce::Component& c, juce::Colour colour)
{
    return c.isEnabled() ? colour : colour.darker (disabledDarkening);
}

// Thickness is measured across the track. A rotary slider does not count as horizontal, so its
// width is used.
float sliderTrackWidth (const juce::Slider& slider, int width, int height)
{
    const auto thickness = slider.isHorizontal() ? (float) height : (float) width;
    return juce::jmin (maxTrackWidth, trackWidthPerThickness * thickness);
}

float sliderThumbDiameter (float trackWidth)
{
    // Depends on the track width alone, so the thumb and the gap computed from it agree in linear
    // and rotary sliders.
    return juce::jmax (minThumbDiameter, 2.0f * trackWidth);
}

// A zero-length arc would still leave a dot behind with round caps, so it is skipped.
void strokeArc (juce::Graphics& g, juce::Point<float> centre, float radius, float fromAngle, float toAngle, const juce::PathStrokeType& stroke)
{
    // The radius is 0 when the rotary margins use up the whole area, as in a knob 20 px wide or
    // high.
    if (radius <= 0.0f || juce::exactlyEqual (fromAngle, toAngle))
        return;

    juce::Path arc;
    arc.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, fromAngle, toAngle, true);
    g.strokePath (arc, stroke);
}

void strokeLine (juce::Graphics& g, juce::Point<float> from, juce::Point<float> to, const juce::PathStrokeType& stroke)
{
    juce::Path line;
    line.startNewSubPath (from);
    line.lineTo (to);
    g.strokePath (line, stroke);
}

// A host can set a parameter to NaN, which its slider then shows. The processor runs
// on the parameter's default meanwhile, and the slider is drawn there too, rather
// than with coordinates the renderer cannot take. The default is the one that a
// double click returns to.
double defaultValueOf (const juce::Slider& slider)
{
    // The double-click value is set separately from the range and may lie outside it: a return
    // value of 0 on a range from 10 to 20 gives 10.
    return juce::jlimit (slider.getMinimum(), slider.getMaximum(), slider.getDoubleClickReturnValue());
}
} // namespace

void KelLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // Half a pixel in from each edge, so that a 1 px outline centred on this rectangle stays
    // inside the button.
    const auto bounds = button.getLocalBounds().toFloat().reduced (0.5f);

    // Focus saturates, a disabled button fades; pressing contrasts more than hovering.
    auto colour = backgroundColour.withMultipliedSaturation (button.hasKeyboardFocus (true) ? 1.3f : 0.9f)
                      .withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f);

    // Tested before hovering, because a button pressed with the mouse is normally highlighted too
    // and should get the stronger contrast.
    if (shouldDrawButtonAsDown)
        colour = colour.contrasting (0.2f);
    else if (shouldDrawButtonAsHighlighted)
        colour = colour.contrasting (0.05f);

    g.setColour (colour);

    // A side that touches a neighbouring button loses its rounding, so that a row of connected
    // buttons reads as one strip.
    const auto squareLeft = button.isConnectedOnLeft();
    const auto squareRight = button.isConnectedOnRight();

    if (squareLeft || squareRight)
    {
        juce::Path shape;
        // The four flags are top left, top right, bottom left and bottom right, which is why the
        // left and right conditions alternate.
        shape.addRoundedRectangle (bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight(), buttonCornerSize, buttonCornerSize, ! squareLeft, ! squareRight, ! squareLeft, ! squareRight);
        g.fillPath (shape);
        g.setColour (button.findColour (juce::ComboBox::outlineColourId));
        g.strokePath (shape, juce::PathStrokeType (1.0f));
    }
    else
    {
        g.fillRoundedRectangle (bounds, buttonCornerSize);
        g.setColour (button.findColour (juce::ComboBox::outlineColourId));
        g.drawRoundedRectangle (bounds, buttonCornerSize, thinOutline);
    }
}

void KelLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const auto font = getTextButtonFont (button, button.getHeight());
    g.setFont (font);
    g.setColour (button.findColour (button.getToggleState() ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId)
                     .withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f));

    constexpr int maxVerticalIndent = 4;
    constexpr int fullWidthSideIndent = 2;
    // 30 % of the height, at most 4 px: a 10 px high button gets 3 px, a 20 px one gets 4 px.
    const auto yIndent = juce::jmin (maxVerticalIndent, button.proportionOfHeight (0.3f));

    auto leftIndent = fullWidthSideIndent;
    auto rightIndent = fullWidthSideIndent;

    // This property gives the text nearly the full width, with 2 px kept free on either side.
    if (! hasProperty (button, "fullTextWidth"))
    {
        // Keep the text clear of the rounded ends, less so on a connected side.
        const auto cornerSize = juce::jmin (button.getHeight(), button.getWidth()) / 2;
        const auto fontHeight = juce::roundToInt (font.getHeight() * 0.6f);
        // For a wide button 30 px high the corner size is 15, so the indent is 2 + 15 / 2 = 9 px
        // on a free side and 2 + 15 / 4 = 5 px on a connected one, in integer division. A small
        // font lowers both through fontHeight.
        leftIndent = juce::jmin (fontHeight, 2 + cornerSize / (button.isConnectedOnLeft() ? 4 : 2));
        rightIndent = juce::jmin (fontHeight, 2 + cornerSize / (button.isConnectedOnRight() ? 4 : 2));
    }

    // Can be zero or negative on a very narrow button, in which case no text is drawn.
    const auto textWidth = button.getWidth() - leftIndent - rightIndent;

    // At most two lines, squeezed as far as it takes.
    if (textWidth > 0)
        g.drawFittedText (button.getButtonText(), leftIndent, yIndent, textWidth, button.getHeight() - yIndent * 2, juce::Justification::centred, 2, 0.0f);
}

void KelLookAndFeel::drawTickBox (juce::Graphics& g, juce::Component& component, float x, float y, float w, float h, bool ticked, bool, bool, bool)
{
    const juce::Rectangle<float> box (x, y, w, h);

    // The outline of an unticked box. When the box is ticked, the same outline is drawn again in
    // the tick colour on top.
    g.setColour (juce::Colours::white);
    g.drawRoundedRectangle (box, tickBoxCornerSize, 1.0f);

    if (! ticked)
        return;

    // A ticked box is a filled square, lit from its centre; there is no tick mark.
    const auto tickColour = component.findColour (juce::ToggleButton::tickColourId);
    g.setColour (tickColour);
    g.drawRoundedRectangle (box, tickBoxCornerSize, 1.0f);
    g.fillRoundedRectangle (box, tickBoxCornerSize);

    // A radial gradient, brightest in the middle of the box and fading to the plain tick colour.
    g.setGradientFill (juce::ColourGradient (tickColour.brighter (0.9f), box.getCentreX(), box.getCentreY(), tickColour, x + w, 0.0f, true));
    g.fillRoundedRectangle (box, tickBoxCornerSize);
}

void KelLookAndFeel::drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& textEditor)
{
    // Text editors placed directly in an alert window get no outline from here.
    if (dynamic_cast<juce::AlertWindow*> (textEditor.getParentComponent()) != nullptr)
        return;

    // Never more than half of either side, so the corners cannot overlap: an editor 12 px high
    // gets 6 px, one 24 px high gets 8 px.
    const auto cornerSize = juce::jmin ((float) width / 2.0f, (float) height / 2.0f, textEditorMaxCornerSize);

    if (! textEditor.isEnabled())
        return;

    // A read-only editor can hold the keyboard focus but takes no typing, so it keeps the ordinary
    // outline.
    const auto focused = textEditor.hasKeyboardFocus (true) && ! textEditor.isReadOnly();
    g.setColour (textEditor.findColour (focused ? juce::TextEditor::focusedOutlineColourId : juce::TextEditor::outlineColourId));
    g.drawRoundedRectangle (juce::Rectangle<int> (width, height).toFloat(), cornerSize, thinOutline);
}

// Draws one of three designs: a plain bar, the standard slider with a filled thumb, or the default
// with a ring-shaped thumb and gaps around it. The first two return early. Positions arrive in
// pixels along the slider, not as proportions.
void KelLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style, juce::Slider& slider)
{
    // Has to come before everything else, since the bar, the thumb and the gaps are all placed
    // from sliderPos. The replacement is a pixel position, as this method expects.
    if (! std::isfinite (sliderPos))
        sliderPos = (float) slider.getPositionOfValue (defaultValueOf (slider));

    const auto area = juce::Rectangle<int> (x, y, width, height).toFloat();
    const auto horizontal = slider.isHorizontal();

    // A bar stays half a pixel clear of the edges across it.
    if (slider.isBar())
    {
        g.setColour (slider.findColour (juce::Slider::trackColourId));
        // A horizontal bar fills from the left edge to the position, a vertical one from the
        // position down to the bottom: at y 0, height 100 and position 30 it is 70 px high.
        g.fillRect (horizontal ? juce::Rectangle<float> (area.getX(), area.getY() + 0.5f, sliderPos - area.getX(), area.getHeight() - 1.0f)
                               : juce::Rectangle<float> (area.getX() + 0.5f, sliderPos, area.getWidth() - 1.0f, area.getY() + area.getHeight() - sliderPos));
        return;
    }

    const auto trackWidth = sliderTrackWidth (slider, width, height);
    const auto thumbDiameter = sliderThumbDiameter (trackWidth);
    const auto lineX = area.getX() + area.getWidth() / 2.0f;
    const auto lineY = area.getY() + area.getHeight() / 2.0f;

    // A position along the slider as a point on its track line.
    auto onTrack = [&] (float position) { return horizontal ? juce::Point<float> (position, lineY) : juce::Point<float> (lineX, position); };

    // The start is the low end of the range. On a vertical slider that is the bottom, because y
    // grows downwards while values grow upwards.
    const auto startPoint = horizontal ? onTrack (area.getX()) : onTrack (area.getY() + area.getHeight());
    const auto endPoint = horizontal ? onTrack (area.getX() + area.getWidth()) : onTrack (area.getY());
    const auto thumbPoint = onTrack (sliderPos);
    const auto thumbArea = juce::Rectangle<float> (thumbDiameter, thumbDiameter).withCentre (thumbPoint);

    if (hasProperty (slider, "StandardLinear"))
    {
        const auto isTwoValue = style == juce::Slider::TwoValueHorizontal || style == juce::Slider::TwoValueVertical;
        const auto isThreeValue = style == juce::Slider::ThreeValueHorizontal || style == juce::Slider::ThreeValueVertical;
        // The rounded caps reach half a track width, at most 2 px, beyond both ends of the line.
        const juce::PathStrokeType stroke (trackWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

        g.setColour (slider.findColour (juce::Slider::backgroundColourId));
        strokeLine (g, startPoint, endPoint, stroke);

        // The coloured stretch runs between the two outer values, from the minimum to the thumb,
        // or from the low end to the thumb, for two-value, three-value and single-value sliders in
        // that order.
        const auto valueFrom = isTwoValue || isThreeValue ? onTrack (minSliderPos) : startPoint;
        const auto valueTo = isTwoValue ? onTrack (maxSliderPos) : thumbPoint;
        g.setColour (slider.findColour (juce::Slider::trackColourId));
        strokeLine (g, valueFrom, valueTo, stroke);

        // A two-value slider has no middle value, so it gets the two pointers below and no round
        // thumb.
        if (! isTwoValue)
        {
            constexpr float shadowRadiusPerDiameter = 0.6f;
            // For a 10 px thumb this is 6 px, one more than the thumb's own radius, so the shadow
            // shows around it.
            const auto shadowRadius = shadowRadiusPerDiameter * thumbDiameter;
            juce::Path shadowShape;
            shadowShape.addCentredArc (thumbPoint.x, thumbPoint.y, shadowRadius, shadowRadius, 0.0f, 0.0f, moreThanFullTurn, true);
            // Half-black, blurred by 2 and cast 2 px down and to the right.
            juce::DropShadow (juce::Colours::black.withAlpha (0.5f), 2, { 2, 2 }).drawForPath (g, shadowShape);

            g.setColour (slider.findColour (juce::Slider::thumbColourId));
            g.fillEllipse (thumbArea);
        }

        if (isTwoValue || isThreeValue)
        {
            constexpr float pointerOffsetPerThickness = 0.4f;
            const auto thickness = horizontal ? area.getHeight() : area.getWidth();
            // The track is at most a quarter of the thickness, below the 0.4 allowed here, so the
            // offset equals the track width. That is half a pointer, which centres the pointer on
            // its value.
            const auto pointerOffset = juce::jmin (trackWidth, pointerOffsetPerThickness * thickness);
            const auto pointerSize = 2.0f * trackWidth;
            const auto pointerColour = slider.findColour (juce::Slider::thumbColourId);

            // Directions are quarter turns of an upward pointer: both tips touch the track line, from opposite sides.
            if (horizontal)
            {
                // On a slider 30 px high at y 0, lineY is 15 and a pointer is 8 px: the minimum's
                // spans 7 to 15 and the maximum's 15 to 23. The limits keep both inside a thin
                // slider.
                drawPointer (g, minSliderPos - pointerOffset, juce::jmax (0.0f, lineY - pointerSize), pointerSize, pointerColour, 2);
                drawPointer (g, maxSliderPos - trackWidth, juce::jmin (area.getBottom() - pointerSize, lineY), pointerSize, pointerColour, 4);
            }
            else
            {
                drawPointer (g, juce::jmax (0.0f, lineX - pointerSize), minSliderPos - trackWidth, pointerSize, pointerColour, 1);
                drawPointer (g, juce::jmin (area.getRight() - pointerSize, lineX), maxSliderPos - pointerOffset, pointerSize, pointerColour, 3);
            }
        }

        return;
    }

    // Either spelling makes the value track grow from the zero point instead of the low end.
    const auto fromCentre = hasProperty (slider, "FromCentre") || hasProperty (slider, "fromCentre");
    // Measured from the thumb's centre, hence its radius plus the clearance.
    const auto thumbGap = thumbDiameter / 2.0f + thumbClearance;
    const auto trackColour = darkenedWhenDisabled (slider, slider.findColour (juce::Slider::trackColourId));

    // Clamping 0 into the range first gives the same proportion without tripping the range's assertion.
    const auto zeroProportion = (float) slider.valueToProportionOfLength (juce::jlimit (slider.getMinimum(), slider.getMaximum(), 0.0));
    // With a linear range from -60 to 12, zero lies at 60 / 72, about 0.83 of the way. A range
    // without zero puts the point at the end nearest to it.
    const auto zeroPoint = startPoint + (endPoint - startPoint) * zeroProportion;

    auto alongTrack = [&] (juce::Point<float> p) { return horizontal ? p.x : p.y; };

    // Where a track towards p has to stop to leave the thumb its gap.
    auto gapPointTowards = [&] (juce::Point<float> p) {
        const auto distance = alongTrack (p) - alongTrack (thumbPoint);

        // Inside the gap p itself is returned, so the segment to p has no length and strokeSegment
        // drops it. With the thumb at 100 and a gap of 9, an end at 200 gives 109, while an end at
        // 105 gives 105.
        if (std::abs (distance) <= thumbGap)
            return p;

        return onTrack (alongTrack (thumbPoint) + (distance > 0.0f ? thumbGap : -thumbGap));
    };

    // Skips empty segments, which gapPointTowards produces whenever the thumb is close to the
    // target.
    auto strokeSegment = [&] (juce::Point<float> from, juce::Point<float> to, const juce::PathStrokeType& stroke) {
        if (from != to)
            strokeLine (g, from, to, stroke);
    };

    // A 1 px line across the track. It marks the spot even when the thumb is so near that no track
    // is drawn there.
    auto fillMark = [&] (juce::Point<float> p) {
        g.fillRect (horizontal ? juce::Rectangle<float> (p.x - 0.5f, lineY - trackWidth / 2.0f, 1.0f, trackWidth)
                               : juce::Rectangle<float> (lineX - trackWidth / 2.0f, p.y - 0.5f, trackWidth, 1.0f));
    };

    g.setColour (slider.findColour (juce::Slider::backgroundColourId));
    fillMark (startPoint);
    fillMark (endPoint);

    if (fromCentre)
        fillMark (zeroPoint);

    // Butt caps end exactly at the given points; rounded ones would eat into the gap around the
    // thumb.
    const juce::PathStrokeType backgroundStroke (trackWidth, juce::PathStrokeType::curved, juce::PathStrokeType::butt);
    strokeSegment (gapPointTowards (endPoint), endPoint, backgroundStroke);

    // The value track starts at zero here, so the low side needs a background of its own.
    // Otherwise the value track covers that side.
    if (fromCentre)
        strokeSegment (gapPointTowards (startPoint), startPoint, backgroundStroke);

    g.setColour (darkenedWhenDisabled (slider, slider.findColour (juce::Slider::thumbColourId)));
    g.drawEllipse (thumbArea, thumbRingThickness);

    const auto valueStart = fromCentre ? zeroPoint : startPoint;
    g.setColour (trackColour);
    // Comes after the background, which it partly covers when the track starts at zero. With the
    // thumb within its gap of the starting point, nothing is drawn.
    strokeSegment (valueStart, gapPointTowards (valueStart), juce::PathStrokeType (trackWidth));
}

// Draws either the standard knob, with a filled thumb on a continuous arc, or the default one,
// whose arcs leave a gap around a ring. Here sliderPos is a proportion from 0 to 1 that is turned
// into an angle between the two limits.
void KelLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    // The same substitution as for linear sliders, but as a proportion instead of a pixel
    // position.
    if (! std::isfinite (sliderPos))
        sliderPos = (float) slider.valueToProportionOfLength (defaultValueOf (slider));

    // Arc angles run clockwise from twelve o'clock, while sine and cosine start at three o'clock.
    // Taking off a quarter turn puts the thumb on its arc.
    constexpr auto quarterTurn = juce::MathConstants<float>::halfPi;
    constexpr auto fullTurn = juce::MathConstants<float>::twoPi;

    const auto bounds = juce::Rectangle<int> (x, y, width, height).toFloat().reduced (rotaryMargin);
    const auto centre = bounds.getCentre();
    const auto radius = juce::jmin (bounds.getWidth(), bounds.getHeight()) / 2.0f;
    const auto midAngle = (rotaryStartAngle + rotaryEndAngle) / 2.0f;
    // With limits of 1.2 and 2.8 pi, a proportion of 0.25 gives 1.6 pi, and 0.5 gives 2 pi,
    // straight up.
    const auto valueAngle = rotaryStartAngle + sliderPos * (rotaryEndAngle - rotaryStartAngle);

    // Arcs and thumb sit on the circle of radius r itself, not inset by half the line width.
    const juce::Point<float> thumbPoint (centre.x + radius * std::cos (valueAngle - quarterTurn),
                                         centre.y + radius * std::sin (valueAngle - quarterTurn));

    if (hasProperty (slider, "StandardRotary"))
    {
        // Half the radius on small knobs: a radius of 10 px gives 5 px, one of 40 px gives the
        // full 8 px.
        const auto lineWidth = juce::jmin (maxStandardArcWidth, radius / 2.0f);
        const juce::PathStrokeType stroke (lineWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
        const auto valueStart = hasProperty (slider, "fromCentre") || hasProperty (slider, "FromCentre") ? midAngle : rotaryStartAngle;

        g.setColour (slider.findColour (juce::Slider::rotarySliderOutlineColourId));
        strokeArc (g, centre, radius, rotaryStartAngle, rotaryEndAngle, stroke);

        // A disabled knob keeps its background arc and thumb but shows no value arc.
        if (slider.isEnabled())
        {
            g.setColour (slider.findColour (juce::Slider::rotarySliderFillColourId));
            strokeArc (g, centre, radius, valueStart, valueAngle, stroke);
        }

        const auto thumbColour = slider.findColour (juce::Slider::thumbColourId);
        g.setGradientFill (juce::ColourGradient (thumbColour.brighter (standardThumbHighlight), thumbPoint, thumbColour, thumbPoint.translated (-standardThumbGradientLength, 0.0f), true));
        // The thumb's diameter is twice the arc's width, at most 16 px.
        g.fillEllipse (juce::Rectangle<float> (2.0f * lineWidth, 2.0f * lineWidth).withCentre (thumbPoint));
        return;
    }

    const auto trackWidth = sliderTrackWidth (slider, width, height);
    const auto thumbDiameter = sliderThumbDiameter (trackWidth);
    // The linear slider's gap expressed as an angle: 9 px at a radius of 40 px is about 0.22
    // radians. A radius of 0 gives a quarter turn instead of a division by zero.
    const auto thumbGap = std::atan2 (thumbDiameter / 2.0f + thumbClearance, radius);
    const auto fromCentre = hasProperty (slider, "fromCentre");

    float backgroundStart, backgroundEnd, valueStart, valueEnd;

    if (fromCentre)
    {
        // A ring round the whole knob, open only at the thumb; the value grows from the middle.
        backgroundStart = valueAngle + thumbGap;
        // One turn further on, so the arc runs forwards round the ring. With the thumb at 5 and a
        // gap of 0.22 it goes from 5.22 to about 11.06.
        backgroundEnd = valueAngle - thumbGap + fullTurn;
        valueStart = midAngle;
        // The value arc stops short of the thumb on whichever side of the top it lies. The limit
        // of one turn equals midAngle when the two limit angles are symmetric about the top; near
        // the top both ends then coincide and strokeArc draws nothing.
        valueEnd = valueAngle <= fullTurn ? juce::jmin (valueAngle + thumbGap, fullTurn)
                                          : juce::jmax (valueAngle - thumbGap, fullTurn);
    }
    else
    {
        // When the thumb is within its gap of the end, start and end become equal and the
        // background arc vanishes instead of running backwards. The value arc is limited in the
        // same way at the low end.
        backgroundStart = juce::jmin (valueAngle + thumbGap, rotaryEndAngle);
        backgroundEnd = rotaryEndAngle;
        valueStart = rotaryStartAngle;
        valueEnd = juce::jmax (rotaryStartAngle, valueAngle - thumbGap);
    }

    if (hasProperty (slider, "forWidth"))
    {
        // Symmetric about m, half a turn wide at the maximum.
        const auto m = (valueStart + rotaryEndAngle) / 2.0f;
        // Replaces the arc that led to the thumb: a proportion of 0.5 spans a quarter turn in all,
        // and 0 leaves nothing to draw. The thumb itself stays at valueAngle.
        valueStart = m - sliderPos * quarterTurn;
        valueEnd = m + sliderPos * quarterTurn;
    }

    // Butt caps keep the gaps at the angles computed above.
    const juce::PathStrokeType stroke (trackWidth, juce::PathStrokeType::curved, juce::PathStrokeType::butt);
    const auto halfTick = endTickWidth / 2.0f;

    g.setColour (slider.findColour (juce::Slider::rotarySliderOutlineColourId));
    strokeArc (g, centre, radius, backgroundStart, backgroundEnd, stroke);

    if (! fromCentre)
    {
        // Short ticks centred on both limits keep the ends of the range visible when the thumb's
        // gap has cut the arc away there. The ring drawn for fromCentre has no such ends.
        strokeArc (g, centre, radius, rotaryEndAngle + halfTick, rotaryEndAngle - halfTick, stroke);
        strokeArc (g, centre, radius, rotaryStartAngle - halfTick, rotaryStartAngle + halfTick, stroke);
    }

    g.setColour (darkenedWhenDisabled (slider, slider.findColour (juce::Slider::trackColourId)));
    strokeArc (g, centre, radius, valueStart, valueEnd, stroke);

    g.setColour (darkenedWhenDisabled (slider, slider.findColour (juce::Slider::thumbColourId)));
    g.drawEllipse (juce::Rectangle<float> (thumbDiameter, thumbDiameter).withCentre (thumbPoint), thumbRingThickness);
}

void KelLookAndFeel::drawCornerResizer (juce::Graphics& g, int w, int h, bool isMouseOver, bool isMouseDragging)
{
    // The grip shows only under the mouse.
    if (isMouseOver)
        LookAndFeel_V4::drawCornerResizer (g, w, h, isMouseOver, isMouseDragging);
}

// Shares the bar's width equally among its tabs and ignores the suggested depth. Integer division
// can leave a few pixels over: 350 px for 4 tabs gives 87 px each and 2 px spare.
int KelLookAndFeel::getTabButtonBestWidth (juce::TabBarButton& button, int)
{
    // Used when the button has no tab bar above it or the bar reports no tabs, which also avoids
    // dividing by zero.
    constexpr int widthOutsideABar = 50;

    if (auto* bar = button.findParentComponentOfClass<juce::TabbedButtonBar>())
        if (bar->getNumTabs() > 0)
            return bar->getWidth() / bar->getNumTabs();

    return widthOutsideABar;
}

void KelLookAndFeel::drawTabButton (juce::TabBarButton& button, juce::Graphics& g, bool isMouseOver, bool isMouseDown)
{
    juce::Path shape;
    // The shape is built relative to the active area's corner, so it has to be moved into place
    // before it is filled.
    createTabButtonShape (button, shape, isMouseOver, isMouseDown);

    const auto activeArea = button.getActiveArea();
    shape.applyTransform (juce::AffineTransform::translation ((float) activeArea.getX(), (float) activeArea.getY()));

    // The circle's outline may reach past the button's edge.
    button.setPaintingIsUnclipped (true);

    fillTabButtonShape (button, g, shape, isMouseOver, isMouseDown);
    // Last, so that the text lies on top of the filled circle.
    drawTabButtonText (button, g, isMouseOver, isMouseDown);
}

// Left empty so that nothing is painted behind the front tab and the circles stand alone.
void KelLookAndFeel::drawTabAreaBehindFrontButton (juce::TabbedButtonBar&, juce::Graphics&, int, int) { }

void KelLookAndFeel::createTabButtonShape (juce::TabBarButton& button, juce::Path& path, bool, bool)
{
    constexpr float radiusPerSize = 0.49f;
    const auto size = button.getActiveArea().toFloat();
    // Just under half the smaller side: a 40 px button gets a radius of 19.6 px, which leaves a
    // little room for the outline.
    const auto radius = radiusPerSize * juce::jmin (size.getWidth(), size.getHeight());

    path.addCentredArc (size.getWidth() / 2.0f, size.getHeight() / 2.0f, radius, radius, 0.0f, 0.0f, moreThanFullTurn, true);
    path.closeSubPath();
}

void KelLookAndFeel::fillTabButtonShape (juce::TabBarButton& button, juce::Graphics& g, const juce::Path& path, bool isMouseOver, bool isMouseDown)
{
    // Calls this base class by name, so the fill does not depend on an override in a class between
    // it and this one.
    LookAndFeel_V2::fillTabButtonShape (button, g, path, isMouseOver, isMouseDown);
}

// Paints the shadow alone, including the part beneath the panel, so the panel has to be painted
// afterwards.
void KelLookAndFeel::drawPanelShadow (juce::Graphics& g, juce::Rectangle<int> bounds, float cornerSize)
{
    juce::Path panel;
    panel.addRoundedRectangle (bounds.toFloat(), cornerSize);
    panelShadow.drawForPath (g, panel);
}

// The full area that drawPanelShadow can touch for the same bounds. With a radius of 8 and an
// offset of 3, for example, a panel at 10, 10 of 100 by 50 gives 1, 4 and 118 by 68.
juce::Rectangle<int> KelLookAndFeel::getPanelShadowArea (juce::Rectangle<int> bounds) const
{
    // The framework blurs an image of the path's bounds moved by the offset and grown by
    // the radius and one pixel, and draws nothing outside that image.
    return (bounds + panelShadow.offset).expanded (panelShadow.radius + 1);
}

// Lays out three texts along the bottom edge: the maker's name and the title meet in the middle,
// and the version sits at the far right. The area is a copy, so cutting it up does not affect the
// caller.
void KelLookAndFeel::drawTitleBlock (juce::Graphics& g, juce::Rectangle<int> area, juce::String title)
{
    constexpr auto versionFontHeight = 15.0f;
    constexpr auto titleHeight = 24.0f;
    // The maker's name sits 2 px lower than the version and the title.
    constexpr auto makerNameDrop = 2;

    area.reduce (10, 5);

    g.setColour (midColour);
    g.setFont (juce::Font (juce::FontOptions ("Arial", versionFontHeight, juce::Font::plain)));
    // Drawn while the area still has its full width; the split below leaves just the right half in
    // it.
    g.drawText (JucePlugin_VersionString, area.toFloat(), juce::Justification::bottomRight, false);

    g.setColour (accentColour);
    g.setFont (titleFont);
    // Takes the left half and shrinks the area to the right half. A width of 300 px is 280 after
    // the reduction, so each half gets 140.
    const auto nameArea = area.removeFromLeft (area.getWidth() / 2);
    // Expanding by 2 px moves the bottom edge down, and the bottom-aligned text with it.
    g.drawText ("Orvane", nameArea.expanded (0, makerNameDrop).toFloat(), juce::Justification::bottomRight, false);

    g.setColour (midColour);
    // Changes the height alone: the title keeps the typeface of titleFont, set for the name above,
    // so this has to follow that call.
    g.setFont (titleHeight);
    g.drawText (title, area.toFloat(), juce::Justification::bottomLeft, false);
}
