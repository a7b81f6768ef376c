#pragma once

#include "processor/BandCompressorState.h"
#include "processor/InterBandState.h"
#include "processor/Routing.h"

#include <array>
#include <cstddef>
#include <cstdint>

// The vector kernels of the band stages carry the ten band channels side by side. A lane block is
// sixteen floats, one cache line: lane 2k + c holds band k, channel c, the channel index of the
// ten-channel work buffers, so a band's two channels are neighbours and a stereo pair never
// straddles a vector. Lanes 10 to 15 are spare; a stage may park values of its own there.
//
// Per-band state lives lane-major: one lane block per field (lane 2k + c is the record of band k,
// channel c), so loading a field for all bands is one vector load. The kernels copy the
// processor's records into blocks at the start of a chunk and back at its end.
//
// Samples move through the kernels as rows: one lane block per sample, a pass over a few dozen
// samples at a time so that the rows stay in the first-level cache.

constexpr int numBandLanes = 2 * numBands;
constexpr int laneBlockSize = 16;
constexpr int rowsPerPass = 64;

constexpr int bandLane (int band, int channel) noexcept
{
    return 2 * band + channel;
}

// Bit l set: lane l takes part in a step.
using LaneMask = std::uint32_t;

constexpr LaneMask bandLanes (int band) noexcept
{
    return 3u << bandLane (band, 0);
}

constexpr LaneMask evenLanes = 0x5555u;

struct alignas (64) LaneBlock
{
    std::array<float, laneBlockSize> lanes {};
};

// One pass's samples, one lane block each, between two spare blocks so that a load a few lanes
// before the first row or past the last stays inside: such a load brings a neighbouring band's
// lane into a band's own.
struct alignas (64) LaneRows
{
    std::array<float, (rowsPerPass + 2) * laneBlockSize> values {};

    float* row (int index) noexcept { return values.data() + (index + 1) * laneBlockSize; }
    const float* row (int index) const noexcept { return values.data() + (index + 1) * laneBlockSize; }
};

// 1 in the lanes of `mask`, 0 elsewhere: what the kernels turn into a vector mask.
inline LaneBlock makeLaneSelection (LaneMask mask) noexcept
{
    LaneBlock block;

    for (int lane = 0; lane < laneBlockSize; ++lane)
        block.lanes[(std::size_t) lane] = (mask >> lane) & 1u ? 1.0f : 0.0f;

    return block;
}

// A follower's state in every lane: the float nearest the record's double, and what that float
// misses of it. The kernels step the pair as one number of twice the float precision, or the
// value alone, with no error, for a follower that float does not stall.
struct FollowerLanes
{
    LaneBlock value, error;

    void load (int lane, double state) noexcept
    {
        const float nearest = (float) state;
        value.lanes[(std::size_t) lane] = nearest;
        error.lanes[(std::size_t) lane] = (float) (state - (double) nearest);
    }

    double stateOf (int lane) const noexcept
    {
        return (double) value.lanes[(std::size_t) lane] + (double) error.lanes[(std::size_t) lane];
    }
};

// The records of all band channels, one pair of lane blocks per field. `members` lists the
// record's fields in the order of the blocks; only the lanes of `lanes` are copied either way.
template <typename Record, std::size_t numFields>
struct RecordLanes
{
    using Records = std::array<std::array<Record, 2>, numBands>;
    using Members = std::array<double Record::*, numFields>;

    std::array<FollowerLanes, numFields> fields {};

    void load (const Records& records, const Members& members, LaneMask lanes) noexcept
    {
        for (int lane = 0; lane < numBandLanes; ++lane)
            if ((lanes >> lane) & 1u)
                for (std::size_t field = 0; field < numFields; ++field)
                    fields[field].load (lane, recordOf (records, lane).*members[field]);
    }

    void store (Records& records, const Members& members, LaneMask lanes) const noexcept
    {
        for (int lane = 0; lane < numBandLanes; ++lane)
            if ((lanes >> lane) & 1u)
                for (std::size_t field = 0; field < numFields; ++field)
                    recordOf (records, lane).*members[field] = fields[field].stateOf (lane);
    }

private:
    template <typename AnyRecords>
    static auto& recordOf (AnyRecords& records, int lane) noexcept
    {
        return records[(std::size_t) (lane / 2)][(std::size_t) (lane % 2)];
    }
};

// The compressor records (BandCompressorState) of all bands, field by field.
enum CompressorField : std::size_t
{
    fastPowerField,
    slowPowerField,
    attackLevelField,
    releaseLevelField,
    attackGainField,
    releaseGainField,
    defaultAttackGainField,
    defaultReleaseGainField,
    smoothedGainField,
    numCompressorFields
};

using CompressorLaneState = RecordLanes<BandCompressorState, numCompressorFields>;

constexpr CompressorLaneState::Members compressorFields {
    &BandCompressorState::fastPower, &BandCompressorState::slowPower, &BandCompressorState::attackLevel,
    &BandCompressorState::releaseLevel, &BandCompressorState::attackGain, &BandCompressorState::releaseGain,
    &BandCompressorState::defaultAttackGain, &BandCompressorState::defaultReleaseGain, &BandCompressorState::smoothedGain
};

// The inter-band records (InterBandState, one per band): fastPower in lane 2k and slowPower in
// lane 2k + 1 of one pair of blocks, so that one recursion runs both; maskGain and upwardGain in
// lane 2k of theirs, maskGain in float alone. autoSubGain lives in band 0's record only.
struct InterBandLaneState
{
    FollowerLanes powers, upwardGains;
    LaneBlock maskGains;
    double autoSubGain = 0.0;

    void load (const std::array<InterBandState, numBands>& records) noexcept
    {
        for (int band = 0; band < numBands; ++band)
        {
            const auto& record = records[(std::size_t) band];
            powers.load (bandLane (band, 0), record.fastPower);
            powers.load (bandLane (band, 1), record.slowPower);
            maskGains.lanes[(std::size_t) bandLane (band, 0)] = (float) record.maskGain;
            upwardGains.load (bandLane (band, 0), record.upwardGain);
        }

        autoSubGain = records[0].autoSubGain;
    }

    void store (std::array<InterBandState, numBands>& records) const noexcept
    {
        for (int band = 0; band < numBands; ++band)
        {
            auto& record = records[(std::size_t) band];
            record.fastPower = powers.stateOf (bandLane (band, 0));
            record.slowPower = powers.stateOf (bandLane (band, 1));
            record.maskGain = maskGains.lanes[(std::size_t) bandLane (band, 0)];
            record.upwardGain = upwardGains.stateOf (bandLane (band, 0));
        }

        records[0].autoSubGain = autoSubGain;
    }
};
