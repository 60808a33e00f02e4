// Renders the editor, with eight seconds of signal in its history, into a PNG: the
// picture that README.md shows. scripts/make-editor-picture.sh builds and runs it.
#include "SineBlocks.h"
#include "VeyraAudioProcessor.h"
#include "VeyraAudioProcessorEditor.h"

#include <cstdio>

namespace {
constexpr double sampleRate = 44100.0;
constexpr int blockSize = 512;

bool writePng (const juce::Image& picture, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream stream (file);
    return stream.openedOk() && juce::PNGImageFormat().writeImageToStream (picture, stream);
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: %s <picture.png>\n", argv[0]);
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[1]));

    VeyraAudioProcessor processor;
    processor.prepareToPlay (sampleRate, blockSize);
    auto* editor = processor.createEditorIfNeeded();

    // Phrases and pauses around the threshold, a quarter of a second each.
    constexpr int blocksPerStep = (int) sampleRate / blockSize / 4;
    constexpr float peaks[] { 0.6f, 0.45f, 0.3f, 0.02f, 0.005f, 0.5f, 0.25f, 0.12f, 0.04f, 0.01f, 0.7f, 0.35f, 0.18f, 0.03f, 0.008f, 0.003f, 0.4f, 0.5f, 0.2f, 0.06f, 0.015f, 0.6f, 0.3f, 0.1f, 0.02f, 0.005f, 0.45f, 0.22f, 0.09f, 0.03f, 0.01f, 0.004f };

    for (const auto peak : peaks)
        processSine (processor, sampleRate, blockSize, blocksPerStep, peak);

    const auto picture = editor->createComponentSnapshot (editor->getLocalBounds(), false, 1.0f);

    // As the plug-in wrapper closes an editor: the processor is told first.
    processor.editorBeingDeleted (editor);
    delete editor;

    if (! writePng (picture, file))
    {
        std::fprintf (stderr, "could not write %s\n", file.getFullPathName().toRawUTF8());
        return 1;
    }

    return 0;
}
