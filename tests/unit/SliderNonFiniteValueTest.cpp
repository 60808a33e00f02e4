/*
 * Checks that the editor's sliders look the same after the host sends NaN to every parameter as
 * they did at their defaults. drawSliders renders them once before and once after the change, and
 * samePixels then compares the two sets by index, so both passes have to find the same sliders in
 * the same order.
 */
#include <gtest/gtest.h>

#include "OpenedEditor.h"
#include "VeyraAudioProcessor.h"

#include <limits>
#include <vector>

namespace {
// Each slider of the editor drawn on its own, without its text box.
std::vector<juce::Image> drawSliders (VeyraAudioProcessorEditor& editor)
{
    std::vector<juce::Image> images;

    for (auto* child : editor.getChildren())
    {
        if (auto* slider = dynamic_cast<juce::Slider*> (child))
        {
            // Cleared to transparent, so pixels that a slider leaves unpainted are equal in both
            // passes.
            juce::Image image (juce::Image::ARGB, slider->getWidth(), slider->getHeight(), true);
            juce::Graphics g (image);
            slider->paint (g);
            images.push_back (image);
        }
    }

    return images;
}

bool samePixels (const juce::Image& a, const juce::Image& b)
{
    // The sizes must match first, because the loop reads b at a's coordinates.
    if (a.getBounds() != b.getBounds())
        return false;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;

    return true;
}
} // namespace

TEST (SliderNonFiniteValue, NotANumberFromTheHostIsDrawnAtTheDefault)
{
    VeyraAudioProcessor processor;
    auto editor = openEditor (processor);
    ASSERT_NE (editor, nullptr);

    const auto atDefaults = drawSliders (*editor);
    ASSERT_EQ (atDefaults.size(), 8u);

    // The sliders follow their parameters at once on the message thread.
    for (auto* parameter : processor.getParameters())
        parameter->setValueNotifyingHost (std::numeric_limits<float>::quiet_NaN());

    const auto atNaN = drawSliders (*editor);
    ASSERT_EQ (atNaN.size(), atDefaults.size());

    for (size_t i = 0; i < atNaN.size(); ++i)
        EXPECT_TRUE (samePixels (atNaN[i], atDefaults[i])) << "slider " << i;
}
