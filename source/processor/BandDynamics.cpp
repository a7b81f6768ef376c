#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "processor/BandDynamics.cpp"
#include <hwy/foreach_target.h>

#include "processor/BandDynamics.h"
#include "processor/FollowerStep-inl.h"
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

// A follower of the lanes from `lane` on that float does not stall (stepFloatFollower); its
// record keeps no error.
struct FloatFollower
{
    Vector value;

    FloatFollower (Tag d, const FollowerLanes& lanes, int lane)
        : value (hn::Add (hn::Load (d, lanes.value.lanes.data() + lane), hn::Load (d, lanes.error.lanes.data() + lane)))
    {
    }

    HWY_INLINE Vector follow (Vector target, Vector step) { return stepFloatFollower (target, step, value); }

    void store (Tag d, FollowerLanes& lanes, int lane) const
    {
        hn::Store (value, d, lanes.value.lanes.data() + lane);
        hn::Store (hn::Zero (d), d, lanes.error.lanes.data() + lane);
    }
};

// A follower of the lanes from `lane` on, its state as value + error (FollowerLanes).
struct Follower
{
    Vector value, error;

    Follower (Tag d, const FollowerLanes& lanes, int lane)
        : value (hn::Load (d, lanes.value.lanes.data() + lane)), error (hn::Load (d, lanes.error.lanes.data() + lane))
    {
    }

    HWY_INLINE Vector follow (Vector target, Vector step) { return stepFollower (target, step, value, error); }

    void store (Tag d, FollowerLanes& lanes, int lane) const
    {
        hn::Store (value, d, lanes.value.lanes.data() + lane);
        hn::Store (error, d, lanes.error.lanes.data() + lane);
    }
};

// A follower that acts only while it is engaged and lets the value through otherwise:
// value = state + (1 - c)(value - state) when engaged; then state = value. Lanes outside `route`
// keep their state; they follow along in the loop, where nothing reads them, and are put back on
// store.
struct GatedFollower : Follower
{
    Vector step, heldValue, heldError;
    hn::Mask<Tag> route;

    GatedFollower (Tag d, const FollowerLanes& lanes, int lane, double coefficient, hn::Mask<Tag> lanesRouted)
        : Follower (d, lanes, lane), step (stepOf (d, coefficient)), heldValue (value), heldError (error), route (lanesRouted)
    {
    }

    HWY_INLINE Vector gate (Vector input, hn::Mask<Tag> engaged)
    {
        auto followed = value;
        stepFollower (input, step, followed, error);
        const auto active = hn::And (route, engaged);
        value = hn::IfThenElse (active, followed, input);
        // Let through, the value is exact.
        error = hn::IfThenElseZero (active, error);
        return value;
    }

    // Before Comp, Attack slows rising levels and Release falling ones; after Comp, Attack slows a
    // deepening gain reduction (a falling gain) and Release its recovery.
    HWY_INLINE Vector followRising (Vector input) { return gate (input, hn::Gt (input, value)); }
    HWY_INLINE Vector followFalling (Vector input) { return gate (input, hn::Gt (value, input)); }

    void store (Tag d, FollowerLanes& lanes, int lane) const
    {
        hn::Store (hn::IfThenElse (route, value, heldValue), d, lanes.value.lanes.data() + lane);
        hn::Store (hn::IfThenElse (route, error, heldError), d, lanes.error.lanes.data() + lane);
    }
};

// One vector of lanes (from `lane` on) through every sample of the pass. Per sample and lane:
//   fastPower += (1 - c12) (m^2 - fastPower); slowPower likewise with c2s; L = powerToDecibels (2 fastPower)
//   the steps in order (Comp: g = computeSoftKneeGain (L - T', S, W) with the lifted threshold
//   T' = T + D (max (powerToDecibels (2 slowPower) + 6, T) - T); the followers; Sidechain before
//   Comp: L = powerToDecibels (10^(L/10) (1 - sa) + sa detector power); after: g += sa detector gain)
//   the built-in 10 ms attack and 200 ms release where the band lacks its own
//   smoothedGain += (1 - c1.5) (g - smoothedGain)
//   factor = 10^((smoothedGain + make-up) x 0.05), exactly 0 at -200 dB or below, NaN for a NaN gain.
void compressLanes (Tag d, const CompressorSnapshot& snapshot, const CompressorSteps& steps, const std::array<LaneBlock, 4>& selections,
                    const LaneBlock& builtInAttackLanes, const LaneBlock& builtInReleaseLanes, CompressorLaneState& state,
                    const DetectorChannels& detector, int lane, CompressorRows& rows)
{
    const auto all = hn::FirstN (d, hn::Lanes (d));
    std::array<hn::Mask<Tag>, 4> routes { all, all, all, all };
    auto attackLevelRoute = all, releaseLevelRoute = all, attackGainRoute = all, releaseGainRoute = all;

    for (int index = 0; index < steps.count; ++index)
    {
        const auto route = selectedLanes (d, selections[(size_t) index], lane);
        routes[(size_t) index] = route;

        switch (steps.steps[(size_t) index])
        {
            case SectionStep::attackLevel: attackLevelRoute = route; break;
            case SectionStep::releaseLevel: releaseLevelRoute = route; break;
            case SectionStep::attackGain: attackGainRoute = route; break;
            case SectionStep::releaseGain: releaseGainRoute = route; break;
            case SectionStep::comp:
            case SectionStep::sidechainLevel:
            case SectionStep::sidechainGain: break;
        }
    }

    const auto gated = [&] (CompressorField field, double coefficient, hn::Mask<Tag> route)
    { return GatedFollower (d, state.fields[field], lane, coefficient, route); };
    FloatFollower fast (d, state.fields[fastPowerField], lane);
    Follower slow (d, state.fields[slowPowerField], lane);
    FloatFollower smoothed (d, state.fields[smoothedGainField], lane);
    auto attackLevel = gated (attackLevelField, snapshot.attackCoefficient, attackLevelRoute);
    auto releaseLevel = gated (releaseLevelField, snapshot.releaseCoefficient, releaseLevelRoute);
    auto attackGain = gated (attackGainField, snapshot.attackCoefficient, attackGainRoute);
    auto releaseGain = gated (releaseGainField, snapshot.releaseCoefficient, releaseGainRoute);
    auto builtInAttack = gated (defaultAttackGainField, snapshot.coefficient10ms, selectedLanes (d, builtInAttackLanes, lane));
    auto builtInRelease = gated (defaultReleaseGainField, snapshot.coefficient200ms, selectedLanes (d, builtInReleaseLanes, lane));

    const auto fastStep = stepOf (d, snapshot.coefficient12ms), slowStep = stepOf (d, snapshot.coefficient2s);
    const auto smoothStep = stepOf (d, snapshot.coefficient1500us);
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
        auto level = powerToDecibels (d, hn::Mul (two, fast.follow (squared, fastStep)));
        slow.follow (squared, slowStep);
        auto gain = hn::Zero (d);

        for (int index = 0; index < steps.count; ++index)
        {
            switch (steps.steps[(size_t) index])
            {
                case SectionStep::comp:
                {
                    auto lifted = threshold;
                    const auto slowPower = hn::Mul (two, slow.value);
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

        const auto total = hn::Add (smoothed.follow (gain, smoothStep), hn::Set (d, detector.makeUp[rows.first + i]));
        // A NaN gain stays NaN, so that it reaches the output, where the block frame clears the chain, instead of
        // muting the band for good.
        const auto factor = hn::IfThenZeroElse (hn::Le (total, floor), exp10 (d, hn::Mul (total, twentieth)));
        hn::Store (hn::IfThenElse (hn::Eq (total, total), factor, total), d, rows.factors.row (i) + lane);
    }

    fast.store (d, state.fields[fastPowerField], lane);
    slow.store (d, state.fields[slowPowerField], lane);
    smoothed.store (d, state.fields[smoothedGainField], lane);
    attackLevel.store (d, state.fields[attackLevelField], lane);
    releaseLevel.store (d, state.fields[releaseLevelField], lane);
    attackGain.store (d, state.fields[attackGainField], lane);
    releaseGain.store (d, state.fields[releaseGainField], lane);
    builtInAttack.store (d, state.fields[defaultAttackGainField], lane);
    builtInRelease.store (d, state.fields[defaultReleaseGainField], lane);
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
