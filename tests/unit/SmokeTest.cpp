#include <gtest/gtest.h>
#include "VeyraAudioProcessor.h"

TEST (Smoke, Constructs)
{
    juce::ScopedJuceInitialiser_GUI gui;
    VeyraAudioProcessor p;
    EXPECT_EQ (p.getName(), "Brevak");
}
