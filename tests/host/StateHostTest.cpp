/*
 * Loads the plug-in through HostedBrevak and checks that its state survives a save and a load.
 * Parameters are set and read by name in normalised form, while ComponentState cuts the saved
 * bytes into the processor's XML and the wrapper's trailer. Eight values travel in the XML and the
 * bypass in the trailer, so the tests look at both. Where whole states are compared, messages are
 * pumped first until the eight values appear in the XML.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "HostedBrevak.h"

#include <cstring>
#include <string>

namespace {
constexpr juce::uint32 xmlMagic = 0x21324356; // "VC2!"
constexpr size_t headerSize = 8; // magic and length field
constexpr size_t trailerZeroBytes = 8;
constexpr size_t trailerLengthBytes = 8;
// Appears twice in a trailer: as the type name of the private tree and as the closing 15
// characters.
const std::string privateDataId = "JUCEPrivateData";

struct HostValue
{
    const char* name;
    float start, end, value; // value in the parameter's own units
    // The host works in 0 to 1, mapped linearly: an Input Gain of -6 gives (-6 + 60) / (24 + 60) =
    // 0.643.
    float normalised() const { return (value - start) / (end - start); }
};

// A value on every parameter's grid, away from its default, and the bypass on.
constexpr HostValue movedValues[] {
    { "Input Gain", -60.0f, 24.0f, -6.0f },
    { "Threshold", -60.0f, 0.0f, -42.0f },
    { "Ratio", 1.0f, 20.0f, 8.0f },
    { "Knee Width", 0.0f, 10.0f, 3.0f },
    { "Attack", 0.5f, 200.0f, 20.5f },
    { "Release", 0.5f, 200.0f, 120.0f },
    { "Make Up Gain", -24.0f, 24.0f, 4.5f },
    { "Level Detection", 0.0f, 1.0f, 0.0f },
    { "Bypass", 0.0f, 1.0f, 1.0f },
};

constexpr HostValue defaultValues[] {
    { "Input Gain", -60.0f, 24.0f, 0.0f },
    { "Threshold", -60.0f, 0.0f, -30.0f },
    { "Ratio", 1.0f, 20.0f, 2.0f },
    { "Knee Width", 0.0f, 10.0f, 0.0f },
    { "Attack", 0.5f, 200.0f, 10.0f },
    { "Release", 0.5f, 200.0f, 50.0f },
    { "Make Up Gain", -24.0f, 24.0f, 0.0f },
    { "Level Detection", 0.0f, 1.0f, 1.0f },
    { "Bypass", 0.0f, 1.0f, 0.0f },
};

/** The plug-in's bytes in the host's stream, split into the processor's blob and the
    wrapper's trailer. */
struct ComponentState
{
    // Input without the magic, or shorter than the header, leaves processorSize at 0 and xmlText
    // empty, so trailer() then returns all the bytes.
    explicit ComponentState (const juce::MemoryBlock& block)
        : bytes (static_cast<const char*> (block.getData()), block.getSize())
    {
        if (bytes.size() < headerSize || juce::ByteOrder::littleEndianInt (bytes.data()) != xmlMagic)
            return;

        // The length field leaves out the text's closing zero byte, hence the extra 1: a 300-byte
        // text gives 8 + 300 + 1 = 309.
        const auto textLength = (size_t) juce::ByteOrder::littleEndianInt (bytes.data() + 4);
        processorSize = headerSize + textLength + 1;

        // A length reaching past the end leaves xmlText empty but keeps the oversized
        // processorSize, which a test can compare with bytes.size().
        if (processorSize <= bytes.size())
            xmlText = bytes.substr (headerSize, textLength);
    }

    std::string processorBytes() const { return bytes.substr (0, processorSize); }
    // substr throws when its start lies past the end, so that case gets an empty string.
    std::string trailer() const { return processorSize <= bytes.size() ? bytes.substr (processorSize) : std::string(); }

    std::string bytes;
    size_t processorSize = 0;
    std::string xmlText;
};

// A new instance writes its PARAM elements without a value attribute, so the count starts at 0 and
// rises as values arrive.
bool allValuesWritten (const HostedBrevak& brevak)
{
    const auto text = ComponentState (brevak.getComponentState()).xmlText;
    size_t count = 0;

    // The leading space keeps the search from matching a longer attribute name that ends in
    // "value".
    for (auto at = text.find (" value=\""); at != std::string::npos; at = text.find (" value=\"", at + 1))
        ++count;

    // Eight, not the nine rows of the tables: the bypass is kept in the trailer.
    return count == 8;
}

// Runs the host's idle time until the framework has written all eight values into the tree.
bool waitForAllValuesWritten (const HostedBrevak& brevak)
{
    constexpr int stepMs = 20;
    constexpr int timeoutMs = 3000;

    // At most 3000 / 20 = 150 rounds, checking before pumping, so an instance that is already done
    // costs no wait.
    for (int waited = 0; waited < timeoutMs; waited += stepMs)
    {
        if (allValuesWritten (brevak))
            return true;

        HostedBrevak::pumpMessages (stepMs);
    }

    return allValuesWritten (brevak);
}

// Must return void for ASSERT_NE; a missing name ends this helper early, but the calling test runs
// on.
void setHostValues (HostedBrevak& brevak, const HostValue* values, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        auto* parameter = brevak.findParameter (values[i].name);
        ASSERT_NE (parameter, nullptr) << values[i].name;
        parameter->setValueNotifyingHost (values[i].normalised());
    }
}

void expectHostValues (const HostedBrevak& brevak, const HostValue* values, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        auto* parameter = brevak.findParameter (values[i].name);
        ASSERT_NE (parameter, nullptr) << values[i].name;
        // The tolerance is in normalised units: for Attack, whose range is 199.5 wide, it allows
        // about 0.002.
        EXPECT_NEAR (parameter->getValue(), values[i].normalised(), 1.0e-5f) << values[i].name;
    }
}

/** The host's saved state with the plug-in's bytes replaced, as a project edited on disk. */
juce::MemoryBlock withComponentState (const juce::MemoryBlock& hostState, const std::string& component)
{
    auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());

    if (xml == nullptr || xml->getChildByName ("IComponent") == nullptr)
        return {};

    auto* element = xml->getChildByName ("IComponent");
    // The old text has to go first, or the element would hold two encodings in a row.
    element->deleteAllTextElements();
    element->addTextElement (juce::MemoryBlock (component.data(), component.size()).toBase64Encoding());

    juce::MemoryBlock result;
    juce::AudioProcessor::copyXmlToBinary (*xml, result);
    return result;
}
} // namespace

// Using a new instance for each bypass setting shows that the flag leaves the XML alone: the
// expected text is the same both times.
TEST (HostState, ComponentStateIsTheProcessorBlobFollowedByTheWrapperTrailer)
{
    for (const auto bypassed : { false, true })
    {
        SCOPED_TRACE (bypassed ? "bypassed" : "not bypassed");
        HostedBrevak brevak;
        ASSERT_TRUE (brevak.isLoaded()) << brevak.getError();
        brevak.findParameter ("Bypass")->setValueNotifyingHost (bypassed ? 1.0f : 0.0f);

        const ComponentState state (brevak.getComponentState());
        ASSERT_GT (state.processorSize, headerSize);
        ASSERT_LE (state.processorSize, state.bytes.size());

        // The processor's part, as a new instance writes it.
        EXPECT_EQ (state.xmlText,
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <BrevakParams visualiserRange=\"12.0\">"
                   "<PARAM id=\"attack\"/><PARAM id=\"inputGain\"/><PARAM id=\"kneeWidth\"/>"
                   "<PARAM id=\"levelDetect\"/><PARAM id=\"makeUpGain\"/><PARAM id=\"ratio\"/>"
                   "<PARAM id=\"release\"/><PARAM id=\"threshold\"/></BrevakParams>");
        EXPECT_EQ (state.bytes[state.processorSize - 1], 0);

        // 8 zero bytes, the private value tree, its 8-byte length, the identifier.
        const auto trailer = state.trailer();
        // Guards the unsigned subtraction below, which would wrap on a shorter trailer.
        ASSERT_GT (trailer.size(), trailerZeroBytes + trailerLengthBytes + privateDataId.size());
        EXPECT_EQ (trailer.substr (0, trailerZeroBytes), std::string (trailerZeroBytes, '\0'));
        EXPECT_EQ (trailer.substr (trailer.size() - privateDataId.size()), privateDataId);

        // The framing takes 8 + 8 + 15 = 31 bytes, so a trailer of 60 bytes would hold a tree of
        // 29.
        const auto treeSize = trailer.size() - trailerZeroBytes - trailerLengthBytes - privateDataId.size();
        juce::uint64 storedSize = 0;
        // Copied out because the offset depends on the tree's length and need not be aligned for a
        // 64-bit read.
        std::memcpy (&storedSize, trailer.data() + trailerZeroBytes + treeSize, sizeof (storedSize));
        EXPECT_EQ (juce::ByteOrder::swapIfBigEndian (storedSize), treeSize);

        const auto privateData = juce::ValueTree::readFromData (trailer.data() + trailerZeroBytes, treeSize);
        EXPECT_EQ (privateData.getType().toString().toStdString(), privateDataId);
        ASSERT_TRUE (privateData.hasProperty ("Bypass"));
        EXPECT_EQ ((bool) privateData.getProperty ("Bypass"), bypassed);
    }
}

TEST (HostState, FreshInstanceRestoresAllParametersBypassAndRange)
{
    HostedBrevak source;
    ASSERT_TRUE (source.isLoaded()) << source.getError();

    // A hosted instance has no other way to a range than a load (or its editor).
    auto component = ComponentState (source.getComponentState()).bytes;
    const std::string defaultRange = "visualiserRange=\"12.0\"";
    const auto at = component.find (defaultRange);
    ASSERT_NE (at, std::string::npos);
    // Both strings are equally long, so the length field in the header stays valid.
    component.replace (at, defaultRange.size(), "visualiserRange=\"24.0\"");
    // The range goes in before the values, since loading a state sets the parameters as well.
    source.setState (withComponentState (source.getState(), component));

    setHostValues (source, movedValues, std::size (movedValues));
    // Without the wait, the XML compared at the end could depend on which values had been written
    // by then.
    ASSERT_TRUE (waitForAllValuesWritten (source));

    const auto saved = source.getState();
    const ComponentState sourceState (source.getComponentState());
    EXPECT_THAT (sourceState.xmlText, testing::HasSubstr ("visualiserRange=\"24.0\""));

    HostedBrevak target;
    ASSERT_TRUE (target.isLoaded()) << target.getError();
    target.setState (saved);

    expectHostValues (target, movedValues, std::size (movedValues));

    // The same tree (values and range) and the same trailer come back out.
    EXPECT_EQ (ComponentState (target.getComponentState()).bytes, sourceState.bytes);
}

// The default state's PARAM elements carry no value, so this checks that a missing value means the
// default, not "keep the current one".
TEST (HostState, DefaultStateSetsMovedParametersBack)
{
    HostedBrevak fresh;
    ASSERT_TRUE (fresh.isLoaded()) << fresh.getError();
    const auto defaults = fresh.getState();

    HostedBrevak moved;
    ASSERT_TRUE (moved.isLoaded()) << moved.getError();
    setHostValues (moved, movedValues, std::size (movedValues));
    ASSERT_TRUE (waitForAllValuesWritten (moved));

    moved.setState (defaults);
    expectHostValues (moved, defaultValues, std::size (defaultValues));

    EXPECT_THAT (ComponentState (moved.getComponentState()).xmlText, testing::HasSubstr ("visualiserRange=\"12.0\""));
}

TEST (HostState, ChangeSavedAtOnceReachesAFreshInstance)
{
    // No message loop runs between the change and the save, as in a host that saves
    // right after a knob move or an automation pass.
    for (const auto& moved : movedValues)
    {
        SCOPED_TRACE (moved.name);
        // A new source and target for each row, so a value cannot arrive through an earlier row's
        // change.
        HostedBrevak source;
        ASSERT_TRUE (source.isLoaded()) << source.getError();
        setHostValues (source, &moved, 1);
        const auto saved = source.getState();

        HostedBrevak target;
        ASSERT_TRUE (target.isLoaded()) << target.getError();
        target.setState (saved);
        expectHostValues (target, &moved, 1);
    }
}
