/*
 * Ramps each inter-band stage's dB gain down to zero once the stage is switched off, with a
 * separate step count per stage. prepareChunk reads the switch edges once per chunk and starts or
 * cancels releases. process then walks the samples, weights each stage's frozen gain by the share
 * of steps still left, and applies the summed gain. When a count reaches zero, that stage's states
 * are cleared. setRate rescales the counts of releases under way so they keep their place.
 */
#include "processor/InterBandReleases.h"

#include "processor/StageSwitch.h"

#include <cmath>

double InterBandReleases::gainOf (Stage stage, const States& states, int band) noexcept
{
    // AUTOMATIC SUB has one gain, held in band 0; band 1 takes autoSubShareOfBand1 of it and every
    // other band takes none.
    if (stage == autoSub)
        return band == 0 ? states[0].autoSubGain : band == 1 ? autoSubShareOfBand1 * states[0].autoSubGain : 0.0;

    return stage == mask ? states[(size_t) band].maskGain : states[(size_t) band].upwardGain;
}

void InterBandReleases::scale (Stage stage, States& states, double factor) noexcept
{
    // AUTOMATIC SUB's gain is stored only in states[0], so that is the only record scaled; the
    // other stages scale every band.
    if (stage == autoSub)
        states[0].autoSubGain *= factor;
    else
        for (auto& record : states)
            (stage == mask ? record.maskGain : record.upwardGain) *= factor;
}

bool InterBandReleases::holdsGain (Stage stage, const States& states) noexcept
{
    for (int band = 0; band < numBands; ++band)
        if (gainOf (stage, states, band) != 0.0)
            return true;

    return false;
}

void InterBandReleases::setRate (double rate) noexcept
{
    // Keeps the fraction left, rounding up so a release under way never ends early. For example,
    // 40 of 100 steps left with a new count of 250 gives ceil (40 x 250 / 100) = 100.
    const int steps = StageSwitch::crossfadeStepsAt (rate);

    for (auto& left : stepsLeft)
        left = (int) std::ceil ((double) left * steps / releaseSteps);

    releaseSteps = steps;
}

void InterBandReleases::reset() noexcept
{
    wasOn = {};
    stepsLeft = {};
}

void InterBandReleases::prepareChunk (const InterBandSwitches& switches, States& states) noexcept
{
    const std::array<bool, numStages> on { switches.autoSub, switches.mask, switches.upward > 0.0f };

    for (const auto stage : { autoSub, mask, upward })
    {
        auto& left = stepsLeft[stage];

        // Switched on mid-release: the states are scaled to where the line stands, so the stage
        // resumes from there. For example, 30 of 100 steps left on -6 dB gives -1.8 dB.
        if (on[stage] && left > 0)
        {
            scale (stage, states, (double) left / releaseSteps);
            left = 0;
        }
        else if (! on[stage] && wasOn[stage] && holdsGain (stage, states))
        {
            left = releaseSteps;
        }

        wasOn[stage] = on[stage];
    }
}

bool InterBandReleases::isReleasing() const noexcept
{
    return stepsLeft[autoSub] > 0 || stepsLeft[mask] > 0 || stepsLeft[upward] > 0;
}

void InterBandReleases::process (States& states, const std::array<float*, numBandLanes>& bands,
                                 const std::array<float*, numBandLanes>& lofiGains, int numSamples) noexcept
{
    // Stops as soon as no stage is releasing, so later samples are left untouched.
    for (int i = 0; i < numSamples && isReleasing(); ++i)
    {
        std::array<double, numStages> shares {};

        for (const auto stage : { autoSub, mask, upward })
        {
            if (stepsLeft[stage] == 0)
                continue;

            // The share counts down after the decrement. With 100 steps the first sample weights
            // the gain by 0.99 and the last by 0; at 0 the states are cleared.
            shares[stage] = (double) --stepsLeft[stage] / releaseSteps;

            if (stepsLeft[stage] == 0)
                scale (stage, states, 0.0);
        }

        for (int band = 0; band < numBands; ++band)
        {
            double gain = 0.0;
            for (const auto stage : { autoSub, mask, upward })
                gain += shares[stage] * gainOf (stage, states, band);

            // The stages' own rule: no change within 1e-6 dB of 0, silence at -100 dB or below.
            if (std::abs (gain) <= 1.0e-6)
                continue;

            const auto factor = (float) (gain > -100.0 ? std::pow (10.0, gain * 0.05) : 0.0);

            // Both channels of the band take the same factor, and the lo-fi gain lanes take it
            // only where their pointer is set.
            for (int channel = 0; channel < 2; ++channel)
            {
                const auto lane = (size_t) bandLane (band, channel);
                bands[lane][i] *= factor;

                if (float* gains = lofiGains[lane]; gains != nullptr)
                    gains[i] *= factor;
            }
        }
    }
}
