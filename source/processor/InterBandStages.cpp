#include "processor/InterBandStages.h"

#include "processor/CompressorSnapshot.h"
#include "processor/Levels.h"
#include "processor/VX1Processor.h"

#include <algorithm>
#include <cmath>

InterBandCoefficients computeInterBandCoefficients (float oversampledRate) noexcept
{
    const auto coefficient = [oversampledRate] (float seconds) { return computeOnePoleCoefficient (seconds, oversampledRate); };
    return { coefficient (0.02f), coefficient (0.015f), coefficient (0.25f),
             coefficient (0.12f), coefficient (0.06f), coefficient (2.0f) };
}

float computeAutoSubTarget (const std::array<float, numBands>& fast) noexcept
{
    const float sub = powerToDecibels (2.0f * (fast[0] + fast[1]));
    const float total = powerToDecibels (2.0f * (fast[0] + fast[1] + fast[2] + fast[3] + fast[4])) - 14.0f;
    const float mid = powerToDecibels (2.0f * (fast[2] + fast[3]));
    const float excess = std::max (sub - std::max (total, mid) - 10.0f, 0.0f) * 0.6f;
    return -std::min (excess, 9.0f);
}

std::array<float, numBands> computeMaskTargets (const std::array<float, numBands>& fastLevels) noexcept
{
    std::array<float, numBands> targets {};

    for (size_t lower = 0; lower + 1 < targets.size(); ++lower)
    {
        if (fastLevels[lower + 1] < -70.0f)
            continue;

        const float excess = fastLevels[lower] - fastLevels[lower + 1] - 15.0f;

        if (excess > 0.0f)
        {
            targets[lower] -= std::min (0.15f * excess, 2.0f);
            targets[lower + 1] = std::min (0.1f * excess, 1.5f);
        }
    }

    return targets;
}

float computeUpwardTarget (float fastLevel, float slowLevel, float amount) noexcept
{
    if (fastLevel <= -72.0f)
        return 0.0f;

    return std::min (std::max (slowLevel - 6.0f - fastLevel, 0.0f) * 0.6f * amount, 12.0f * amount);
}

void VX1Processor::processInterBandStages (const OutputSettings& settings, const LofiBandContext& lofi)
{
    if (! settings.autoSub && ! settings.mask && ! (settings.upward > 0.0f))
    {
        // Cleared while off, so switching a stage on starts from silence-level measurements.
        interBandStates = {};
        return;
    }

    const auto c = computeInterBandCoefficients ((float) oversampledRate);
    // Automatic Sub reads powers only; the levels cost a log each, so they are taken only for the stages that read them.
    const bool upward = settings.upward > 0.0f;
    const bool readsFastLevels = settings.mask || upward;
    float* const* bands = bandBuffer.getArrayOfWritePointers();
    float* const* lofiGains = lofiGainBuffer.getArrayOfWritePointers();

    for (int i = 0; i < lofi.numSamples; ++i)
    {
        std::array<float, numBands> fastPowers {}, fastLevels {}, slowLevels {}, gains {};

        for (size_t band = 0; band < numBands; ++band)
        {
            auto& state = interBandStates[band];
            const float left = bands[2 * band][i];
            const float right = bands[2 * band + 1][i];
            const float power = std::max (left * left, right * right);
            state.fastPower = (1.0f - c.coefficient20ms) * power + c.coefficient20ms * state.fastPower;
            state.slowPower = c.coefficient2s * state.slowPower + (1.0f - c.coefficient2s) * power;
            fastPowers[band] = state.fastPower;

            if (readsFastLevels)
                fastLevels[band] = powerToDecibels (2.0f * state.fastPower);

            if (upward)
                slowLevels[band] = powerToDecibels (2.0f * state.slowPower);
        }

        if (settings.autoSub)
        {
            const float target = computeAutoSubTarget (fastPowers);
            float& gain = interBandStates[0].autoSubGain;
            const float coefficient = gain > target ? c.coefficient15ms : c.coefficient250ms;
            gain = (1.0f - coefficient) * target + coefficient * gain;
            gains[0] += gain;
            gains[1] += 0.35f * gain;
        }

        if (settings.mask)
        {
            const auto targets = computeMaskTargets (fastLevels);

            for (size_t band = 0; band < numBands; ++band)
            {
                float& gain = interBandStates[band].maskGain;
                gain = (1.0f - c.coefficient60ms) * targets[band] + c.coefficient60ms * gain;
                gains[band] += gain;
            }
        }

        if (upward)
        {
            for (size_t band = 0; band < numBands; ++band)
            {
                const float target = computeUpwardTarget (fastLevels[band], slowLevels[band], settings.upward);
                float& gain = interBandStates[band].upwardGain;
                const float coefficient = target > gain ? c.coefficient120ms : c.coefficient20ms;
                gain = (1.0f - coefficient) * target + coefficient * gain;
                gains[band] += gain;
            }
        }

        for (size_t band = 0; band < numBands; ++band)
        {
            if (std::abs (gains[band]) <= 1.0e-6f)
                continue;

            const float factor = gains[band] > -100.0f ? std::pow (10.0f, gains[band] * 0.05f) : 0.0f;
            bands[2 * band][i] *= factor;
            bands[2 * band + 1][i] *= factor;

            if (lofi.appliedFlags[band])
            {
                lofiGains[2 * band][i] *= factor;
                lofiGains[2 * band + 1][i] *= factor;
            }
        }
    }
}
