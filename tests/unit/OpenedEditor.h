#pragma once

#include "VeyraAudioProcessor.h"
#include "VeyraAudioProcessorEditor.h"

#include <memory>

/** Closes an editor the way the framework's wrapper does: the processor is told
    first, then the editor is deleted. */
struct EditorCloser
{
    void operator() (VeyraAudioProcessorEditor* editor) const
    {
        editor->processor.editorBeingDeleted (editor);
        delete editor;
    }
};

using OpenedEditor = std::unique_ptr<VeyraAudioProcessorEditor, EditorCloser>;

/** Opens the processor's editor the way the wrapper opens one; null (with the
    other editor deleted) if createEditor made an editor of another kind. */
inline OpenedEditor openEditor (VeyraAudioProcessor& processor)
{
    auto* editor = processor.createEditorIfNeeded();
    auto* ours = dynamic_cast<VeyraAudioProcessorEditor*> (editor);

    if (ours == nullptr && editor != nullptr)
    {
        processor.editorBeingDeleted (editor);
        delete editor;
    }

    return OpenedEditor (ours);
}
