#pragma once

#include "processor/LofiState.h"
#include "processor/Routing.h"

#include <array>

enum class StereoMode
{
    Stereo = 0,
    Dual = 1,
    MidSide = 2
};

// The compressor settings that one chunk reads from the parameters, with its one-pole
// coefficients in double: 1 - c of a 2 s follower at 6 MHz is 8.1e-8, which a float c gets wrong
// by a quarter.
struct CompressorSnapshot
{
    float threshold = 0.0f;
    float slope = 0.0f;
    float kneeWidth = 0.0f;
    float makeUp = 0.0f;
    double attackCoefficient = 0.0;
    double releaseCoefficient = 0.0;
    double coefficient10ms = 0.0;
    double coefficient200ms = 0.0;
    float dynamic = 0.0f;
    double coefficient2s = 0.0;
    float sidechainAmount = 0.0f;
    StereoMode stereoMode = StereoMode::Dual;
    double coefficient12ms = 0.0;
    double coefficient1500us = 0.0;
};

// One band's routed modules for one chunk, in processing order; Lofi is kept apart.
struct BandRoute
{
    std::array<ModuleId, 4> modules {};
    int count = 0;
    bool hasComp = false;
    bool hasAttack = false;
    bool hasRelease = false;
    bool lofiBeforeComp = false;
    bool lofiAfterComp = false;
};

// What the lo-fi pass of a band works on during one chunk.
struct LofiBandContext
{
    bool active = false;
    std::array<bool, numBands> appliedFlags {};
    int numSamples = 0;
    float* const* bandChannels = nullptr;
    float* const* wetChannels = nullptr;
    LofiSettings settings;
    float* const* gainChannels = nullptr;
};

// Per-chunk settings of the inter-band and output stages. `loud`, `analogPhase` and `lowCut` say whether that stage
// runs in this chunk: it is on, settling or crossing back to off.
struct OutputSettings
{
    bool autoSub = false;
    bool mask = false;
    float upward = 0.0f;
    bool loud = false;
    bool analogPhase = false;
    bool lowCut = false;
    float dcBlockerCoefficient = 0.0f;
    float lowCutCoefficient = 0.0f;
};
