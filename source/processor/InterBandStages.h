#pragma once

#include "processor/Routing.h"

#include <array>

// One-pole coefficients of the inter-band stages for one chunk, e^(-1 / (t x fs)).
struct InterBandCoefficients
{
    float coefficient20ms = 0.0f;
    float coefficient15ms = 0.0f;
    float coefficient250ms = 0.0f;
    float coefficient120ms = 0.0f;
    float coefficient60ms = 0.0f;
    float coefficient2s = 0.0f;
};

InterBandCoefficients computeInterBandCoefficients (float oversampledRate) noexcept;

// AUTOMATIC SUB target in dB (0 down to -9) from the bands' 20 ms powers: the sub region is cut
// when it stands more than 10 dB above both the mid region and the whole signal less 14 dB.
float computeAutoSubTarget (const std::array<float, numBands>& fastPowers) noexcept;

// MASK targets in dB from the bands' 20 ms levels: a band more than 15 dB louder than the one
// above it is cut by up to 2 dB and lifts that band by up to 1.5 dB.
std::array<float, numBands> computeMaskTargets (const std::array<float, numBands>& fastLevels) noexcept;

// UPWARD target boost in dB of one band whose 20 ms level falls more than 6 dB below its 2 s
// level; `amount` is "upward" / 100. Nothing for a band at or below -72 dB.
float computeUpwardTarget (float fastLevel, float slowLevel, float amount) noexcept;
