#pragma once

#include "processor/BandLanes.h"
#include "processor/InterBandState.h"
#include "processor/Routing.h"

#include <array>

// One-pole coefficients of the inter-band stages for one chunk, e^(-1 / (t x fs)), in double like
// the compressors' (CompressorSnapshot).
struct InterBandCoefficients
{
    double coefficient20ms = 0.0;
    double coefficient15ms = 0.0;
    double coefficient250ms = 0.0;
    double coefficient120ms = 0.0;
    double coefficient60ms = 0.0;
    double coefficient2s = 0.0;
};

InterBandCoefficients computeInterBandCoefficients (float oversampledRate) noexcept;

// Band 1 takes this share of the AUTOMATIC SUB gain in dB that band 0 takes.
constexpr float autoSubShareOfBand1 = 0.35f;

// AUTOMATIC SUB target in dB (0 down to -9) from the 20 ms levels of the sub region (bands 0 and
// 1), of the whole signal and of the mid region (bands 2 and 3), each powerToDecibels of twice the
// summed powers: the sub region is cut when it stands more than 10 dB above both the mid region
// and the whole signal less 14 dB.
float computeAutoSubTarget (float subLevel, float totalLevel, float midLevel) noexcept;

// The scalar statements of the vector kernel's MASK and UPWARD targets, which their tests pin.
// MASK targets in dB from the bands' 20 ms levels: a band more than 15 dB louder than the one
// above it is cut by up to 2 dB and lifts that band by up to 1.5 dB.
std::array<float, numBands> computeMaskTargets (const std::array<float, numBands>& fastLevels) noexcept;

// UPWARD target boost in dB of one band whose 20 ms level falls more than 6 dB below its 2 s
// level; `amount` is "upward" / 100. Nothing for a band at or below -72 dB.
float computeUpwardTarget (float fastLevel, float slowLevel, float amount) noexcept;

// The three stages over numSamples samples of the ten band channels, in place; lofiGains is null
// in the lanes of bands whose lo-fi pass did not run. `upward` is "upward" / 100.
struct InterBandSwitches
{
    bool autoSub = false;
    bool mask = false;
    float upward = 0.0f;
};

void processInterBandLanes (const InterBandCoefficients& coefficients, const InterBandSwitches& switches,
                            std::array<InterBandState, numBands>& states, const std::array<float*, numBandLanes>& bands,
                            const std::array<float*, numBandLanes>& lofiGains, int numSamples) noexcept;
