#include "processor/LofiConvolution.h"
#include "processor/LofiResponseDesigns.h"
#include "processor/OversamplingFactors.h"
#include "support/SignalFill.h"

#include <benchmark/benchmark.h>

namespace
{
// One lo-fi engine alone on stereo noise, in host blocks of 512 frames at 48 kHz; "realtime" is audio seconds
// per CPU second. Arguments: the response (0 to 5, SAMPLER then TAPE at 2X, 4X, 16X).
void lofiConvolutionAlone (benchmark::State& state)
{
    constexpr double hostRate = 48000.0;
    constexpr int hostBlock = 512;
    const auto index = (size_t) state.range (0);
    const int factor = oversamplingFactor (index % 3);
    const auto designs = getLofiResponseDesigns (hostRate);

    LofiConvolution engine;
    engine.load ({ designs, &(*designs)[index].convolution });

    const int blockSize = hostBlock * factor;
    juce::AudioBuffer<float> noise (2, blockSize), buffer (2, blockSize);
    for (int channel = 0; channel < 2; ++channel)
        fillWithNoise (noise, channel, 1 + channel, 0.5f);

    for (auto _ : state)
    {
        buffer.makeCopyOf (noise, true);
        engine.process (buffer.getArrayOfWritePointers(), blockSize);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    state.counters["realtime"] = benchmark::Counter ((double) state.iterations() * hostBlock / hostRate, benchmark::Counter::kIsRate);
}
} // namespace

BENCHMARK (lofiConvolutionAlone)->DenseRange (0, 5)->ArgName ("response")->Unit (benchmark::kMicrosecond);
