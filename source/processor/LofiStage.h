#pragma once

#include "processor/BandLanes.h"
#include "processor/LofiState.h"

#include <juce_core/juce_core.h>

#include <cmath>

// Cutoff (Hz) and Q of the low-pass that the lo-fi return runs its summed wet share through.
struct LofiFilterShape
{
    float cutoff = 20000.0f;
    float q = 0.70710677f;
};

// Mode 0 OFF, 1 SAMPLER, 2 TAPE (clamped); amount is "lofiamt" in percent.
LofiSettings makeLofiSettings (int mode, float amount, float oversampledRate) noexcept;
LofiFilterShape makeLofiFilterShape (int mode, float amount) noexcept;

// tanh (bias) and sqrt (drive) for a whole chunk, so the per-sample path pays for one tanh only.
struct SaturationConstants
{
    float drive, bias, biasOffset, driveRoot;
};

inline SaturationConstants makeSaturationConstants (float drive, float bias) noexcept
{
    return { drive, bias, std::tanh (bias), std::sqrt (drive) };
}

// Zero stays zero whatever the bias; dividing by sqrt (drive) keeps the level from rising with the drive.
inline float saturateNormalised (float x, const SaturationConstants& constants) noexcept
{
    return (std::tanh (x * constants.drive + constants.bias) - constants.biasOffset) / constants.driveRoot;
}

inline float saturateNormalised (float x, float drive, float bias) noexcept
{
    return saturateNormalised (x, makeSaturationConstants (drive, bias));
}

// One sample of one band channel through the lo-fi function; the hiss draws from `random`. The
// scalar statement of what processLofiLanes computes, lane by lane.
inline float processLofiSample (LofiChannelState& state, const LofiSettings& settings, const SaturationConstants& saturation,
                                juce::Random& random, float a) noexcept
{
    if (settings.mode != 1)
        return saturateNormalised (a, saturation);

    const float magnitude = std::abs (a);
    const float envelopeCoefficient = magnitude > state.envelope ? settings.envelopeAttack : settings.envelopeRelease;
    state.envelope = (1.0f - envelopeCoefficient) * magnitude + envelopeCoefficient * state.envelope;

    // Quiet passages are driven harder than loud ones; unity at an envelope of 0.1.
    const float levelGain = (0.1f * settings.levelDrive + 1.0f) / (settings.levelDrive * state.envelope + 1.0f);
    float y = saturateNormalised (levelGain * a, saturation);

    if (settings.crush > 0.0f)
    {
        const float quantised = std::round (settings.steps * y) / settings.steps;
        state.holdPhase += settings.holdStep;

        if (state.holdPhase >= 1.0f)
        {
            state.heldValue = quantised;
            state.holdPhase -= 1.0f;
        }

        y = state.heldValue + (quantised - state.heldValue) * (1.0f - settings.crush);
    }

    if (settings.hiss > 0.0f)
        y += (random.nextFloat() - 0.5f) * settings.hiss * (4.0f * state.envelope + 0.2f);

    return y;
}

inline float processLofiSample (LofiChannelState& state, const LofiSettings& settings, juce::Random& random, float a) noexcept
{
    return processLofiSample (state, settings, makeSaturationConstants (settings.drive, settings.bias), random, a);
}

using LofiStates = std::array<std::array<LofiChannelState, 2>, numBands>;

// The ten channels of the band, wet-share and wet-gain buffers, lane 2k + c for band k, channel c.
struct LofiLanes
{
    std::array<float*, numBandLanes> band {};
    std::array<float*, numBandLanes> wet {};
    std::array<float*, numBandLanes> gain {};
};

// The SAMPLER's hold and envelope belong to one run of it: lanes that do not run it this chunk (pass off or not
// routed, or TAPE) rest, and so does the hold while nothing is crushed, so that a pass that resumes starts from
// rest instead of from what it held when it stopped.
void restIdleLofiStates (LofiStates& states, const LofiSettings& settings, LaneMask running) noexcept;

// The lo-fi pass of the lanes of `lanes` over numSamples samples: the wet share y x wet goes to
// the wet channel, 1 to the gain channel and (1 - wet) x the band stays in the band channel. The
// hiss draws from `random` lane after lane in lane order, sample after sample.
void processLofiLanes (const LofiSettings& settings, LaneMask lanes, const LofiLanes& channels, LofiStates& states,
                       juce::Random& random, int numSamples) noexcept;
