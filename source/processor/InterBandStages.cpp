#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "processor/InterBandStages.cpp"
#include <hwy/foreach_target.h>

#include "processor/FollowerStep-inl.h"
#include "processor/InterBandStages.h"
#include "processor/LaneMath-inl.h"

#include <hwy/highway.h>

#include <algorithm>
#include <cmath>

HWY_BEFORE_NAMESPACE();
namespace vx1::HWY_NAMESPACE
{
namespace
{
using Tag = hn::ScalableTag<float>;

// Lane 2k + c of the rows: powers and levels of band k, the 20 ms one in lane 2k and the 2 s one
// in lane 2k + 1; lanes 10 to 12 carry the summed powers and levels of AUTOMATIC SUB. The gains
// gather in lane 2k and become the factors.
struct InterBandRows
{
    LaneRows powers, levels, gains;
    int first = 0, count = 0;
};

constexpr int subLane = 10, totalLane = 11, midLane = 12;

// p = the larger of the squares of the band's two channels, in both of its lanes.
void gatherPowers (const std::array<float*, numBandLanes>& bands, InterBandRows& rows)
{
    for (int band = 0; band < numBands; ++band)
    {
        const float* left = bands[(size_t) bandLane (band, 0)] + rows.first;
        const float* right = bands[(size_t) bandLane (band, 1)] + rows.first;

        for (int i = 0; i < rows.count; ++i)
        {
            float* row = rows.powers.row (i) + bandLane (band, 0);
            row[0] = row[1] = std::max (left[i] * left[i], right[i] * right[i]);
        }
    }
}

// The sub region, the whole signal and the mid region for AUTOMATIC SUB, summed in band order.
void sumPowers (InterBandRows& rows)
{
    for (int i = 0; i < rows.count; ++i)
    {
        float* row = rows.powers.row (i);
        const auto fast = [row] (int band) { return row[bandLane (band, 0)]; };
        row[subLane] = fast (0) + fast (1);
        row[totalLane] = fast (0) + fast (1) + fast (2) + fast (3) + fast (4);
        row[midLane] = fast (2) + fast (3);
    }
}

// The band gains factor by factor: 10^(G x 0.05), exactly 0 at -100 dB or below, and exactly 1
// (no change) within 1e-6 dB of 0. Both channels take the factor of lane 2k, and the lo-fi gains
// of the bands whose pass ran.
void scatterFactors (const InterBandRows& rows, const std::array<float*, numBandLanes>& bands,
                     const std::array<float*, numBandLanes>& lofiGains)
{
    for (int lane = 0; lane < numBandLanes; ++lane)
    {
        const float* factor = rows.gains.row (0) + (lane & ~1);
        float* band = bands[(size_t) lane] + rows.first;

        for (int i = 0; i < rows.count; ++i)
            band[i] *= factor[i * laneBlockSize];

        if (float* gain = lofiGains[(size_t) lane]; gain != nullptr)
            for (int i = 0; i < rows.count; ++i)
                gain[rows.first + i] *= factor[i * laneBlockSize];
    }
}
} // namespace

// Per sample, every follower as state += (1 - c) (target - state):
//   fastPower follows p with c20, slowPower with c2s;
//   F = powerToDecibels (2 fastPower), S = powerToDecibels (2 slowPower) per band
//   AUTOMATIC SUB (scalar, one state): state follows computeAutoSubTarget with c15 while the cut
//   deepens and c250 otherwise; G0 += state, G1 += 0.35 state
//   MASK: the targets of computeMaskTargets, from F of the band and its neighbours;
//   maskGain follows t with c60, in plain float; G += maskGain
//   UPWARD: v = computeUpwardTarget (F, S, u); state follows v with c120 while it rises and c20
//   otherwise; G += state
void ProcessInterBand (const InterBandCoefficients& c, const InterBandSwitches& switches, InterBandLaneState& state,
                       const std::array<float*, numBandLanes>& bands, const std::array<float*, numBandLanes>& lofiGains, int numSamples)
{
    const Tag d;
    const int width = (int) hn::Lanes (d);
    const bool upward = switches.upward > 0.0f;
    // The spare lanes 10 to 12 take part only for AUTOMATIC SUB. The gains live in the even lanes,
    // so a one-lane target skips the odd ones.
    const int levelLanes = switches.autoSub ? midLane + 1 : numBandLanes;
    const int gainStride = std::max (width, 2);

    // Even lanes follow the 20 ms power, odd lanes the 2 s one; each covers 1 - c of the way per sample.
    LaneBlock stepBlock;
    for (int lane = 0; lane < laneBlockSize; ++lane)
        stepBlock.lanes[(size_t) lane] = (float) (1.0 - (lane % 2 == 0 ? c.coefficient20ms : c.coefficient2s));

    const auto cutLanes = makeLaneSelection (evenLanes & (bandLanes (0) | bandLanes (1) | bandLanes (2) | bandLanes (3)));
    const auto liftLanes = makeLaneSelection (evenLanes & (bandLanes (1) | bandLanes (2) | bandLanes (3) | bandLanes (4)));
    InterBandRows rows;

    for (rows.first = 0; rows.first < numSamples; rows.first += rowsPerPass)
    {
        rows.count = std::min (rowsPerPass, numSamples - rows.first);
        gatherPowers (bands, rows);

        for (int lane = 0; lane < numBandLanes; lane += width)
        {
            const auto step = hn::Load (d, stepBlock.lanes.data() + lane);
            auto powers = hn::Load (d, state.powers.value.lanes.data() + lane);
            auto errors = hn::Load (d, state.powers.error.lanes.data() + lane);

            for (int i = 0; i < rows.count; ++i)
                hn::Store (stepFollower (hn::Load (d, rows.powers.row (i) + lane), step, powers, errors), d, rows.powers.row (i) + lane);

            hn::Store (powers, d, state.powers.value.lanes.data() + lane);
            hn::Store (errors, d, state.powers.error.lanes.data() + lane);
        }

        if (switches.autoSub)
            sumPowers (rows);

        const auto two = hn::Set (d, 2.0f);
        for (int i = 0; i < rows.count; ++i)
        {
            for (int lane = 0; lane < levelLanes; lane += width)
                hn::Store (powerToDecibels (d, hn::Mul (two, hn::Load (d, rows.powers.row (i) + lane))), d, rows.levels.row (i) + lane);
            std::fill (rows.gains.row (i), rows.gains.row (i) + laneBlockSize, 0.0f);
        }

        if (switches.autoSub)
        {
            for (int i = 0; i < rows.count; ++i)
            {
                const float* levels = rows.levels.row (i);
                const float target = computeAutoSubTarget (levels[subLane], levels[totalLane], levels[midLane]);
                const double coefficient = state.autoSubGain > target ? c.coefficient15ms : c.coefficient250ms;
                state.autoSubGain += (1.0 - coefficient) * (target - state.autoSubGain);
                const float gain = (float) state.autoSubGain;
                rows.gains.row (i)[bandLane (0, 0)] += gain;
                rows.gains.row (i)[bandLane (1, 0)] += autoSubShareOfBand1 * gain;
            }
        }

        const auto maskStep = stepOf (d, c.coefficient60ms), riseStep = stepOf (d, c.coefficient120ms), fallStep = stepOf (d, c.coefficient20ms);
        const auto amount = hn::Set (d, switches.upward), upwardCap = hn::Set (d, 12.0f * switches.upward);
        const auto floor = hn::Set (d, -100.0f), twentieth = hn::Set (d, 0.05f), dead = hn::Set (d, 1.0e-6f), one = hn::Set (d, 1.0f);

        for (int lane = 0; lane < numBandLanes; lane += gainStride)
        {
            const auto cutting = selectedLanes (d, cutLanes, lane), lifting = selectedLanes (d, liftLanes, lane);
            auto maskGain = hn::Load (d, state.maskGains.lanes.data() + lane);
            auto upwardGain = hn::Load (d, state.upwardGains.value.lanes.data() + lane);
            auto upwardError = hn::Load (d, state.upwardGains.error.lanes.data() + lane);

            for (int i = 0; i < rows.count; ++i)
            {
                const float* levels = rows.levels.row (i) + lane;
                const auto fast = hn::Load (d, levels);
                auto gain = hn::Load (d, rows.gains.row (i) + lane);

                if (switches.mask)
                {
                    // A pair counts unless its upper band is below -70 dB; its excess x = F(j) - F(j+1) - 15
                    // cuts band j by min (0.15 x, 2) and sets band j + 1's lift to min (0.1 x, 1.5).
                    const auto above = hn::LoadU (d, levels + 2), below = hn::LoadU (d, levels - 2);
                    const auto limit = hn::Set (d, -70.0f), fifteen = hn::Set (d, 15.0f);
                    const auto cutExcess = hn::Sub (hn::Sub (fast, above), fifteen);
                    const auto liftExcess = hn::Sub (hn::Sub (below, fast), fifteen);
                    const auto cuts = hn::AndNot (hn::Lt (above, limit), hn::And (cutting, hn::Gt (cutExcess, hn::Zero (d))));
                    const auto lifts = hn::AndNot (hn::Lt (fast, limit), hn::And (lifting, hn::Gt (liftExcess, hn::Zero (d))));
                    const auto lift = hn::IfThenElseZero (lifts, hn::Min (hn::Mul (hn::Set (d, 0.1f), liftExcess), hn::Set (d, 1.5f)));
                    const auto cut = hn::IfThenElseZero (cuts, hn::Min (hn::Mul (hn::Set (d, 0.15f), cutExcess), hn::Set (d, 2.0f)));
                    gain = hn::Add (gain, stepFloatFollower (hn::Sub (lift, cut), maskStep, maskGain));
                }

                if (upward)
                {
                    const auto slow = hn::LoadU (d, levels + 1);
                    const auto shortfall = hn::Max (hn::Sub (hn::Sub (slow, hn::Set (d, 6.0f)), fast), hn::Zero (d));
                    const auto boost = hn::Min (hn::Mul (hn::Mul (shortfall, hn::Set (d, 0.6f)), amount), upwardCap);
                    const auto target = hn::IfThenElseZero (hn::Gt (fast, hn::Set (d, -72.0f)), boost);
                    const auto step = hn::IfThenElse (hn::Gt (target, upwardGain), riseStep, fallStep);
                    gain = hn::Add (gain, stepFollower (target, step, upwardGain, upwardError));
                }

                const auto factor = hn::IfThenElseZero (hn::Gt (gain, floor), exp10 (d, hn::Mul (gain, twentieth)));
                hn::Store (hn::IfThenElse (hn::Gt (hn::Abs (gain), dead), factor, one), d, rows.gains.row (i) + lane);
            }

            hn::Store (maskGain, d, state.maskGains.lanes.data() + lane);
            hn::Store (upwardGain, d, state.upwardGains.value.lanes.data() + lane);
            hn::Store (upwardError, d, state.upwardGains.error.lanes.data() + lane);
        }

        scatterFactors (rows, bands, lofiGains);
    }
}
} // namespace vx1::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
#include "processor/CompressorSnapshot.h"
#include "processor/Levels.h"
#include "processor/VX1Processor.h"

namespace vx1
{
HWY_EXPORT (ProcessInterBand);
}

InterBandCoefficients computeInterBandCoefficients (float oversampledRate) noexcept
{
    const auto coefficient = [oversampledRate] (double seconds) { return computeOnePoleCoefficient (seconds, oversampledRate); };
    return { coefficient (0.02), coefficient (0.015), coefficient (0.25), coefficient (0.12), coefficient (0.06), coefficient (2.0) };
}

float computeAutoSubTarget (float subLevel, float totalLevel, float midLevel) noexcept
{
    const float excess = std::max (subLevel - std::max (totalLevel - 14.0f, midLevel) - 10.0f, 0.0f) * 0.6f;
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

void processInterBandLanes (const InterBandCoefficients& coefficients, const InterBandSwitches& switches,
                            std::array<InterBandState, numBands>& states, const std::array<float*, numBandLanes>& bands,
                            const std::array<float*, numBandLanes>& lofiGains, int numSamples) noexcept
{
    if (numSamples <= 0)
        return;

    using namespace vx1;
    InterBandLaneState laneState;
    laneState.load (states);
    HWY_DYNAMIC_DISPATCH (ProcessInterBand) (coefficients, switches, laneState, bands, lofiGains, numSamples);
    laneState.store (states);
}

void VX1Processor::processInterBandStages (const OutputSettings& settings, const LofiBandContext& lofi)
{
    const InterBandSwitches switches { settings.autoSub, settings.mask, settings.upward };
    interBandReleases.prepareChunk (switches, interBandStates);
    const bool anyOn = switches.autoSub || switches.mask || switches.upward > 0.0f;

    if (! anyOn && ! interBandReleases.isReleasing())
    {
        // Cleared while off, so switching a stage on starts from silence-level measurements.
        interBandStates = {};
        return;
    }

    std::array<float*, numBandLanes> bands {}, lofiGains {};
    for (int lane = 0; lane < numBandLanes; ++lane)
    {
        bands[(size_t) lane] = bandBuffer.getWritePointer (lane);
        if (lofi.appliedFlags[(size_t) lane / 2])
            lofiGains[(size_t) lane] = lofiGainBuffer.getWritePointer (lane);
    }

    if (anyOn)
        processInterBandLanes (computeInterBandCoefficients ((float) oversampledRate), switches, interBandStates, bands, lofiGains,
                               lofi.numSamples);

    interBandReleases.process (interBandStates, bands, lofiGains, lofi.numSamples);
}
#endif
