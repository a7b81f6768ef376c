#pragma once

#include "processor/BandCompressorState.h"
#include "processor/BandDynamics.h"
#include "processor/ChunkSnapshot.h"
#include "processor/StateVariableFilter.h"

#include <array>

// The record that continues from two channels' records: the louder of their levels and the deeper of their
// gains, so that neither channel comes out with less gain reduction than its signal had.
BandCompressorState mergeCompressorStates (const BandCompressorState& first, const BandCompressorState& second) noexcept;

// When the stereo mode changes, both channels of every band go on from what drove their gain before: in
// STEREO mode the first channel's record (the second one's is left over from before), else both merged.
void carryBandStatesIntoNewStereoMode (BandCompressorStates& states, StereoMode previousMode) noexcept;

// The split is linear and the same in both channels, so the states it would hold for the signals
// (a x0 + b x1, c x0 + d x1) are those sums of the states it holds for x0 and x1.
template <typename Sample, size_t numRecords>
void mixSplitStates (std::array<std::array<BasicLinkwitzRileyState<Sample>, numRecords>, 2>& channels, float a, float b, float c, float d) noexcept
{
    for (size_t record = 0; record < numRecords; ++record)
    {
        auto& first = channels[0][record];
        auto& second = channels[1][record];

        for (auto field : { &BasicLinkwitzRileyState<Sample>::inputIc1, &BasicLinkwitzRileyState<Sample>::inputIc2,
                            &BasicLinkwitzRileyState<Sample>::lowIc1, &BasicLinkwitzRileyState<Sample>::lowIc2,
                            &BasicLinkwitzRileyState<Sample>::highIc1, &BasicLinkwitzRileyState<Sample>::highIc2 })
        {
            const Sample x0 = first.*field, x1 = second.*field;
            first.*field = (Sample) a * x0 + (Sample) b * x1;
            second.*field = (Sample) c * x0 + (Sample) d * x1;
        }
    }
}

// Into or out of M/S mode the split goes on with the states of the new pair of signals, so the bands carry on
// without a click: mid and side are (left + right) / 2 and (left - right) / 2, left and right mid ± side.
template <typename Sample, size_t numRecords>
void carrySplitStatesIntoNewStereoMode (std::array<std::array<BasicLinkwitzRileyState<Sample>, numRecords>, 2>& channels,
                                        StereoMode previousMode, StereoMode newMode) noexcept
{
    const bool wasMidSide = previousMode == StereoMode::MidSide, isMidSide = newMode == StereoMode::MidSide;

    if (isMidSide && ! wasMidSide)
        mixSplitStates (channels, 0.5f, 0.5f, 0.5f, -0.5f);
    else if (wasMidSide && ! isMidSide)
        mixSplitStates (channels, 1.0f, 1.0f, 1.0f, -1.0f);
}
