#include <benchmark/benchmark.h>

#include "VeyraAudioProcessor.h"
#include "VeyraAudioProcessorEditor.h"

#include <memory>
#include <string>

// One frame of the history's repaint, painted the way the framework's window does it:
// the dirty area in physical pixels, a software context clipped to it and scaled, then
// the editor's whole component tree. The reference is an editor-sized component that
// paints one fill, repainted over the same area.
namespace {
constexpr int editorWidth = 590;
constexpr int editorHeight = 365;
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

struct OneFillEditor : juce::Component
{
    OneFillEditor() { setSize (editorWidth, editorHeight); }
    void paint (juce::Graphics& g) override { g.fillAll (baseColour); }
};

struct EditorCloser
{
    void operator() (juce::AudioProcessorEditor* editor) const
    {
        editor->processor.editorBeingDeleted (editor);
        delete editor;
    }
};

// The history's area in the editor, where the vertical blank repaints it.
juce::Rectangle<int> historyArea (VeyraAudioProcessor& processor, juce::Component& editor)
{
    return editor.getLocalArea (&processor.visualiser, processor.visualiser.getLocalBounds());
}

void repaintFrames (benchmark::State& state, juce::Component& component, juce::Rectangle<int> dirty, float scale)
{
    // As the window stores and paints its dirty region.
    const auto physical = dirty * scale;
    juce::Image image (juce::Image::ARGB, physical.getWidth(), physical.getHeight(), true);

    for (auto _ : state)
    {
        image.clear (image.getBounds());
        juce::LowLevelGraphicsSoftwareRenderer context (image, -physical.getPosition(), { image.getBounds() });
        context.addTransform (juce::AffineTransform::scale (scale));
        juce::Graphics g (context);
        component.paintEntireComponent (g, true);
        benchmark::ClobberMemory();
    }
}

void editorFrame (benchmark::State& state, float scale)
{
    // An idle editor: prepared, no audio.
    VeyraAudioProcessor processor;
    processor.prepareToPlay (sampleRate, blockSize);
    std::unique_ptr<juce::AudioProcessorEditor, EditorCloser> editor (processor.createEditorIfNeeded());
    repaintFrames (state, *editor, historyArea (processor, *editor), scale);
}

void oneFillFrame (benchmark::State& state, float scale)
{
    VeyraAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor, EditorCloser> editor (processor.createEditorIfNeeded());
    const auto dirty = historyArea (processor, *editor);
    editor.reset();

    OneFillEditor oneFill;
    repaintFrames (state, oneFill, dirty, scale);
}

constexpr float scales[] { 1.0f, 2.0f };

std::string nameOf (const char* contender, float scale)
{
    return std::string ("HistoryFrame/") + contender + "/Scale" + std::to_string ((int) scale);
}
} // namespace

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juceInitialiser;

    for (const auto scale : scales)
    {
        benchmark::RegisterBenchmark (nameOf ("Editor", scale).c_str(), editorFrame, scale)->Unit (benchmark::kMicrosecond);
        benchmark::RegisterBenchmark (nameOf ("OneFill", scale).c_str(), oneFillFrame, scale)->Unit (benchmark::kMicrosecond);
    }

    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
