#pragma once

#include "processor/BandCompressorState.h"
#include "processor/ChunkSnapshot.h"

#include <array>

// The two channels of one band in the work buffers. lofiWet and lofiGain are null unless the
// band's lo-fi pass ran before the compressor section.
struct BandChannels
{
    std::array<float*, 2> band {};
    std::array<const float*, 2> lofiWet {};
    std::array<float*, 2> lofiGain {};
};

// The split stage's detector, per sample: power, gain in dB, make-up gain in dB.
struct DetectorChannels
{
    const float* power = nullptr;
    const float* gain = nullptr;
    const float* makeUp = nullptr;
};

// Compresses one band in place over numSamples samples, in the dB domain: modules before Comp in
// the route shape the detected level, modules after it shape the computed gain.
void processCompressorSection (const CompressorSnapshot& snapshot, const BandRoute& route,
                               std::array<BandCompressorState, 2>& states, const BandChannels& channels,
                               const DetectorChannels& detector, int numSamples) noexcept;
