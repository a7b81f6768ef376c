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
        const auto carried = previousMode == StereoMode::Stereo ? band[0] : mergeCompressorStates (band[0], band[1]);
        band = { carried, carried };
    }
}
