/*
 * Stands in for a renderer by keeping one current State and appending an Operation, with a copy of
 * that state, for each drawing call. The clip is held in device pixels, while geometry stays in
 * user space beside the transform that maps it to the device. saveState and restoreState stack
 * whole copies of the state, but the recorded operations are not rolled back with them. layOutText
 * runs a throwaway instance of the same class to get the glyphs that findText then looks for in a
 * recorded list.
 */
#include "RecordingGraphicsContext.h"

RecordingGraphicsContext::RecordingGraphicsContext (juce::Rectangle<int> deviceClip)
{
    state.clip = deviceClip;
}

std::vector<RecordingGraphicsContext::Operation> RecordingGraphicsContext::ofKind (Kind kind) const
{
    std::vector<Operation> result;

    for (const auto& op : operations)
        if (op.kind == kind)
            result.push_back (op);

    return result;
}

RecordingGraphicsContext::Operation RecordingGraphicsContext::layOutText (const juce::Font& font,
                                                                          const juce::String& text,
                                                                          juce::Rectangle<float> area,
                                                                          juce::Justification justification)
{
    // The default clip of 10000 by 10000 applies here, and juce::Graphics skips text wholly
    // outside it, so an area beyond that range gives an operation without glyphs.
    RecordingGraphicsContext scratch;
    {
        juce::Graphics g (scratch);
        g.setFont (font);
        g.drawText (text, area, justification, false);
    }

    Operation merged;
    merged.kind = Kind::drawGlyphs;
    // Set before the loop so that a text with no runs still returns the caller's font.
    merged.font = font;

    for (const auto& op : scratch.ofKind (Kind::drawGlyphs))
    {
        merged.font = op.font;
        merged.transform = op.transform;
        merged.glyphs.insert (merged.glyphs.end(), op.glyphs.begin(), op.glyphs.end());
        merged.positions.insert (merged.positions.end(), op.positions.begin(), op.positions.end());
    }

    return merged;
}

std::optional<size_t> RecordingGraphicsContext::findText (const Operation& expected, size_t from) const
{
    constexpr auto tolerance = 0.01f;

    for (auto i = from; i < operations.size(); ++i)
    {
        const auto& op = operations[i];

        // Equal glyph lists have equal lengths, so with one position per glyph the loop below can
        // use the same index on both sides.
        if (op.kind != Kind::drawGlyphs || op.glyphs != expected.glyphs || ! (op.font == expected.font))
            continue;

        auto samePlaces = true;

        for (size_t g = 0; g < op.positions.size() && samePlaces; ++g)
        {
            // Both sides go through their own transform first, so text drawn at (0, 0) under an
            // origin of (3, 4) matches a layout made at (3, 4) with no origin.
            const auto actual = op.positions[g].transformedBy (op.transform);
            const auto wanted = expected.positions[g].transformedBy (expected.transform);
            samePlaces = actual.getDistanceFrom (wanted) < tolerance;
        }

        if (samePlaces)
            return i;
    }

    return std::nullopt;
}

//==============================================================================
void RecordingGraphicsContext::setOrigin (juce::Point<int> o)
{
    // The offset is in current user units, so it comes before the existing transform: under a
    // scale of 2, an origin of (10, 20) moves the device origin by (20, 40).
    state.transform = juce::AffineTransform::translation (o.toFloat()).followedBy (state.transform);
}

void RecordingGraphicsContext::addTransform (const juce::AffineTransform& t)
{
    state.transform = t.followedBy (state.transform);
}

float RecordingGraphicsContext::getPhysicalPixelScaleFactor() const
{
    // The determinant is the area scale, so its root is the mean linear scale: 2 by 8 gives 16,
    // hence 4. The absolute value keeps mirrored transforms, whose determinant is negative, out of
    // the root.
    return std::sqrt (std::abs (state.transform.getDeterminant()));
}

juce::Rectangle<int> RecordingGraphicsContext::toDevice (juce::Rectangle<float> r) const
{
    // Rounds outwards to whole pixels: x from 1 to 4 at a scale of 1.5 becomes 1.5 to 6, hence 1
    // to 6. A rotated rectangle becomes its bounding box.
    return r.transformedBy (state.transform).getSmallestIntegerContainer();
}

bool RecordingGraphicsContext::clipToRectangle (const juce::Rectangle<int>& r)
{
    // Converting now ties the clip to the device, so later transform changes do not move it.
    state.clip.clipTo (toDevice (r.toFloat()));
    return ! state.clip.isEmpty();
}

bool RecordingGraphicsContext::clipToRectangleList (const juce::RectangleList<int>& list)
{
    // The rectangles are united before clipping; clipping to them one by one would leave their
    // intersection.
    juce::RectangleList<int> device;

    for (const auto& r : list)
        device.add (toDevice (r.toFloat()));

    state.clip.clipTo (device);
    return ! state.clip.isEmpty();
}

void RecordingGraphicsContext::excludeClipRectangle (const juce::Rectangle<int>& r)
{
    state.clip.subtract (toDevice (r.toFloat()));
}

void RecordingGraphicsContext::clipToPath (const juce::Path& p, const juce::AffineTransform& t)
{
    state.clip.clipTo (p.getBoundsTransformed (t.followedBy (state.transform)).getSmallestIntegerContainer());
}

void RecordingGraphicsContext::clipToImageAlpha (const juce::Image& image, const juce::AffineTransform& t)
{
    state.clip.clipTo (image.getBounds().toFloat().transformedBy (t.followedBy (state.transform)).getSmallestIntegerContainer());
}

bool RecordingGraphicsContext::clipRegionIntersects (const juce::Rectangle<int>& r)
{
    return state.clip.intersectsRectangle (toDevice (r.toFloat()));
}

juce::Rectangle<int> RecordingGraphicsContext::getClipBounds() const
{
    // Maps the device clip back to the caller's current coordinates, which needs an invertible
    // transform.
    return state.clip.getBounds().toFloat().transformedBy (state.transform.inverted()).getSmallestIntegerContainer();
}

bool RecordingGraphicsContext::isClipEmpty() const
{
    return state.clip.isEmpty();
}

void RecordingGraphicsContext::saveState()
{
    savedStates.push_back (state);
}

void RecordingGraphicsContext::restoreState()
{
    // An unbalanced call stops here in debug builds; where assertions are off, the test below
    // leaves the current state as it is.
    jassert (! savedStates.empty());

    if (! savedStates.empty())
    {
        state = savedStates.back();
        savedStates.pop_back();
    }
}

void RecordingGraphicsContext::beginTransparencyLayer (float)
{
    // Counts layers begun, so ending a layer does not lower it. The saved state is the one
    // endTransparencyLayer pops, which undoes clips and fills set inside the layer.
    ++transparencyLayers;
    saveState();
}

void RecordingGraphicsContext::endTransparencyLayer()
{
    restoreState();
}

void RecordingGraphicsContext::setFill (const juce::FillType& f)
{
    state.fill = f;
}

void RecordingGraphicsContext::setOpacity (float o)
{
    state.opacity = o;
}

//==============================================================================
RecordingGraphicsContext::Operation RecordingGraphicsContext::makeOperation (Kind kind, const juce::AffineTransform& own) const
{
    Operation op;
    op.kind = kind;
    op.fill = state.fill;
    op.opacity = state.opacity;
    // The call's own transform acts first: with a scale of 2 under an origin of (10, 20), the
    // point (5, 5) maps to (20, 30).
    op.transform = own.followedBy (state.transform);
    op.font = state.font;
    return op;
}

void RecordingGraphicsContext::fillRect (const juce::Rectangle<int>& r, bool)
{
    fillRect (r.toFloat());
}

void RecordingGraphicsContext::fillRect (const juce::Rectangle<float>& r)
{
    auto op = makeOperation (Kind::fillRect);
    op.rect = r;
    operations.push_back (std::move (op));
}

void RecordingGraphicsContext::fillRectList (const juce::RectangleList<float>& list)
{
    for (const auto& r : list)
        fillRect (r);
}

void RecordingGraphicsContext::fillPath (const juce::Path& p, const juce::AffineTransform& t)
{
    auto op = makeOperation (Kind::fillPath, t);
    op.path = p;
    operations.push_back (std::move (op));
}

void RecordingGraphicsContext::strokePath (const juce::Path& p, const juce::PathStrokeType& stroke, const juce::AffineTransform& t)
{
    auto op = makeOperation (Kind::strokePath, t);
    op.path = p;
    op.stroke = stroke;
    operations.push_back (std::move (op));
}

void RecordingGraphicsContext::drawImage (const juce::Image& image, const juce::AffineTransform& t)
{
    auto op = makeOperation (Kind::drawImage, t);
    // Copies of a juce::Image share their pixels, so later changes to the caller's image show in
    // the record too.
    op.image = image;
    operations.push_back (std::move (op));
}

void RecordingGraphicsContext::drawLine (const juce::Line<float>& l)
{
    auto op = makeOperation (Kind::drawLine);
    op.line = l;
    operations.push_back (std::move (op));
}

void RecordingGraphicsContext::setFont (const juce::Font& f)
{
    state.font = f;
}

const juce::Font& RecordingGraphicsContext::getFont()
{
    // The reference points into the current state, so a later setFont or restoreState changes what
    // it shows.
    return state.font;
}

void RecordingGraphicsContext::drawGlyphs (juce::Span<const juce::uint16> glyphs,
                                           juce::Span<const juce::Point<float>> positions,
                                           const juce::AffineTransform& t)
{
    auto op = makeOperation (Kind::drawGlyphs, t);
    // Spans do not own their data, so the glyphs and positions are copied to outlive the call.
    op.glyphs.assign (glyphs.begin(), glyphs.end());
    op.positions.assign (positions.begin(), positions.end());
    operations.push_back (std::move (op));
}
