#include "processor/BandDynamics.h"
#include "processor/CompressorSnapshot.h"
#include "processor/InterBandStages.h"
#include "processor/LofiStage.h"
#include "processor/RoutingWalk.h"

#include <benchmark/benchmark.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

namespace
{
constexpr int chunk = 2048; // 512 frames at 4X

// Ten band channels of noise with a loud detector, as the band stage sees them.
struct BandChunk
{
    BandChunk()
    {
        juce::Random random (3);
        for (auto* channels : { &bands, &wet, &gains })
            for (auto& channel : *channels)
                channel.assign (chunk, 0.0f);
        for (auto& channel : bands)
            for (auto& sample : channel)
                sample = 0.3f * (2.0f * random.nextFloat() - 1.0f);
        pristine = bands;
        power.assign (chunk, 0.01f);
        detectorGain.assign (chunk, -3.0f);
        makeUp.assign (chunk, 4.0f);
    }

    // Fresh samples for every run of a kernel that works in place.
    void restore() { bands = pristine; }

    std::array<std::vector<float>, numBandLanes> bands, wet, gains, pristine;
    std::vector<float> power, detectorGain, makeUp;
};

// The compressor sections of all five bands with the default routing, per 4X chunk.
void compressorLanes (benchmark::State& state)
{
    BandChunk data;
    const auto snapshot = computeCompressorSnapshot ({}, 192000.0f);
    const auto routes = walkRouting (defaultRoutingMask, defaultModuleOrder);
    const auto steps = resolveCompressorSteps (routes);
    BandCompressorStates states {};
    CompressorLanes lanes;
    for (size_t lane = 0; lane < numBandLanes; ++lane)
        lanes.band[lane] = data.bands[lane].data();

    juce::ScopedNoDenormals noDenormals;

    for (auto _ : state)
    {
        data.restore();
        processCompressorLanes (snapshot, steps, states, lanes, { data.power.data(), data.detectorGain.data(), data.makeUp.data() }, chunk);
        benchmark::DoNotOptimize (data.bands[0].data());
    }
}

// The lo-fi pass at "lofiamt" range (0): SAMPLER in bands 3 and 4 as by default, or in all bands.
void lofiLanes (benchmark::State& state)
{
    BandChunk data;
    const auto settings = makeLofiSettings (1, (float) state.range (0), 192000.0f);
    const LaneMask lanes = state.range (1) != 0 ? (1u << numBandLanes) - 1u : bandLanes (3) | bandLanes (4);
    LofiStates states {};
    juce::Random random (1);
    LofiLanes channels;
    for (size_t lane = 0; lane < numBandLanes; ++lane)
    {
        channels.band[lane] = data.bands[lane].data();
        channels.wet[lane] = data.wet[lane].data();
        channels.gain[lane] = data.gains[lane].data();
    }

    juce::ScopedNoDenormals noDenormals;

    for (auto _ : state)
    {
        data.restore();
        processLofiLanes (settings, lanes, channels, states, random, chunk);
        benchmark::DoNotOptimize (data.wet[6].data());
    }
}

// AUTOMATIC SUB, MASK and UPWARD 100 % over the five bands.
void interBandLanes (benchmark::State& state)
{
    BandChunk data;
    const auto coefficients = computeInterBandCoefficients (192000.0f);
    std::array<InterBandState, numBands> states {};
    std::array<float*, numBandLanes> bands {}, lofiGains {};
    for (size_t lane = 0; lane < numBandLanes; ++lane)
        bands[lane] = data.bands[lane].data();

    juce::ScopedNoDenormals noDenormals;

    for (auto _ : state)
    {
        data.restore();
        processInterBandLanes (coefficients, { true, true, 1.0f }, states, bands, lofiGains, chunk);
        benchmark::DoNotOptimize (data.bands[0].data());
    }
}
} // namespace

BENCHMARK (interBandLanes)->Unit (benchmark::kMicrosecond);
BENCHMARK (compressorLanes)->Unit (benchmark::kMicrosecond);
BENCHMARK (lofiLanes)->Args ({ 63, 0 })->Args ({ 100, 1 })->ArgNames ({ "amount", "allBands" })->Unit (benchmark::kMicrosecond);
