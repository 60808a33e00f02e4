#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>
#include <optional>

/** One Brevak instance loaded from the built VST 3 bundle through JUCE's own VST 3
    hosting, the way a DAW loads it: scan the bundle for its description, create the
    instance through an AudioPluginFormatManager, activate it, run blocks, read its
    parameters and state.

    All calls belong on the message thread (the test's main thread). A HostedBrevak
    that failed to load says so through isLoaded() and getError(); the other members
    then must not be called.
*/
class HostedBrevak
{
public:
    static constexpr double defaultSampleRate = 48000.0;
    static constexpr int defaultBlockSize = 512;
    static constexpr int numAmbisonicChannels = 4;

    /** The bundle that the build made. */
    static juce::File getBundle();

    /** The one description a host's scan of the bundle finds; nothing when the scan
        finds none or more than one. */
    static std::optional<juce::PluginDescription> loadDescription();

    /** A new, unprepared instance created as a host creates one; null on failure,
        with the host's message in errorMessage. */
    static std::unique_ptr<juce::AudioPluginInstance> createInstance (double sampleRate,
                                                                      int blockSize,
                                                                      juce::String& errorMessage);

    /** Creates an instance at this rate and block size; it is not prepared yet. */
    explicit HostedBrevak (double sampleRate = defaultSampleRate, int blockSize = defaultBlockSize);

    /** Releases the instance if prepared, then deletes it. */
    ~HostedBrevak();

    bool isLoaded() const noexcept { return instance != nullptr; }
    const juce::String& getError() const noexcept { return error; }

    juce::AudioPluginInstance& get() const noexcept { return *instance; }
    juce::AudioPluginInstance* operator->() const noexcept { return instance.get(); }

    double getSampleRate() const noexcept { return sampleRate; }
    int getBlockSize() const noexcept { return blockSize; }

    /** Activates the instance at the rate and block size it was made with, as a host
        does before it starts processing. */
    void prepare();

    /** Activates the instance at another rate or block size; later calls use them. */
    void prepare (double newSampleRate, int newBlockSize);

    /** Deactivates the instance. */
    void release();

    /** Runs one block in place, as the host's audio callback would, with no MIDI. */
    void process (juce::AudioBuffer<float>& buffer);

    /** Runs one block of numChannels by numSamples whose samples come from
        signal (channel, sampleIndex) and returns the processed block. */
    juce::AudioBuffer<float> processBlock (int numChannels,
                                           int numSamples,
                                           const std::function<float (int channel, int sample)>& signal);

    /** Runs the message loop for this long, as a host's idle time does: the plug-in's
        timers (its parameter tree's writes into the state, an editor's refresh) run here. */
    static void pumpMessages (int milliseconds);

    /** The host parameter whose name is exactly this, or null. */
    juce::AudioProcessorParameter* findParameter (const juce::String& name) const;

    /** The state that a JUCE host saves for the instance: its own binary XML
        (VST3PluginState) around the plug-in component's bytes. */
    juce::MemoryBlock getState() const;

    /** The bytes that the plug-in itself wrote into the host's stream: the processor's
        state followed by the wrapper's trailer. Empty when getState() holds none. */
    juce::MemoryBlock getComponentState() const;

    /** Hands saved state back, as a host does when it opens a project. */
    void setState (const juce::MemoryBlock& state);

    /** Hands these bytes to the plug-in's component as its stored state, wrapped as a
        JUCE host stores them in a project. */
    void setComponentState (const juce::MemoryBlock& component);

private:
    double sampleRate;
    int blockSize;
    bool prepared = false;
    juce::String error;
    std::unique_ptr<juce::AudioPluginInstance> instance;

    JUCE_DECLARE_NON_COPYABLE (HostedBrevak)
};
