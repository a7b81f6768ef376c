#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "processor/BandDynamics.cpp"
#include <hwy/foreach_target.h>

#include "processor/BandDynamics.h"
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
using Vector = hn::Vec<Tag>;

// One pass's detection magnitudes in, gain factors out.
struct CompressorRows
{
    LaneRows magnitudes, factors;
    int count = 0;
    int first = 0;
};

// Per sample, the detection magnitude of every compressed lane: |band (+ lo-fi wet share)|, and
// in STEREO mode the larger of the band's two channels in both of its lanes.
void gatherMagnitudes (const CompressorLanes& lanes, LaneMask compressed, bool linked, CompressorRows& rows)
{
    for (int band = 0; band < numBands; ++band)
    {
        if ((compressed & bandLanes (band)) == 0)
            continue;

        std::array<const float*, 2> samples {}, wet {};
        for (int channel = 0; channel < 2; ++channel)
        {
            samples[(size_t) channel] = lanes.band[(size_t) bandLane (band, channel)] + rows.first;
            const float* share = lanes.lofiWet[(size_t) bandLane (band, channel)];
            wet[(size_t) channel] = share != nullptr ? share + rows.first : nullptr;
        }

        const auto heard = [&] (int channel, int i)
        {
            const float x = samples[(size_t) channel][i];
            return std::abs (wet[(size_t) channel] != nullptr ? x + wet[(size_t) channel][i] : x);
        };

        for (int i = 0; i < rows.count; ++i)
        {
            float* row = rows.magnitudes.row (i) + bandLane (band, 0);

            if (linked)
                row[0] = row[1] = std::max (heard (0, i), heard (1, i));
            else
                for (int channel = 0; channel < 2; ++channel)
                    row[channel] = heard (channel, i);
        }
    }
}

// band = band x factor, and the factor into the lo-fi gain where the band heard its wet share;
// in STEREO mode both channels take the factor of the band's first lane.
void scatterFactors (const CompressorLanes& lanes, LaneMask compressed, bool linked, const CompressorRows& rows)
{
    for (int lane = 0; lane < numBandLanes; ++lane)
    {
        if (((compressed >> lane) & 1u) == 0)
            continue;

        const float* factor = rows.factors.row (0) + (linked ? lane & ~1 : lane);
        float* band = lanes.band[(size_t) lane] + rows.first;
        float* lofiGain = lanes.lofiGain[(size_t) lane];

        for (int i = 0; i < rows.count; ++i)
            band[i] *= factor[i * laneBlockSize];

        if (lofiGain != nullptr)
            for (int i = 0; i < rows.count; ++i)
                lofiGain[rows.first + i] = factor[i * laneBlockSize];
    }
}

// A one-pole follower that acts only while it is engaged and lets the value through otherwise:
// value = (1 - c) value + c state when engaged; then state = value. Lanes outside `route` keep
// value and state.
struct Follower
{
    Vector state, keep, take;
    hn::Mask<Tag> route;

    Follower (Tag d, const float* stateLanes, float coefficient, hn::Mask<Tag> lanes)
        : state (hn::Load (d, stateLanes)), keep (hn::Set (d, coefficient)), take (hn::Set (d, 1.0f - coefficient)), route (lanes)
    {
    }

    HWY_INLINE Vector follow (Vector value, hn::Mask<Tag> engaged)
    {
        const auto smoothed = hn::Add (hn::Mul (take, value), hn::Mul (keep, state));
        const auto result = hn::IfThenElse (hn::And (route, engaged), smoothed, value);
        state = hn::IfThenElse (route, result, state);
        return result;
    }

    // Before Comp, Attack slows rising levels and Release falling ones; after Comp, Attack slows a
    // deepening gain reduction (a falling gain) and Release its recovery.
    HWY_INLINE Vector followRising (Vector value) { return follow (value, hn::Gt (value, state)); }
    HWY_INLINE Vector followFalling (Vector value) { return follow (value, hn::Gt (state, value)); }
};

// One vector of lanes (from `lane` on) through every sample of the pass. Per sample and lane:
//   fastPower = (1 - c12) m^2 + c12 fastPower; slowPower likewise with c2s; L = powerToDecibels (2 fastPower)
//   the steps in order (Comp: g = computeSoftKneeGain (L - T', S, W) with the lifted threshold
//   T' = T + D (max (powerToDecibels (2 slowPower) + 6, T) - T); the followers; Sidechain before
//   Comp: L = powerToDecibels (10^(L/10) (1 - sa) + sa detector power); after: g += sa detector gain)
//   the built-in 10 ms attack and 200 ms release where the band lacks its own
//   smoothedGain = c1.5 smoothedGain + (1 - c1.5) g
//   factor = 10^((smoothedGain + make-up) x 0.05), exactly 0 at -200 dB or below, NaN for a NaN gain.
void compressLanes (Tag d, const CompressorSnapshot& snapshot, const CompressorSteps& steps, const std::array<LaneBlock, 4>& selections,
                    const LaneBlock& builtInAttackLanes, const LaneBlock& builtInReleaseLanes, CompressorLaneState& state,
                    const DetectorChannels& detector, int lane, CompressorRows& rows)
{
    const auto fieldLanes = [&state, lane] (CompressorField field) { return state.fields[field].lanes.data() + lane; };
    const auto all = hn::FirstN (d, hn::Lanes (d));
    auto fast = hn::Load (d, fieldLanes (fastPowerField));
    auto slow = hn::Load (d, fieldLanes (slowPowerField));
    auto smoothed = hn::Load (d, fieldLanes (smoothedGainField));
    Follower attackLevel (d, fieldLanes (attackLevelField), snapshot.attackCoefficient, all);
    Follower releaseLevel (d, fieldLanes (releaseLevelField), snapshot.releaseCoefficient, all);
    Follower attackGain (d, fieldLanes (attackGainField), snapshot.attackCoefficient, all);
    Follower releaseGain (d, fieldLanes (releaseGainField), snapshot.releaseCoefficient, all);
    Follower builtInAttack (d, fieldLanes (defaultAttackGainField), snapshot.coefficient10ms, selectedLanes (d, builtInAttackLanes, lane));
    Follower builtInRelease (d, fieldLanes (defaultReleaseGainField), snapshot.coefficient200ms, selectedLanes (d, builtInReleaseLanes, lane));
    std::array<hn::Mask<Tag>, 4> routes { all, all, all, all };

    for (int index = 0; index < steps.count; ++index)
    {
        const auto route = selectedLanes (d, selections[(size_t) index], lane);
        routes[(size_t) index] = route;

        switch (steps.steps[(size_t) index])
        {
            case SectionStep::attackLevel: attackLevel.route = route; break;
            case SectionStep::releaseLevel: releaseLevel.route = route; break;
            case SectionStep::attackGain: attackGain.route = route; break;
            case SectionStep::releaseGain: releaseGain.route = route; break;
            case SectionStep::comp:
            case SectionStep::sidechainLevel:
            case SectionStep::sidechainGain: break;
        }
    }

    const auto fastKeep = hn::Set (d, snapshot.coefficient12ms), fastTake = hn::Set (d, 1.0f - snapshot.coefficient12ms);
    const auto slowKeep = hn::Set (d, snapshot.coefficient2s), slowTake = hn::Set (d, 1.0f - snapshot.coefficient2s);
    const auto smoothKeep = hn::Set (d, snapshot.coefficient1500us), smoothTake = hn::Set (d, 1.0f - snapshot.coefficient1500us);
    const auto threshold = hn::Set (d, snapshot.threshold), dynamic = hn::Set (d, snapshot.dynamic);
    const auto slope = hn::Set (d, snapshot.slope), knee = hn::Set (d, snapshot.kneeWidth);
    const auto inverseTwoKnee = hn::Set (d, snapshot.kneeWidth > 0.0f ? 1.0f / (2.0f * snapshot.kneeWidth) : 0.0f);
    const auto amount = hn::Set (d, snapshot.sidechainAmount), rest = hn::Set (d, 1.0f - snapshot.sidechainAmount);
    const auto two = hn::Set (d, 2.0f), six = hn::Set (d, 6.0f), tenth = hn::Set (d, 0.1f), twentieth = hn::Set (d, 0.05f);
    const auto floor = hn::Set (d, -200.0f);
    // Without a lift the threshold is T whatever the slow level, so its logarithm can wait; so it
    // can while every lane's 2 s level stays 0.01 dB or more below T - 6, where max (LT + 6, T) is T.
    const bool lifts = snapshot.dynamic != 0.0f;
    const auto liftingPower = hn::Set (d, (float) std::pow (10.0, ((double) snapshot.threshold - 6.01) / 10.0));
    const auto offset = hn::Set (d, 1.0e-12f);

    for (int i = 0; i < rows.count; ++i)
    {
        const auto magnitude = hn::Load (d, rows.magnitudes.row (i) + lane);
        const auto squared = hn::Mul (magnitude, magnitude);
        fast = hn::Add (hn::Mul (fastTake, squared), hn::Mul (fastKeep, fast));
        slow = hn::Add (hn::Mul (slowTake, squared), hn::Mul (slowKeep, slow));
        auto level = powerToDecibels (d, hn::Mul (two, fast));
        auto gain = hn::Zero (d);

        for (int index = 0; index < steps.count; ++index)
        {
            switch (steps.steps[(size_t) index])
            {
                case SectionStep::comp:
                {
                    auto lifted = threshold;
                    const auto slowPower = hn::Mul (two, slow);
                    if (lifts && ! hn::AllFalse (d, hn::Ge (hn::Add (slowPower, offset), liftingPower)))
                    {
                        const auto slowLevel = powerToDecibels (d, slowPower);
                        lifted = hn::Add (threshold, hn::Mul (dynamic, hn::Sub (hn::Max (hn::Add (slowLevel, six), threshold), threshold)));
                    }
                    gain = softKneeGain (d, hn::Sub (level, lifted), slope, knee, inverseTwoKnee);
                    break;
                }
                case SectionStep::attackLevel: level = attackLevel.followRising (level); break;
                case SectionStep::releaseLevel: level = releaseLevel.followFalling (level); break;
                case SectionStep::attackGain: gain = attackGain.followFalling (gain); break;
                case SectionStep::releaseGain: gain = releaseGain.followRising (gain); break;
                case SectionStep::sidechainLevel:
                {
                    const auto power = hn::Add (hn::Mul (exp10 (d, hn::Mul (level, tenth)), rest),
                                                hn::Mul (amount, hn::Set (d, detector.power[rows.first + i])));
                    level = hn::IfThenElse (routes[(size_t) index], powerToDecibels (d, power), level);
                    break;
                }
                case SectionStep::sidechainGain:
                    gain = hn::IfThenElse (routes[(size_t) index], hn::Add (gain, hn::Mul (amount, hn::Set (d, detector.gain[rows.first + i]))), gain);
                    break;
            }
        }

        if (steps.builtInAttack != 0)
            gain = builtInAttack.followFalling (gain);
        if (steps.builtInRelease != 0)
            gain = builtInRelease.followRising (gain);

        smoothed = hn::Add (hn::Mul (smoothKeep, smoothed), hn::Mul (smoothTake, gain));
        const auto total = hn::Add (smoothed, hn::Set (d, detector.makeUp[rows.first + i]));
        // A NaN gain stays NaN, so that it reaches the output, where the block frame clears the chain, instead of
        // muting the band for good.
        const auto factor = hn::IfThenZeroElse (hn::Le (total, floor), exp10 (d, hn::Mul (total, twentieth)));
        hn::Store (hn::IfThenElse (hn::Eq (total, total), factor, total), d, rows.factors.row (i) + lane);
    }

    hn::Store (fast, d, fieldLanes (fastPowerField));
    hn::Store (slow, d, fieldLanes (slowPowerField));
    hn::Store (smoothed, d, fieldLanes (smoothedGainField));
    hn::Store (attackLevel.state, d, fieldLanes (attackLevelField));
    hn::Store (releaseLevel.state, d, fieldLanes (releaseLevelField));
    hn::Store (attackGain.state, d, fieldLanes (attackGainField));
    hn::Store (releaseGain.state, d, fieldLanes (releaseGainField));
    hn::Store (builtInAttack.state, d, fieldLanes (defaultAttackGainField));
    hn::Store (builtInRelease.state, d, fieldLanes (defaultReleaseGainField));
}
} // namespace

void CompressLanes (const CompressorSnapshot& snapshot, const CompressorSteps& steps, CompressorLaneState& state,
                    const CompressorLanes& lanes, const DetectorChannels& detector, int numSamples)
{
    const Tag d;
    const bool linked = snapshot.stereoMode == StereoMode::Stereo;
    std::array<LaneBlock, 4> selections;
    for (int index = 0; index < steps.count; ++index)
        selections[(size_t) index] = makeLaneSelection (steps.lanes[(size_t) index]);
    const auto builtInAttack = makeLaneSelection (steps.builtInAttack);
    const auto builtInRelease = makeLaneSelection (steps.builtInRelease);

    CompressorRows rows;

    for (rows.first = 0; rows.first < numSamples; rows.first += rowsPerPass)
    {
        rows.count = std::min (rowsPerPass, numSamples - rows.first);
        gatherMagnitudes (lanes, steps.compressed, linked, rows);

        for (int lane = 0; lane < numBandLanes; lane += (int) hn::Lanes (d))
            compressLanes (d, snapshot, steps, selections, builtInAttack, builtInRelease, state, detector, lane, rows);

        scatterFactors (lanes, steps.compressed, linked, rows);
    }
}
} // namespace vx1::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
#include "processor/VX1Processor.h"

namespace vx1
{
HWY_EXPORT (CompressLanes);
}

CompressorSteps resolveCompressorSteps (const std::array<BandRoute, numBands>& routes) noexcept
{
    CompressorSteps resolved;
    std::array<LaneMask, numModules> moduleLanes {};

    for (int band = 0; band < numBands; ++band)
    {
        const auto& route = routes[(size_t) band];
        if (! route.hasComp)
            continue;

        resolved.compressed |= bandLanes (band);
        resolved.builtInAttack |= route.hasAttack ? 0u : bandLanes (band);
        resolved.builtInRelease |= route.hasRelease ? 0u : bandLanes (band);
        for (int position = 0; position < route.count; ++position)
            moduleLanes[(size_t) route.modules[(size_t) position]] |= bandLanes (band);
    }

    // Merge the bands' lists: take next a module that no band still lists an untaken module before.
    std::array<bool, numModules> taken {};
    bool passedComp = false;
    const auto blocked = [&] (ModuleId module)
    {
        for (const auto& route : routes)
        {
            const auto end = route.modules.begin() + route.count;
            const auto position = std::find (route.modules.begin(), end, module);
            if (route.hasComp && position != end
                && std::any_of (route.modules.begin(), position, [&] (ModuleId earlier) { return ! taken[(size_t) earlier]; }))
                return true;
        }
        return false;
    };

    for (bool progressed = true; progressed;)
    {
        progressed = false;

        for (int index = 0; index < numModules && ! progressed; ++index)
        {
            const auto module = static_cast<ModuleId> (index);
            if (moduleLanes[(size_t) index] == 0 || taken[(size_t) index] || blocked (module))
                continue;

            taken[(size_t) index] = progressed = true;
            auto& step = resolved.steps[(size_t) resolved.count];
            resolved.lanes[(size_t) resolved.count++] = moduleLanes[(size_t) index];

            switch (module)
            {
                case ModuleId::Comp: step = SectionStep::comp; passedComp = true; break;
                case ModuleId::Attack: step = passedComp ? SectionStep::attackGain : SectionStep::attackLevel; break;
                case ModuleId::Release: step = passedComp ? SectionStep::releaseGain : SectionStep::releaseLevel; break;
                case ModuleId::Sidechain: step = passedComp ? SectionStep::sidechainGain : SectionStep::sidechainLevel; break;
                case ModuleId::Lofi: break;
            }
        }
    }

    return resolved;
}

void processCompressorLanes (const CompressorSnapshot& snapshot, const CompressorSteps& steps, BandCompressorStates& states,
                             const CompressorLanes& lanes, const DetectorChannels& detector, int numSamples) noexcept
{
    if (steps.compressed == 0 || numSamples <= 0)
        return;

    using namespace vx1;
    CompressorLaneState laneState;
    laneState.load (states, compressorFields, steps.compressed);
    HWY_DYNAMIC_DISPATCH (CompressLanes) (snapshot, steps, laneState, lanes, detector, numSamples);
    // Linked detection runs on the first channel's record; the second keeps whatever it held.
    laneState.store (states, compressorFields, snapshot.stereoMode == StereoMode::Stereo ? steps.compressed & evenLanes : steps.compressed);
}

void VX1Processor::processBandStages (const std::array<BandRoute, numBands>& routes, const CompressorSnapshot& compressor,
                                      LofiBandContext& lofi)
{
    // The hiss is drawn band by band. Lofi stands on one side of Comp in every band that has both,
    // and a band without Comp does not care on which side its pass runs, so all passes go first
    // when any band runs its pass before the compressor section, and last otherwise.
    const bool lofiFirst = std::any_of (routes.begin(), routes.end(), [] (const BandRoute& route) { return route.lofiBeforeComp; });
    LaneMask lofiLanes = 0;
    for (int band = 0; band < numBands; ++band)
        if (routes[(size_t) band].lofiBeforeComp || routes[(size_t) band].lofiAfterComp)
            lofiLanes |= bandLanes (band);

    if (lofiFirst)
        processLofiBands (lofi, lofiLanes);

    CompressorLanes lanes;

    for (int band = 0; band < numBands; ++band)
    {
        for (int channel = 0; channel < 2; ++channel)
        {
            const auto lane = (size_t) bandLane (band, channel);
            lanes.band[lane] = lofi.bandChannels[lane];

            // The lo-fi pass ran before: the compressor hears the whole coloured band and its gain follows the wet share.
            if (routes[(size_t) band].hasComp && lofi.appliedFlags[(size_t) band])
            {
                lanes.lofiWet[lane] = lofi.wetChannels[lane];
                lanes.lofiGain[lane] = lofi.gainChannels[lane];
            }
        }

        if (! routes[(size_t) band].hasComp)
            bandStates[(size_t) band] = {};
    }

    const DetectorChannels detector { detectorBuffer.getReadPointer (0), detectorBuffer.getReadPointer (1),
                                      detectorBuffer.getReadPointer (2) };
    processCompressorLanes (compressor, resolveCompressorSteps (routes), bandStates, lanes, detector, lofi.numSamples);

    if (! lofiFirst)
        processLofiBands (lofi, lofiLanes);
}
#endif
