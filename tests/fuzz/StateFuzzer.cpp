// Feeds arbitrary bytes to the state loader of one processor, then saves again and
// checks that the saved blob is still well framed and reads back.
#include "VeyraAudioProcessor.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {
constexpr juce::uint32 xmlMagic = 0x21324356; // "VC2!"
constexpr size_t headerSize = 8; // magic and length
constexpr size_t framingSize = headerSize + 1; // plus the closing zero byte

// Both live until the process ends: destroying them from static destructors would
// run after JUCE's own statics are gone.
juce::ScopedJuceInitialiser_GUI* juceInitialiser = nullptr;
VeyraAudioProcessor* processor = nullptr;

void check (bool condition, const char* what)
{
    if (! condition)
    {
        fprintf (stderr, "StateFuzzer: %s\n", what);
        abort();
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***);
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    juceInitialiser = new juce::ScopedJuceInitialiser_GUI();
    processor = new VeyraAudioProcessor();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // The host's interface carries the size as an int.
    if (size > (size_t) std::numeric_limits<int>::max())
        return 0;

    processor->setStateInformation (data, (int) size);
    // What an editor's first timer tick does with the range that the load brought.
    processor->setVisualiserRange (processor->getVisualiserRange());

    juce::MemoryBlock saved;
    processor->getStateInformation (saved);

    const auto* bytes = static_cast<const uint8_t*> (saved.getData());
    check (saved.getSize() > framingSize, "saved blob shorter than its framing");
    check (juce::ByteOrder::littleEndianInt (bytes) == xmlMagic, "saved blob has a wrong magic");
    check (juce::ByteOrder::littleEndianInt (bytes + 4) == saved.getSize() - framingSize,
           "saved length field does not match the blob size");
    check (bytes[saved.getSize() - 1] == 0, "saved blob does not end in a zero byte");
    check (std::memchr (bytes + headerSize, 0, saved.getSize() - framingSize) == nullptr,
           "saved XML text holds a zero byte");

    const auto reread = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
    check (reread != nullptr, "saved blob does not read back as XML");
    check (reread->getTagName() == processor->parameters.state.getType().toString(),
           "saved root tag differs from the state's type");
    return 0;
}
