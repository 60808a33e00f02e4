#include "OrderDisplay.h"

OrderDisplay::OrderDisplay() = default;
OrderDisplay::~OrderDisplay() = default;
void OrderDisplay::paint (juce::Graphics& g) { g.drawText (juce::String (order), getLocalBounds().toFloat(), juce::Justification::centred, false); }
