#include <gtest/gtest.h>

#include "HostLikeXErrorHandler.h"
#include "HostedBrevak.h"

#include <atomic>
#include <cmath>
#include <thread>

namespace {
constexpr int editorWidth = 590;
constexpr int editorHeight = 365;

// Long enough for the window to map and the editor's 22 ms timer and repaints to run.
constexpr int settleMs = 200;

bool canOpenWindows()
{
    return installHostLikeXErrorHandler() && juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}

void runMessageLoop (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

/** The hosted instance's editor in a window on the desktop, as a host shows it. */
class EditorInWindow
{
public:
    explicit EditorInWindow (juce::AudioPluginInstance& instance)
        : editor (instance.createEditorIfNeeded())
    {
        if (editor == nullptr)
            return;

        window.setUsingNativeTitleBar (false);
        window.setContentNonOwned (editor.get(), true);
        window.setVisible (true);
    }

    ~EditorInWindow()
    {
        window.clearContentComponent();
        editor.reset();
    }

    juce::DocumentWindow window { "Brevak", juce::Colours::black, juce::DocumentWindow::closeButton, true };
    std::unique_ptr<juce::AudioProcessorEditor> editor;

    JUCE_DECLARE_NON_COPYABLE (EditorInWindow)
};

/** Processes blocks of a decaying sine on its own thread until destroyed, as a host's
    audio thread does while the user looks at the editor. */
class AudioThread
{
public:
    explicit AudioThread (HostedBrevak& b)
        : brevak (b),
          thread ([this] { run(); })
    { }

    ~AudioThread()
    {
        keepRunning.store (false);
        thread.join();
    }

    int getNumBlocks() const { return numBlocks.load(); }

private:
    void run()
    {
        juce::AudioBuffer<float> buffer (HostedBrevak::numAmbisonicChannels, brevak.getBlockSize());
        constexpr float frequencyHz = 330.0f;
        constexpr int blocksPerBurst = 64;
        int sampleIndex = 0;

        while (keepRunning.load())
        {
            // Bursts that fade out, so the expander and the history keep changing.
            const auto peak = 0.5f * (1.0f - (float) (numBlocks.load() % blocksPerBurst) / (float) blocksPerBurst);

            for (int i = 0; i < buffer.getNumSamples(); ++i, ++sampleIndex)
            {
                const auto phase = juce::MathConstants<float>::twoPi * frequencyHz * (float) sampleIndex / (float) brevak.getSampleRate();

                for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
                    buffer.setSample (channel, i, peak * std::sin (phase));
            }

            brevak.process (buffer);
            numBlocks.fetch_add (1);
        }
    }

    HostedBrevak& brevak;
    std::atomic<bool> keepRunning { true };
    std::atomic<int> numBlocks { 0 };
    std::thread thread;
};
} // namespace

TEST (HostEditor, OpensAtItsFixedSizeInARealWindow)
{
    if (! canOpenWindows())
        GTEST_SKIP() << "needs a display";

    HostedBrevak brevak;
    ASSERT_TRUE (brevak.isLoaded()) << brevak.getError();
    ASSERT_TRUE (brevak->hasEditor());

    {
        EditorInWindow shown (brevak.get());
        ASSERT_NE (shown.editor, nullptr);
        runMessageLoop (settleMs);

        EXPECT_TRUE (shown.editor->isShowing());
        EXPECT_NE (shown.window.getPeer(), nullptr);
        EXPECT_EQ (shown.editor->getWidth(), editorWidth);
        EXPECT_EQ (shown.editor->getHeight(), editorHeight);
        EXPECT_FALSE (shown.editor->isResizable());
        EXPECT_EQ (brevak->getActiveEditor(), shown.editor.get());
    }

    EXPECT_EQ (brevak->getActiveEditor(), nullptr);
}

TEST (HostEditor, TwentyCloseAndReopenCyclesLeaveNothingBehind)
{
    if (! canOpenWindows())
        GTEST_SKIP() << "needs a display";

    HostedBrevak brevak;
    ASSERT_TRUE (brevak.isLoaded()) << brevak.getError();
    brevak.prepare();

    constexpr int numCycles = 20;
    constexpr int cycleMs = 50;
    const auto peersBefore = juce::ComponentPeer::getNumPeers();

    for (int cycle = 1; cycle <= numCycles; ++cycle)
    {
        SCOPED_TRACE (cycle);
        {
            EditorInWindow shown (brevak.get());
            ASSERT_NE (shown.editor, nullptr);
            runMessageLoop (cycleMs);

            EXPECT_TRUE (shown.editor->isShowing());
            EXPECT_EQ (shown.editor->getWidth(), editorWidth);
            EXPECT_EQ (shown.editor->getHeight(), editorHeight);
        }

        // Closing removes the view and its window; a new one can be made at once.
        EXPECT_EQ (brevak->getActiveEditor(), nullptr);
        EXPECT_EQ (juce::ComponentPeer::getNumPeers(), peersBefore);
        runMessageLoop (cycleMs);
    }

    // Heap leaks of the plug-in's editors show under LeakSanitizer in the sanitised run.
}

TEST (ConcurrencyHostEditor, StaysOpenWhileAnotherThreadProcessesAudio)
{
    if (! canOpenWindows())
        GTEST_SKIP() << "needs a display";

    HostedBrevak brevak;
    ASSERT_TRUE (brevak.isLoaded()) << brevak.getError();
    brevak.prepare();

    constexpr int openMs = 600;
    constexpr int numOpenings = 3;
    AudioThread audio (brevak);

    // The first opening lays the history out while blocks record into it.
    for (int opening = 1; opening <= numOpenings; ++opening)
    {
        SCOPED_TRACE (opening);
        EditorInWindow shown (brevak.get());
        ASSERT_NE (shown.editor, nullptr);

        const auto blocksBefore = audio.getNumBlocks();
        runMessageLoop (openMs);

        EXPECT_TRUE (shown.editor->isShowing());
        EXPECT_EQ (brevak->getActiveEditor(), shown.editor.get());
        EXPECT_EQ (shown.editor->getWidth(), editorWidth);
        EXPECT_GT (audio.getNumBlocks(), blocksBefore);
    }

    EXPECT_EQ (brevak->getActiveEditor(), nullptr);
}
