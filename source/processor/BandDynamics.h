#pragma once

#include "processor/BandCompressorState.h"
#include "processor/BandLanes.h"
#include "processor/ChunkSnapshot.h"

#include <array>

using BandCompressorStates = std::array<std::array<BandCompressorState, 2>, numBands>;

// The ten band channels, lane 2k + c for band k, channel c. lofiWet and lofiGain are null in the
// lanes of bands whose lo-fi pass did not run before the compressor section.
struct CompressorLanes
{
    std::array<float*, numBandLanes> band {};
    std::array<const float*, numBandLanes> lofiWet {};
    std::array<float*, numBandLanes> lofiGain {};
};

// The split stage's detector, per sample: power, gain in dB, make-up gain in dB.
struct DetectorChannels
{
    const float* power = nullptr;
    const float* gain = nullptr;
    const float* makeUp = nullptr;
};

// A module's action once its place against Comp is known.
enum class SectionStep : std::uint8_t
{
    comp,
    attackLevel,
    releaseLevel,
    sidechainLevel,
    attackGain,
    releaseGain,
    sidechainGain
};

// The module lists of every band with Comp merged into one list, each step with the lanes of the
// bands that route it. The module order is shared by all bands, so a module stands on the same
// side of Comp in every band that has both.
struct CompressorSteps
{
    std::array<SectionStep, 4> steps {};
    std::array<LaneMask, 4> lanes {};
    int count = 0;
    LaneMask compressed = 0;
    // Compressed lanes whose band lacks Attack (Release): the built-in 10 ms attack (200 ms release).
    LaneMask builtInAttack = 0;
    LaneMask builtInRelease = 0;
};

CompressorSteps resolveCompressorSteps (const std::array<BandRoute, numBands>& routes) noexcept;

// Compresses the bands of `steps.compressed` in place over numSamples samples, in the dB domain:
// modules before Comp shape the detected level, modules after it shape the computed gain.
void processCompressorLanes (const CompressorSnapshot& snapshot, const CompressorSteps& steps, BandCompressorStates& states,
                             const CompressorLanes& lanes, const DetectorChannels& detector, int numSamples) noexcept;
