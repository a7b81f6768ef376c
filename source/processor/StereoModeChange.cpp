/*
 * Carries the per-band compressor records and the crossover filter states across a change of
 * stereo mode, so that processing goes on from a consistent past. Compressor records are either
 * copied from the first channel or merged field by field, taking the larger level and the smaller
 * gain. Split states are rewritten as linear mixes of the two channels' states. Both functions
 * work in place on the arrays handed to them and depend only on the modes passed in.
 */
#include "processor/StereoModeChange.h"

#include <algorithm>

BandCompressorState mergeCompressorStates (const BandCompressorState& first, const BandCompressorState& second) noexcept
{
    BandCompressorState merged;
    merged.fastPower = std::max (first.fastPower, second.fastPower);
    merged.slowPower = std::max (first.slowPower, second.slowPower);
    merged.attackLevel = std::max (first.attackLevel, second.attackLevel);
    merged.releaseLevel = std::max (first.releaseLevel, second.releaseLevel);
    merged.attackGain = std::min (first.attackGain, second.attackGain);
    merged.releaseGain = std::min (first.releaseGain, second.releaseGain);
    merged.defaultAttackGain = std::min (first.defaultAttackGain, second.defaultAttackGain);
    merged.defaultReleaseGain = std::min (first.defaultReleaseGain, second.defaultReleaseGain);
    merged.smoothedGain = std::min (first.smoothedGain, second.smoothedGain);
    return merged;
}

void carryBandStatesIntoNewStereoMode (BandCompressorStates& states, StereoMode previousMode) noexcept
{
    for (auto& band : states)
    {
        // carried is a value copy taken before band is overwritten, so both slots end up with the
        // same record even though band[0] was one of its inputs.
        const auto carried = previousMode == StereoMode::Stereo ? band[0] : mergeCompressorStates (band[0], band[1]);
        band = { carried, carried };
    }
}

namespace
{
// The split is linear and the same in both channels, so the states it would hold for the signals
// (a x0 + b x1, c x0 + d x1) are those sums of the states it holds for x0 and x1.
void mixSplitStates (std::array<BandSplitStates, 2>& channels, double a, double b, double c, double d) noexcept
{
    // Each record index pairs the same split or all-pass in the two channels, and every record
    // gets the same 2x2 mix.
    for (size_t record = 0; record < channels[0].size(); ++record)
    {
        auto& first = channels[0][record];
        auto& second = channels[1][record];

        // Pointers to members let one loop apply the mix to all six integrator states of a record.
        for (auto field : { &LinkwitzRileyState::inputIc1, &LinkwitzRileyState::inputIc2, &LinkwitzRileyState::lowIc1,
                            &LinkwitzRileyState::lowIc2, &LinkwitzRileyState::highIc1, &LinkwitzRileyState::highIc2 })
        {
            // Both old values are read before either is written, because each new value needs both
            // old ones.
            const double x0 = first.*field, x1 = second.*field;
            first.*field = a * x0 + b * x1;
            second.*field = c * x0 + d * x1;
        }
    }
}
} // namespace

void carrySplitStatesIntoNewStereoMode (std::array<BandSplitStates, 2>& channels, StereoMode previousMode, StereoMode newMode) noexcept
{
    const bool wasMidSide = previousMode == StereoMode::MidSide, isMidSide = newMode == StereoMode::MidSide;

    // Into M/S: mid = 0.5 L + 0.5 R and side = 0.5 L - 0.5 R. For example, states of 1.0 and 0.2
    // become 0.6 and 0.4. A change between two modes that are both not M/S leaves the split states
    // as they are.
    if (isMidSide && ! wasMidSide)
        mixSplitStates (channels, 0.5, 0.5, 0.5, -0.5);
    else if (wasMidSide && ! isMidSide)
        mixSplitStates (channels, 1.0, 1.0, 1.0, -1.0);
}
