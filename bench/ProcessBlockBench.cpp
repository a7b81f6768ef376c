/*
 * Times the whole processBlock path on four-channel noise for six parameter setups, each at three
 * oversample choices and two block sizes, and reports a "realtime" rate labelled with the vector
 * target the kernels ran on. applySetup runs before the "oversample" choice is set, and
 * prepareToPlay runs after both, so preparation sees the final state. The baseline variant runs
 * the same body with SIMD held to the baseline target, then allows every target again. That gives
 * a second measurement of the same setups without the wider targets.
 */
#include "processor/LaneMath.h"
#include "processor/VX1Processor.h"
#include "support/ParameterValues.h"
#include "support/SignalFill.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

namespace
{
// Used both for prepareToPlay and as the divisor that turns counted frames into seconds of audio.
constexpr double hostRate = 48000.0;
// Written straight into routingMask by every setup except the two defaults cases.
constexpr std::uint32_t everyModuleInEveryBand = 0x1FFFFFF;

// Each value picks one branch of applySetup; a new value with no branch of its own falls through
// to the full "everything" group with "lofimode" at 0.
enum class Setup
{
    defaults,
    allRoutedHeavyLofi,
    everythingSampler,
    everythingTape,
    // Without the lo-fi return's convolution, which the others pay for.
    defaultsLofiOff,
    everythingLofiOff
};

// Returns early for the simpler setups. defaults changes nothing, and defaultsLofiOff only turns
// the lo-fi mode off and keeps the default routing. allRoutedHeavyLofi routes every module but
// leaves the other switches at their defaults.
void applySetup (VX1Processor& processor, Setup setup)
{
    if (setup == Setup::defaults)
        return;

    if (setup == Setup::defaultsLofiOff)
    {
        setParameterValue (processor.parameters, "lofimode", 0.0f);
        return;
    }

    processor.routingMask = everyModuleInEveryBand;

    if (setup == Setup::allRoutedHeavyLofi)
    {
        setParameterValue (processor.parameters, "lofimode", 1.0f);
        setParameterValue (processor.parameters, "lofiamt", 100.0f);
        return;
    }

    // The three everything setups differ only here: 1 for everythingSampler, 2 for everythingTape
    // and 0 for everythingLofiOff.
    setParameterValue (processor.parameters, "lofimode", setup == Setup::everythingSampler ? 1.0f : setup == Setup::everythingTape ? 2.0f : 0.0f);
    setParameterValue (processor.parameters, "autosub", 1.0f);
    setParameterValue (processor.parameters, "mask", 1.0f);
    setParameterValue (processor.parameters, "upward", 100.0f);
    setParameterValue (processor.parameters, "loud", 1.0f);
    setParameterValue (processor.parameters, "aphase", 1.0f);
    setParameterValue (processor.parameters, "ashift", 2.0f);
    setParameterValue (processor.parameters, "lowcut", 3.0f);
}

// processBlock on stereo blocks of range (1) frames; "realtime" is seconds of audio per second of
// CPU. The label names the vector target the kernels ran on.
void processBlockAtFactor (benchmark::State& state, Setup setup)
{
    juce::ScopedJuceInitialiser_GUI juce;
    // The same size is given to prepareToPlay and to the buffers, so every timed block is exactly
    // the prepared size.
    const int blockSize = (int) state.range (1);
    VX1Processor processor;
    applySetup (processor, setup);
    // Set after applySetup and before prepareToPlay, so preparation already knows the chosen
    // factor.
    setParameterValue (processor.parameters, "oversample", (float) state.range (0));
    processor.prepareToPlay (hostRate, blockSize);

    // Two main and two side-chain channels, each filled with noise from seed 1 + channel; buffer
    // is overwritten from noise at the start of every iteration.
    juce::AudioBuffer<float> noise (4, blockSize), buffer (4, blockSize);
    for (int channel = 0; channel < noise.getNumChannels(); ++channel)
        fillWithNoise (noise, channel, 1 + channel, 0.5f);

    juce::MidiBuffer midi;

    for (auto _ : state)
    {
        // Fresh input every block; the copy costs next to nothing beside the chain.
        buffer.makeCopyOf (noise, true);
        processor.processBlock (buffer, midi);
        // Keeps the output live so the processing cannot be dropped as unused.
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    // For example, 512 frames at 48 kHz is about 10.7 ms of audio per iteration; the rate counter
    // divides the total by the measured time.
    state.counters["realtime"] = benchmark::Counter ((double) state.iterations() * blockSize / hostRate, benchmark::Counter::kIsRate);
    // Read while any restriction from processBlockOnBaselineTarget is still in force, so the label
    // matches the target actually used.
    state.SetLabel (getSimdTargetName());
}

// The same with every kernel held to the baseline target, to show what the wider targets bring.
void processBlockOnBaselineTarget (benchmark::State& state, Setup setup)
{
    // Applied before the processor is built and prepared, so the whole run, preparation included,
    // is under the restriction.
    restrictSimdToBaseline();
    processBlockAtFactor (state, setup);
    // Lifted afterwards so benchmarks that run later get every target again.
    allowEverySimdTarget();
}

// Registers six argument pairs: block size 512 with choices 0, 1 and 2, then block size 64 with
// the same three.
void everyFactor (benchmark::internal::Benchmark* bench)
{
    for (const int blockSize : { 512, 64 })
        for (const int factor : { 0, 1, 2 })
            bench->Args ({ factor, blockSize });
    bench->ArgNames ({ "oversampleChoice", "blockSize" })->Unit (benchmark::kMicrosecond);
}

// Registers a single pair at the given choice with 512-frame blocks.
void atFactor (benchmark::internal::Benchmark* bench, int factor)
{
    bench->Args ({ factor, 512 })->ArgNames ({ "oversampleChoice", "blockSize" })->Unit (benchmark::kMicrosecond);
}
} // namespace

BENCHMARK_CAPTURE (processBlockAtFactor, defaults, Setup::defaults)->Apply (everyFactor);
BENCHMARK_CAPTURE (processBlockAtFactor, allRoutedHeavyLofi, Setup::allRoutedHeavyLofi)->Apply (everyFactor);
BENCHMARK_CAPTURE (processBlockAtFactor, everythingSampler, Setup::everythingSampler)->Apply (everyFactor);
BENCHMARK_CAPTURE (processBlockAtFactor, everythingTape, Setup::everythingTape)->Apply (everyFactor);
BENCHMARK_CAPTURE (processBlockAtFactor, defaultsLofiOff, Setup::defaultsLofiOff)->Apply (everyFactor);
BENCHMARK_CAPTURE (processBlockAtFactor, everythingLofiOff, Setup::everythingLofiOff)->Apply (everyFactor);
// The baseline comparison covers only one choice per setup: 1 for defaults and 2 for the two
// everything setups.
BENCHMARK_CAPTURE (processBlockOnBaselineTarget, defaults, Setup::defaults)->Apply ([] (auto* bench) { atFactor (bench, 1); });
BENCHMARK_CAPTURE (processBlockOnBaselineTarget, everythingSampler, Setup::everythingSampler)->Apply ([] (auto* bench) { atFactor (bench, 2); });
BENCHMARK_CAPTURE (processBlockOnBaselineTarget, everythingTape, Setup::everythingTape)->Apply ([] (auto* bench) { atFactor (bench, 2); });

BENCHMARK_MAIN();
