#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>
#include <vector>

/** A stroke type as plain values, for tables of expected strokes: such tables live
    until after the framework's leak check, which counts every PathStrokeType. */
struct Stroke
{
    float width;
    juce::PathStrokeType::JointStyle joint;
    juce::PathStrokeType::EndCapStyle cap;

    bool matches (const juce::PathStrokeType& s) const
    {
        return juce::exactlyEqual (s.getStrokeThickness(), width) && s.getJointStyle() == joint && s.getEndStyle() == cap;
    }
};

/** A graphics context that draws nothing and records every drawing call, so that
    a test can check what a paint routine drew, in which order, with which fill.

    Use it through an ordinary juce::Graphics:

        RecordingGraphicsContext context;            // clip: 0, 0, 10000, 10000
        juce::Graphics g (context);
        component.paint (g);                         // or paintEntireComponent (g, false)
        auto paths = context.ofKind (RecordingGraphicsContext::Kind::fillPath);

    Each Operation keeps the geometry as the caller passed it (user space) together
    with `transform`, the complete transform from that geometry to the device: the
    context's origin and transforms at the time, followed by the call's own transform
    where it has one. `fill` and `opacity` are the context's current fill and opacity.

    What is recorded:
    - fillRect: `rect` (int and float rectangles, fillAll as its clip bounds);
      fillRectList and drawRect give one fillRect per rectangle.
    - fillPath: `path`. Rounded rectangles and ellipses arrive here as paths.
    - strokePath: `path` and `stroke` (the unstroked path: JUCE hands strokes to the
      context, which in JUCE 8 is this override, before any stroking).
    - drawImage: `image`. An image drawn as an alpha mask (drawImageAt with
      fillAlphaChannel, as juce::DropShadow does) arrives instead as a clip to the
      image and one fillRect of the clip with the current fill.
    - drawLine: `line`; drawLineWithThickness gives a strokePath-free fillPath.
    - drawGlyphs: `glyphs`, `positions` and `font`. Graphics::drawText arrives as
      one drawGlyphs per font run, laid out in the text's box. To check a text, its
      box and its justification, compare with layOutText, which lays a text out in
      exactly the way Graphics::drawText does: findText does that comparison.

    The clip is tracked as a list of device rectangles (paths and images clip by their
    bounds), so that drawing code which consults it behaves as on a real context.
*/
class RecordingGraphicsContext : public juce::LowLevelGraphicsContext
{
public:
    enum class Kind
    {
        fillRect,
        fillPath,
        strokePath,
        drawImage,
        drawLine,
        drawGlyphs
    };

    struct Operation
    {
        Kind kind = Kind::fillRect;
        juce::FillType fill;
        float opacity = 1.0f;
        juce::AffineTransform transform;

        juce::Rectangle<float> rect;
        juce::Path path;
        juce::PathStrokeType stroke { 1.0f };
        juce::Image image;
        juce::Line<float> line;

        juce::Font font { juce::FontOptions {} };
        std::vector<juce::uint16> glyphs;
        std::vector<juce::Point<float>> positions;

        /** The fill's colour with the opacity applied; only meaningful for colour fills. */
        juce::Colour colour() const { return fill.colour.withMultipliedAlpha (opacity); }
    };

    explicit RecordingGraphicsContext (juce::Rectangle<int> deviceClip = { 0, 0, 10000, 10000 });

    std::vector<Operation> operations;

    /** The recorded operations of one kind, in drawing order. */
    std::vector<Operation> ofKind (Kind) const;

    /** The drawGlyphs operation that Graphics::drawText (text, area, justification, false)
        produces with this font, with an identity context transform; its runs are merged. */
    static Operation layOutText (const juce::Font&, const juce::String& text, juce::Rectangle<float> area, juce::Justification);

    /** Index into `operations` of the first drawGlyphs at or after `from` that draws the
        same glyphs at the same device positions (within 0.01 px) in an equal font as
        `expected` (made with layOutText); nullopt if there is none. */
    std::optional<size_t> findText (const Operation& expected, size_t from = 0) const;

    /** Number of transparency layers begun. */
    int transparencyLayers = 0;

    //==============================================================================
    bool isVectorDevice() const override { return false; }
    void setOrigin (juce::Point<int>) override;
    void addTransform (const juce::AffineTransform&) override;
    float getPhysicalPixelScaleFactor() const override;

    bool clipToRectangle (const juce::Rectangle<int>&) override;
    bool clipToRectangleList (const juce::RectangleList<int>&) override;
    void excludeClipRectangle (const juce::Rectangle<int>&) override;
    void clipToPath (const juce::Path&, const juce::AffineTransform&) override;
    void clipToImageAlpha (const juce::Image&, const juce::AffineTransform&) override;
    bool clipRegionIntersects (const juce::Rectangle<int>&) override;
    juce::Rectangle<int> getClipBounds() const override;
    bool isClipEmpty() const override;

    void saveState() override;
    void restoreState() override;
    void beginTransparencyLayer (float) override;
    void endTransparencyLayer() override;

    void setFill (const juce::FillType&) override;
    void setOpacity (float) override;
    void setInterpolationQuality (juce::Graphics::ResamplingQuality) override { }

    void fillRect (const juce::Rectangle<int>&, bool replaceExistingContents) override;
    void fillRect (const juce::Rectangle<float>&) override;
    void fillRectList (const juce::RectangleList<float>&) override;
    void fillPath (const juce::Path&, const juce::AffineTransform&) override;
    void strokePath (const juce::Path&, const juce::PathStrokeType&, const juce::AffineTransform&) override;
    void drawImage (const juce::Image&, const juce::AffineTransform&) override;
    void drawLine (const juce::Line<float>&) override;

    void setFont (const juce::Font&) override;
    const juce::Font& getFont() override;
    void drawGlyphs (juce::Span<const juce::uint16>, juce::Span<const juce::Point<float>>, const juce::AffineTransform&) override;

    uint64_t getFrameId() const override { return 0; }

private:
    struct State
    {
        juce::AffineTransform transform;
        juce::RectangleList<int> clip;
        juce::FillType fill;
        float opacity = 1.0f;
        juce::Font font { juce::FontOptions {} };
    };

    Operation makeOperation (Kind, const juce::AffineTransform& own = {}) const;
    juce::Rectangle<int> toDevice (juce::Rectangle<float>) const;

    State state;
    std::vector<State> savedStates;
};
