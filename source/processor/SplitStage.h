#pragma once

#include "processor/BandLanes.h"
#include "processor/Parameters.h"
#include "processor/Routing.h"
#include "processor/StateVariableFilter.h"

#include <juce_dsp/juce_dsp.h>

#include <array>

// Per channel: the four band splits, then the six all-passes that line the lower bands' phase up
// with the splits they skipped.
using BandSplitStates = std::array<LinkwitzRileyState, 10>;
using CrossoverCoefficients = std::array<SvfCoefficients, numCrossovers>;
using BandSamples = std::array<double, numBands>;

// Lanes of the split stage's rows: its input (after input gain, mid/side encoded) and the
// detector's input, then the five bands (lane 2k + c), the dry sum and the detector band-pass.
constexpr int splitInputLane = 0;
constexpr int detectorInputLane = 2;
constexpr int dryLane = 10;
constexpr int detectorOutputLane = 12;

// Crossover design at Q 0.7071, the per-chunk and the rebuild path alike.
void computeCrossoverCoefficients (SvfCoefficients& coefficients, double rate, double frequency) noexcept;

// The side chain counts for a chunk only when it carries more than a trace of signal.
bool hasSidechainSignal (const juce::dsp::AudioBlock<float>& sidechainBlock, int numSamples) noexcept;

inline double passThroughAllPass (LinkwitzRileyState& state, const SvfCoefficients& coefficients, double x) noexcept
{
    double low, high;
    splitLinkwitzRiley (state, coefficients, x, low, high);
    return low + high;
}

// One sample into five bands, low to high; their sum is an all-pass of x.
inline void splitIntoBands (BandSplitStates& states, const CrossoverCoefficients& crossovers, double x, BandSamples& bands) noexcept
{
    double rest0, rest1, rest2;
    splitLinkwitzRiley (states[0], crossovers[0], x, bands[0], rest0);
    splitLinkwitzRiley (states[1], crossovers[1], rest0, bands[1], rest1);
    splitLinkwitzRiley (states[2], crossovers[2], rest1, bands[2], rest2);
    splitLinkwitzRiley (states[3], crossovers[3], rest2, bands[3], bands[4]);

    bands[0] = passThroughAllPass (states[4], crossovers[1], bands[0]);
    bands[0] = passThroughAllPass (states[5], crossovers[2], bands[0]);
    bands[0] = passThroughAllPass (states[6], crossovers[3], bands[0]);
    bands[1] = passThroughAllPass (states[7], crossovers[2], bands[1]);
    bands[1] = passThroughAllPass (states[8], crossovers[3], bands[1]);
    bands[2] = passThroughAllPass (states[9], crossovers[3], bands[2]);
}
