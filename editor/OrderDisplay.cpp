#include "OrderDisplay.h"

#include <BinaryData.h>

OrderDisplay::OrderDisplay()
    : logo (loadLogo (BinaryData::OrvanePluginslogo40x40_png, (size_t) BinaryData::OrvanePluginslogo40x40_pngSize))
{
    // The badge makes its own face, so it draws the same whatever the look-and-feel's fonts are.
    const auto typeface = juce::Typeface::createSystemTypefaceFor (BinaryData::fontBold_ttf, (size_t) BinaryData::fontBold_ttfSize);

    // Without the embedded face the digit falls back to the default sans-serif in bold.
    digitFont = typeface != nullptr ? juce::Font (juce::FontOptions (typeface))
                                    : juce::Font (juce::FontOptions().withStyle ("Bold"));
    digitFont.setHeight (digitHeight);
}

OrderDisplay::~OrderDisplay() = default;

juce::Image OrderDisplay::loadLogo (const void* data, size_t numBytes)
{
    juce::MemoryInputStream stream (data, numBytes, false);
    auto image = juce::ImageFileFormat::loadFrom (stream);

    if (image.isValid())
        image.multiplyAllAlphas (logoOpacity);

    return image;
}

void OrderDisplay::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();

    if (logo.isValid())
        g.drawImage (logo, bounds, juce::RectanglePlacement::stretchToFit);

    g.setFont (digitFont);
    g.setColour (juce::Colours::white);
    g.drawText (juce::String (order), bounds, juce::Justification::centred, false);
}
