/*
 * Loads the bundle through JUCE's VST 3 hosting and drives the resulting instance. Construction
 * scans and creates, prepare() activates, process() runs blocks and release() deactivates. Saved
 * state is binary XML with the component's bytes inside as text, which the component state
 * functions unwrap and wrap again. Apart from the destructor, the members that use the instance do
 * so without a null check, so loading must have succeeded first.
 */
#include "HostedBrevak.h"

juce::File HostedBrevak::getBundle()
{
    return juce::File (BREVAK_VST3_BUNDLE);
}

std::optional<juce::PluginDescription> HostedBrevak::loadDescription()
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, getBundle().getFullPathName());

    if (found.size() != 1)
        return std::nullopt;

    // Returned as a copy, because the array deletes its descriptions when it goes out of scope.
    return *found[0];
}

std::unique_ptr<juce::AudioPluginInstance> HostedBrevak::createInstance (double sampleRate,
                                                                         int blockSize,
                                                                         juce::String& errorMessage)
{
    const auto description = loadDescription();

    if (! description.has_value())
    {
        errorMessage = "scanning " + getBundle().getFullPathName() + " found no single plug-in";
        return nullptr;
    }

    juce::AudioPluginFormatManager formatManager;
    // The manager takes ownership of the format object.
    formatManager.addFormat (new juce::VST3PluginFormat());
    return formatManager.createPluginInstance (*description, sampleRate, blockSize, errorMessage);
}

// The error string is declared before the instance in the class, so it is already constructed when
// createInstance() writes to it. Swapping the two declarations would break this.
HostedBrevak::HostedBrevak (double initialSampleRate, int initialBlockSize)
    : sampleRate (initialSampleRate),
      blockSize (initialBlockSize),
      instance (createInstance (initialSampleRate, initialBlockSize, error))
{
}

HostedBrevak::~HostedBrevak()
{
    if (instance != nullptr)
        release();
}

void HostedBrevak::prepare()
{
    prepare (sampleRate, blockSize);
}

void HostedBrevak::prepare (double newSampleRate, int newBlockSize)
{
    sampleRate = newSampleRate;
    blockSize = newBlockSize;
    instance->prepareToPlay (sampleRate, blockSize);
    prepared = true;
}

// The flag makes a repeated call do nothing, so the destructor can call this even after a test has
// released the instance itself.
void HostedBrevak::release()
{
    if (prepared)
        instance->releaseResources();

    prepared = false;
}

void HostedBrevak::process (juce::AudioBuffer<float>& buffer)
{
    juce::MidiBuffer midi;
    instance->processBlock (buffer, midi);
}

// The signal is called for all samples of channel 0, then all of channel 1, and so on. A callback
// that keeps state between calls has to allow for that order.
juce::AudioBuffer<float> HostedBrevak::processBlock (int numChannels,
                                                     int numSamples,
                                                     const std::function<float (int, int)>& signal)
{
    juce::AudioBuffer<float> buffer (numChannels, numSamples);

    for (int channel = 0; channel < numChannels; ++channel)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (channel, i, signal (channel, i));

    process (buffer);
    return buffer;
}

void HostedBrevak::pumpMessages (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

juce::AudioProcessorParameter* HostedBrevak::findParameter (const juce::String& name) const
{
    // The limit passed to getName() must exceed the longest name, or a shortened name would fail
    // the exact comparison.
    constexpr int longEnoughForAnyName = 1024;

    for (auto* parameter : instance->getParameters())
        if (parameter->getName (longEnoughForAnyName) == name)
            return parameter;

    return nullptr;
}

juce::MemoryBlock HostedBrevak::getState() const
{
    juce::MemoryBlock state;
    instance->getStateInformation (state);
    return state;
}

// Data that is not JUCE's binary XML, or has no IComponent element, gives an empty block. The text
// is in MemoryBlock's own encoding, which starts with the size and is not standard Base64, so only
// the matching JUCE function can read it.
juce::MemoryBlock HostedBrevak::getComponentState() const
{
    const auto state = getState();
    juce::MemoryBlock component;

    if (const auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize()))
        if (const auto* element = xml->getChildByName ("IComponent"))
            component.fromBase64Encoding (element->getAllSubText());

    return component;
}

void HostedBrevak::setState (const juce::MemoryBlock& state)
{
    instance->setStateInformation (state.getData(), (int) state.getSize());
}

// The reverse of getComponentState(). Only the component's element is written, so the host finds
// no separate controller state in it.
void HostedBrevak::setComponentState (const juce::MemoryBlock& component)
{
    juce::XmlElement hostState ("VST3PluginState");
    hostState.createNewChildElement ("IComponent")->addTextElement (component.toBase64Encoding());

    juce::MemoryBlock state;
    juce::AudioProcessor::copyXmlToBinary (hostState, state);
    setState (state);
}
