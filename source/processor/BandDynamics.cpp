#include "processor/BandDynamics.h"

#include "processor/Levels.h"
#include "processor/VX1Processor.h"

#include <algorithm>
#include <cmath>

namespace
{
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

struct SectionSteps
{
    std::array<SectionStep, 4> steps {};
    int count = 0;
};

SectionSteps resolveSteps (const BandRoute& route) noexcept
{
    SectionSteps resolved;
    bool passedComp = false;

    for (int position = 0; position < route.count; ++position)
    {
        auto& step = resolved.steps[(size_t) resolved.count];

        switch (route.modules[(size_t) position])
        {
            case ModuleId::Comp: step = SectionStep::comp; passedComp = true; break;
            case ModuleId::Attack: step = passedComp ? SectionStep::attackGain : SectionStep::attackLevel; break;
            case ModuleId::Release: step = passedComp ? SectionStep::releaseGain : SectionStep::releaseLevel; break;
            case ModuleId::Sidechain: step = passedComp ? SectionStep::sidechainGain : SectionStep::sidechainLevel; break;
            case ModuleId::Lofi: continue;
        }

        ++resolved.count;
    }

    return resolved;
}

// Gain in dB of one detection channel for one sample, make-up not included.
inline float computeChannelGain (BandCompressorState& state, float magnitude, const SectionSteps& resolved,
                                 const CompressorSnapshot& snapshot, const BandRoute& route,
                                 float detectorPower, float detectorGain) noexcept
{
    const float squared = magnitude * magnitude;
    state.fastPower = (1.0f - snapshot.coefficient12ms) * squared + snapshot.coefficient12ms * state.fastPower;
    state.slowPower = (1.0f - snapshot.coefficient2s) * squared + snapshot.coefficient2s * state.slowPower;

    float level = powerToDecibels (2.0f * state.fastPower);
    float gain = 0.0f;
    const float attack = snapshot.attackCoefficient;
    const float release = snapshot.releaseCoefficient;
    const float amount = snapshot.sidechainAmount;

    for (int index = 0; index < resolved.count; ++index)
    {
        switch (resolved.steps[(size_t) index])
        {
            case SectionStep::comp:
            {
                const float threshold = snapshot.threshold;
                const float slowLevel = powerToDecibels (2.0f * state.slowPower);
                // "dynamic" lifts the threshold toward the band's long-term level plus 6 dB.
                const float lifted = threshold + snapshot.dynamic * (std::max (slowLevel + 6.0f, threshold) - threshold);
                gain = computeSoftKneeGain (level - lifted, snapshot.slope, snapshot.kneeWidth);
                break;
            }
            case SectionStep::attackLevel:
                if (level > state.attackLevel)
                    level = (1.0f - attack) * level + attack * state.attackLevel;
                state.attackLevel = level;
                break;
            case SectionStep::releaseLevel:
                if (state.releaseLevel > level)
                    level = (1.0f - release) * level + release * state.releaseLevel;
                state.releaseLevel = level;
                break;
            case SectionStep::sidechainLevel:
                level = powerToDecibels (std::pow (10.0f, level / 10.0f) * (1.0f - amount) + amount * detectorPower);
                break;
            case SectionStep::attackGain:
                if (state.attackGain > gain)
                    gain = (1.0f - attack) * gain + attack * state.attackGain;
                state.attackGain = gain;
                break;
            case SectionStep::releaseGain:
                if (gain > state.releaseGain)
                    gain = (1.0f - release) * gain + release * state.releaseGain;
                state.releaseGain = gain;
                break;
            case SectionStep::sidechainGain:
                gain += amount * detectorGain;
                break;
        }
    }

    if (! route.hasAttack)
    {
        if (state.defaultAttackGain > gain)
            gain = (1.0f - snapshot.coefficient10ms) * gain + snapshot.coefficient10ms * state.defaultAttackGain;
        state.defaultAttackGain = gain;
    }

    if (! route.hasRelease)
    {
        if (gain > state.defaultReleaseGain)
            gain = (1.0f - snapshot.coefficient200ms) * gain + snapshot.coefficient200ms * state.defaultReleaseGain;
        state.defaultReleaseGain = gain;
    }

    state.smoothedGain = snapshot.coefficient1500us * state.smoothedGain + (1.0f - snapshot.coefficient1500us) * gain;
    return state.smoothedGain;
}

// A NaN gain stays NaN, so that it reaches the output, where the block frame clears the chain, instead of
// muting the band for good.
inline float decibelsToFactor (float decibels) noexcept
{
    return decibels <= -200.0f ? 0.0f : std::pow (10.0f, decibels * 0.05f);
}
} // namespace

void processCompressorSection (const CompressorSnapshot& snapshot, const BandRoute& route,
                               std::array<BandCompressorState, 2>& states, const BandChannels& channels,
                               const DetectorChannels& detector, int numSamples) noexcept
{
    const auto resolved = resolveSteps (route);
    const bool linked = snapshot.stereoMode == StereoMode::Stereo;
    // The lo-fi pass ran before: the compressor hears the whole coloured band and its gain follows the wet share.
    const bool hearsLofi = channels.lofiWet[0] != nullptr;
    float* band0 = channels.band[0];
    float* band1 = channels.band[1];

    for (int i = 0; i < numSamples; ++i)
    {
        const float r0 = band0[i];
        const float r1 = band1[i];
        float x0 = r0;
        float x1 = r1;

        if (hearsLofi)
        {
            x0 += channels.lofiWet[0][i];
            x1 += channels.lofiWet[1][i];
        }

        const float power = detector.power[i];
        const float detectorGain = detector.gain[i];
        const float makeUp = detector.makeUp[i];
        float factor0, factor1;

        if (linked)
        {
            const float magnitude = std::max (std::abs (x0), std::abs (x1));
            factor0 = decibelsToFactor (computeChannelGain (states[0], magnitude, resolved, snapshot, route, power, detectorGain) + makeUp);
            factor1 = factor0;
        }
        else
        {
            factor0 = decibelsToFactor (computeChannelGain (states[0], std::abs (x0), resolved, snapshot, route, power, detectorGain) + makeUp);
            factor1 = decibelsToFactor (computeChannelGain (states[1], std::abs (x1), resolved, snapshot, route, power, detectorGain) + makeUp);
        }

        band0[i] = r0 * factor0;
        band1[i] = r1 * factor1;

        if (hearsLofi)
        {
            channels.lofiGain[0][i] = factor0;
            channels.lofiGain[1][i] = factor1;
        }
    }
}

void VX1Processor::processBandStage (int band, const BandRoute& route, const CompressorSnapshot& compressor,
                                     LofiBandContext& lofi)
{
    if (route.lofiBeforeComp)
        processLofiBand (lofi, band);

    auto& states = bandStates[(size_t) band];

    if (route.hasComp)
    {
        const int first = 2 * band;
        BandChannels channels;
        channels.band = { lofi.bandChannels[first], lofi.bandChannels[first + 1] };

        if (lofi.appliedFlags[(size_t) band])
        {
            channels.lofiWet = { lofi.wetChannels[first], lofi.wetChannels[first + 1] };
            channels.lofiGain = { lofi.gainChannels[first], lofi.gainChannels[first + 1] };
        }

        const DetectorChannels detector { detectorBuffer.getReadPointer (0), detectorBuffer.getReadPointer (1),
                                          detectorBuffer.getReadPointer (2) };
        processCompressorSection (compressor, route, states, channels, detector, lofi.numSamples);
    }
    else
    {
        states = {};
    }

    if (route.lofiAfterComp)
        processLofiBand (lofi, band);
}
