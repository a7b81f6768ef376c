#pragma once

#include "processor/BandCompressorState.h"
#include "processor/BandDynamics.h"
#include "processor/ChunkSnapshot.h"
#include "processor/SplitStage.h"

#include <array>

// The record that continues from two channels' records: the louder of their levels and the deeper of their
// gains, so that neither channel comes out with less gain reduction than its signal had.
BandCompressorState mergeCompressorStates (const BandCompressorState& first, const BandCompressorState& second) noexcept;

// When the stereo mode changes, both channels of every band go on from what drove their gain before: in
// STEREO mode the first channel's record (the second one's is left over from before), else both merged.
void carryBandStatesIntoNewStereoMode (BandCompressorStates& states, StereoMode previousMode) noexcept;

// Into or out of M/S mode the split goes on with the states of the new pair of signals, so the bands carry on
// without a click: mid and side are (left + right) / 2 and (left - right) / 2, left and right mid ± side.
void carrySplitStatesIntoNewStereoMode (std::array<BandSplitStates, 2>& channels, StereoMode previousMode, StereoMode newMode) noexcept;
