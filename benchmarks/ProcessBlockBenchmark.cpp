#include <benchmark/benchmark.h>
#include <juce_dsp/juce_dsp.h>

#include "VeyraAudioProcessor.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

// processBlock at 48 kHz, 512 frames, four channels, against two references on
// the very same blocks: JUCE's NoiseGate set alike, and a floor loop that only runs
// the level detector on channel 0 and applies one gain per sample.
namespace {
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int numChannels = 4;

// The plug-in's default settings, given to the references too.
constexpr float thresholdDb = -30.0f;
constexpr float ratio = 2.0f;
constexpr float attackMs = 10.0f;
constexpr float releaseMs = 50.0f;

constexpr float channelScales[] { 1.0f, 0.5f, -0.7f, 0.3f }; // W, Y, Z, X of a source
constexpr double sineHz = 997.0; // not a divisor of the rate

enum class Regime
{
    aboveThreshold,
    belowThreshold,
    intoSilence
};

const char* nameOf (Regime regime)
{
    switch (regime)
    {
        case Regime::aboveThreshold:
            return "AboveThreshold";
        case Regime::belowThreshold:
            return "BelowThreshold";
        case Regime::intoSilence:
            return "IntoSilence";
    }

    return "";
}

/** The cycle of input blocks of a regime, replayed over and over.
    aboveThreshold: a sine at -6 dB RMS, no reduction.
    belowThreshold: a sine at -40 dB RMS, 10 dB of reduction.
    intoSilence: one block of a full-scale sine, then two seconds of digital
    silence, in which the detector decays through -100 dB, its denormal range and
    down to 0. */
std::vector<juce::AudioBuffer<float>> makeCycle (Regime regime)
{
    constexpr double cycleSeconds = 2.0;
    const auto numBlocks = (int) (cycleSeconds * sampleRate) / blockSize;
    const auto rmsDb = regime == Regime::aboveThreshold ? -6.0 : (regime == Regime::belowThreshold ? -40.0 : -3.0);
    const auto peak = std::sqrt (2.0) * std::pow (10.0, rmsDb / 20.0);
    const auto omega = juce::MathConstants<double>::twoPi * sineHz / sampleRate;

    std::vector<juce::AudioBuffer<float>> cycle;

    for (int block = 0; block < numBlocks; ++block)
    {
        juce::AudioBuffer<float> buffer (numChannels, blockSize);
        const auto silent = regime == Regime::intoSilence && block > 0;

        for (int channel = 0; channel < numChannels; ++channel)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (channel, i, silent ? 0.0f : channelScales[channel] * (float) (peak * std::sin (omega * (block * blockSize + i))));

        cycle.push_back (std::move (buffer));
    }

    return cycle;
}

const std::vector<juce::AudioBuffer<float>>& cycleOf (Regime regime)
{
    static const std::map<Regime, std::vector<juce::AudioBuffer<float>>> cycles {
        { Regime::aboveThreshold, makeCycle (Regime::aboveThreshold) },
        { Regime::belowThreshold, makeCycle (Regime::belowThreshold) },
        { Regime::intoSilence, makeCycle (Regime::intoSilence) },
    };

    return cycles.at (regime);
}

void setParameter (VeyraAudioProcessor& processor, const char* identifier, float value)
{
    auto* parameter = processor.parameters.getParameter (identifier);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

/** Replays the regime's cycle through process (buffer), one block per iteration. */
template <typename Process>
void run (benchmark::State& state, Regime regime, Process&& process)
{
    const auto& cycle = cycleOf (regime);
    juce::AudioBuffer<float> buffer (numChannels, blockSize);
    size_t next = 0;

    for (auto _ : state)
    {
        const auto& input = cycle[next];
        next = (next + 1) % cycle.size();

        for (int channel = 0; channel < numChannels; ++channel)
            buffer.copyFrom (channel, 0, input, channel, 0, blockSize);

        process (buffer);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        benchmark::ClobberMemory();
    }

    const auto frames = (double) state.iterations() * blockSize;
    state.counters["frames/s"] = benchmark::Counter (frames, benchmark::Counter::kIsRate);
    state.counters["xRealTime"] = benchmark::Counter (frames / sampleRate, benchmark::Counter::kIsRate);
}

void brevak (benchmark::State& state, Regime regime)
{
    VeyraAudioProcessor processor;
    processor.visualiser.setSize (360, 162); // laid out as in the editor: the history records
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);
    setParameter (processor, "threshold", thresholdDb);
    setParameter (processor, "ratio", ratio);
    setParameter (processor, "kneeWidth", 0.0f);
    setParameter (processor, "attack", attackMs);
    setParameter (processor, "release", releaseMs);

    juce::MidiBuffer midi;
    run (state, regime, [&] (juce::AudioBuffer<float>& buffer) { processor.processBlock (buffer, midi); });
}

void noiseGate (benchmark::State& state, Regime regime)
{
    juce::dsp::NoiseGate<float> gate;
    gate.setThreshold (thresholdDb);
    gate.setRatio (ratio);
    gate.setAttack (attackMs);
    gate.setRelease (releaseMs);
    gate.prepare ({ sampleRate, (juce::uint32) blockSize, (juce::uint32) numChannels });

    run (state, regime, [&] (juce::AudioBuffer<float>& buffer) {
        // The same protection from denormals as the plug-in has.
        const juce::ScopedNoDenormals noDenormals;
        juce::dsp::AudioBlock<float> block (buffer);
        gate.process (juce::dsp::ProcessContextReplacing<float> (block));
    });
}

void floorLoop (benchmark::State& state, Regime regime)
{
    constexpr float rmsTimeMs = 10.0f;
    const auto c = std::exp (-1000.0f / ((float) sampleRate * rmsTimeMs));
    float rmsLevel = 0.0f;

    run (state, regime, [&] (juce::AudioBuffer<float>& buffer) {
        const juce::ScopedNoDenormals noDenormals;
        auto* const* channels = buffer.getArrayOfWritePointers();
        auto rms = rmsLevel; // a local, which the channel writes cannot alias

        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const auto x = channels[0][i];
            rms = std::sqrt ((1.0f - c) * x * x + c * rms * rms);

            for (int channel = 0; channel < numChannels; ++channel)
                channels[channel][i] *= rms;
        }

        rmsLevel = rms;
    });
}

/** Prints the usual table, then the ratios of the times per block. */
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns (const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns (runs);

        for (const auto& run : runs)
            if (! run.error_occurred && run.aggregate_name.empty())
                timesPerBlock[run.benchmark_name()] = run.GetAdjustedRealTime();
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf ("\n%-16s %14s %14s %14s %12s %12s\n", "regime", "Brevak ns", "NoiseGate ns", "floor ns", "Brevak/Gate", "Brevak/floor");

        for (const auto regime : { Regime::aboveThreshold, Regime::belowThreshold, Regime::intoSilence })
        {
            const auto brevakTime = timeOf ("Brevak", regime);
            const auto gateTime = timeOf ("NoiseGate", regime);
            const auto floorTime = timeOf ("Floor", regime);

            if (brevakTime > 0.0 && gateTime > 0.0 && floorTime > 0.0)
                std::printf ("%-16s %14.0f %14.0f %14.0f %12.3f %12.3f\n", nameOf (regime), brevakTime, gateTime, floorTime, brevakTime / gateTime, brevakTime / floorTime);
        }

        const auto above = timeOf ("Brevak", Regime::aboveThreshold);
        const auto silence = timeOf ("Brevak", Regime::intoSilence);

        if (above > 0.0 && silence > 0.0)
            std::printf ("Brevak IntoSilence / AboveThreshold: %.3f\n", silence / above);

        std::printf ("targets: Brevak/Gate at most 0.5 in every regime; IntoSilence / AboveThreshold at most 1.2\n");
    }

private:
    double timeOf (const char* contender, Regime regime) const
    {
        const auto found = timesPerBlock.find (std::string ("ProcessBlock/") + nameOf (regime) + "/" + contender);
        return found != timesPerBlock.end() ? found->second : 0.0;
    }

    std::map<std::string, double> timesPerBlock;
};
} // namespace

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juceInitialiser;

    for (const auto regime : { Regime::aboveThreshold, Regime::belowThreshold, Regime::intoSilence })
    {
        const auto prefix = std::string ("ProcessBlock/") + nameOf (regime) + "/";
        benchmark::RegisterBenchmark ((prefix + "Brevak").c_str(), brevak, regime);
        benchmark::RegisterBenchmark ((prefix + "NoiseGate").c_str(), noiseGate, regime);
        benchmark::RegisterBenchmark ((prefix + "Floor").c_str(), floorLoop, regime);
    }

    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);
    benchmark::Shutdown();
    return 0;
}
