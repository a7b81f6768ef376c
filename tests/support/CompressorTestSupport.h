#pragma once

#include "processor/BandDynamics.h"
#include "processor/ChunkSnapshot.h"

#include <cmath>
#include <initializer_list>

// One-pole coefficient of a time constant, worked out in double.
inline double onePoleCoefficient (double seconds, double rate)
{
    return std::exp (-1.0 / (seconds * rate));
}

// Threshold -40 a dB and ratio 1 + 7 a^1.5 for "comp" = 100 a, default attack and release,
// no "dynamic" lift, full side-chain amount, DUAL detection.
inline CompressorSnapshot makeSnapshot (double compPercent, bool softKnee, double rate = 88200.0)
{
    const double a = compPercent / 100.0;
    CompressorSnapshot snapshot;
    snapshot.threshold = static_cast<float> (-40.0 * a);
    snapshot.slope = static_cast<float> (1.0 / (1.0 + 7.0 * std::pow (a, 1.5)) - 1.0);
    snapshot.kneeWidth = softKnee ? 12.0f : 0.0f;
    snapshot.attackCoefficient = onePoleCoefficient (0.015, rate);
    snapshot.releaseCoefficient = onePoleCoefficient (0.27, rate);
    snapshot.coefficient10ms = onePoleCoefficient (0.01, rate);
    snapshot.coefficient200ms = onePoleCoefficient (0.2, rate);
    snapshot.dynamic = 0.0f;
    snapshot.coefficient2s = onePoleCoefficient (2.0, rate);
    snapshot.sidechainAmount = 1.0f;
    snapshot.stereoMode = StereoMode::Dual;
    snapshot.coefficient12ms = onePoleCoefficient (0.012, rate);
    snapshot.coefficient1500us = onePoleCoefficient (0.0015, rate);
    return snapshot;
}

// The band's modules in order, with the flags the routing walk sets for them.
inline BandRoute makeRoute (std::initializer_list<ModuleId> modules)
{
    BandRoute route;

    for (auto module : modules)
    {
        route.modules[(size_t) route.count++] = module;
        route.hasComp = route.hasComp || module == ModuleId::Comp;
        route.hasAttack = route.hasAttack || module == ModuleId::Attack;
        route.hasRelease = route.hasRelease || module == ModuleId::Release;
    }

    return route;
}

// One band's compressor section in lanes 0 and 1 (band 0), the other lanes idle. wet and gain
// are null unless the band's lo-fi pass ran before.
inline void runCompressorSection (const CompressorSnapshot& snapshot, const BandRoute& route, std::array<BandCompressorState, 2>& states,
                                  std::array<float*, 2> band, std::array<const float*, 2> wet, std::array<float*, 2> gain,
                                  const DetectorChannels& detector, int numSamples)
{
    CompressorLanes lanes;
    std::array<BandRoute, numBands> routes {};
    BandCompressorStates allStates {};
    routes[0] = route;
    allStates[0] = states;

    for (size_t channel = 0; channel < 2; ++channel)
    {
        lanes.band[channel] = band[channel];
        lanes.lofiWet[channel] = wet[channel];
        lanes.lofiGain[channel] = gain[channel];
    }

    processCompressorLanes (snapshot, resolveCompressorSteps (routes), allStates, lanes, detector, numSamples);
    states = allStates[0];
}
