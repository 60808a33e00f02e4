#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** A bus layout in words, readable in a failure message unlike the layout itself. */
inline juce::String describeLayout (const juce::AudioProcessor::BusesLayout& layout)
{
    const auto sets = [] (const juce::Array<juce::AudioChannelSet>& buses) {
        juce::StringArray names;

        for (const auto& set : buses)
            names.add (set.isDisabled() ? "disabled" : set.getDescription());

        return names.joinIntoString (", ");
    };

    return "in: " + sets (layout.inputBuses) + "; out: " + sets (layout.outputBuses);
}
