#include "processor/VX1Processor.h"
#include "support/ParameterValues.h"
#include "support/SignalFill.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <malloc.h>

// What a host's session asks of an instance beyond steady playback: preparing at a rate, switching the
// factor while playing, small blocks after a large prepare, and the memory one prepared instance holds.
namespace
{
// Main pair and side chain.
juce::AudioBuffer<float> makeNoise (int numSamples)
{
    juce::AudioBuffer<float> noise (4, numSamples);
    for (int channel = 0; channel < noise.getNumChannels(); ++channel)
        fillWithNoise (noise, channel, 1 + channel, 0.5f);
    return noise;
}

// Heap in use by this process, small blocks and mapped ones alike.
double heapMegabytes()
{
    const auto info = mallinfo2();
    return (double) (info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

// The first instance at a rate: every iteration asks for a rate of its own, so nothing designed before helps.
void prepareAtNewRate (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    double rate = (double) state.range (0);

    for (auto _ : state)
    {
        state.PauseTiming();
        auto processor = std::make_unique<VX1Processor>();
        rate += 1.0;
        state.ResumeTiming();

        processor->prepareToPlay (rate, 512);

        state.PauseTiming();
        processor.reset();
        state.ResumeTiming();
    }
}

// A further instance at a rate an earlier one was prepared for, as when a project opens with many instances.
void prepareAtDesignedRate (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const double rate = (double) state.range (0) + 0.25;
    VX1Processor first;
    first.prepareToPlay (rate, 512);

    for (auto _ : state)
    {
        state.PauseTiming();
        auto processor = std::make_unique<VX1Processor>();
        state.ResumeTiming();

        processor->prepareToPlay (rate, 512);

        state.PauseTiming();
        processor.reset();
        state.ResumeTiming();
    }
}

// Heap held by one instance prepared at a rate with a factor chosen.
void heapOfPreparedInstance (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const double rate = (double) state.range (0);
    const float factorChoice = (float) state.range (1);

    for (auto _ : state)
    {
        const double before = heapMegabytes();
        VX1Processor processor;
        setParameterValue (processor.parameters, "oversample", factorChoice);
        processor.prepareToPlay (rate, 512);
        state.counters["heapMB"] = heapMegabytes() - before;
    }
}

// The block that changes "oversample" while playing; the host's audio thread waits for all of it.
void factorSwitchBlock (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    constexpr int blockSize = 512;
    VX1Processor processor;
    processor.prepareToPlay ((double) state.range (0), blockSize);

    const auto noise = makeNoise (blockSize);
    juce::AudioBuffer<float> buffer (4, blockSize);
    juce::MidiBuffer midi;
    const auto play = [&]
    {
        buffer.makeCopyOf (noise, true);
        processor.processBlock (buffer, midi);
    };

    // Both factors have run once, so the work buffers have their largest size before timing starts.
    for (const float choice : { 2.0f, 1.0f })
    {
        setParameterValue (processor.parameters, "oversample", choice);
        for (int block = 0; block < 4; ++block)
            play();
    }

    float choice = 1.0f;
    for (auto _ : state)
    {
        state.PauseTiming();
        choice = choice == 1.0f ? 2.0f : 1.0f;
        setParameterValue (processor.parameters, "oversample", choice);
        state.ResumeTiming();

        play();

        state.PauseTiming();
        for (int block = 0; block < 4; ++block)
            play();
        state.ResumeTiming();
    }
}

// Lo-fi on (the defaults), prepared for 2048 frames, fed smaller blocks; "realtime" is audio seconds per CPU second.
void lofiAtHostBlockSize (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    constexpr double rate = 48000.0;
    const int blockSize = (int) state.range (1);
    VX1Processor processor;
    setParameterValue (processor.parameters, "oversample", (float) state.range (0));
    processor.prepareToPlay (rate, 2048);

    const auto noise = makeNoise (blockSize);
    juce::AudioBuffer<float> buffer (4, blockSize);
    juce::MidiBuffer midi;

    for (auto _ : state)
    {
        buffer.makeCopyOf (noise, true);
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    state.counters["realtime"] = benchmark::Counter ((double) state.iterations() * blockSize / rate, benchmark::Counter::kIsRate);
}
} // namespace

BENCHMARK (prepareAtNewRate)->Arg (48000)->Arg (96000)->Iterations (3)->MeasureProcessCPUTime()->UseRealTime()->Unit (benchmark::kMillisecond);
BENCHMARK (prepareAtDesignedRate)->Arg (48000)->Arg (96000)->Iterations (3)->MeasureProcessCPUTime()->UseRealTime()->Unit (benchmark::kMillisecond);
BENCHMARK (heapOfPreparedInstance)->Args ({ 48000, 1 })->Args ({ 48000, 2 })->Args ({ 96000, 1 })->Args ({ 96000, 2 })->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK (factorSwitchBlock)->Arg (44100)->Arg (96000)->Iterations (6)->Unit (benchmark::kMillisecond);
BENCHMARK (lofiAtHostBlockSize)->ArgsProduct ({ { 1, 2 }, { 16, 64, 512 } })->ArgNames ({ "oversampleChoice", "frames" })->Unit (benchmark::kMicrosecond);
