#include "processor/VX1Processor.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

namespace
{
constexpr double hostRate = 48000.0;
constexpr int blockSize = 512;

// processBlock on stereo blocks with default parameters; "realtime" is seconds of audio per second of CPU.
void processBlockAtFactor (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    VX1Processor processor;
    auto* oversample = processor.parameters.getParameter ("oversample");
    oversample->setValueNotifyingHost (oversample->convertTo0to1 ((float) state.range (0)));
    processor.prepareToPlay (hostRate, blockSize);

    juce::AudioBuffer<float> noise (4, blockSize), buffer (4, blockSize);
    juce::Random random (1);
    for (int channel = 0; channel < noise.getNumChannels(); ++channel)
        for (int i = 0; i < blockSize; ++i)
            noise.setSample (channel, i, 0.5f * (2.0f * random.nextFloat() - 1.0f));

    juce::MidiBuffer midi;

    for (auto _ : state)
    {
        // Fresh input every block; the copy costs next to nothing beside the chain.
        buffer.makeCopyOf (noise, true);
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    state.counters["realtime"] = benchmark::Counter ((double) state.iterations() * blockSize / hostRate, benchmark::Counter::kIsRate);
}
} // namespace

BENCHMARK (processBlockAtFactor)->Arg (0)->Arg (1)->Arg (2)->ArgName ("oversampleChoice")->Unit (benchmark::kMicrosecond);

BENCHMARK_MAIN();
