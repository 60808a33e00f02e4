#include "DisplayGR.h"

DisplayGR::DisplayGR (WaveformGainReductionVisualiser& v)
    : visualiser (&v)
{
    addAndMakeVisible (v);
}

DisplayGR::~DisplayGR() = default;
void DisplayGR::mouseDown (const juce::MouseEvent&) {}
void DisplayGR::paint (juce::Graphics&) {}
void DisplayGR::resized() { visualiser->setBounds (getLocalBounds().reduced (25, 10)); }
void DisplayGR::setRange (float newRange) { range = newRange; }
