#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "processor/SplitStage.cpp"
#include <hwy/foreach_target.h>

#include "processor/LaneMath-inl.h"
#include "processor/SplitStage.h"

#include <hwy/highway.h>

#include <algorithm>
#include <tuple>
#include <utility>

HWY_BEFORE_NAMESPACE();
namespace vx1::HWY_NAMESPACE
{
// The detector's gain in dB, computeSoftKneeGain (powerToDecibels (p) - T, S, W), for each of its
// powers p (twice the smoothed power).
void DetectorGains (const float* powers, float* gains, int numSamples, float threshold, float slope, float knee)
{
    const hn::ScalableTag<float> d;
    const int width = (int) hn::Lanes (d);
    const auto thresholdVector = hn::Set (d, threshold), slopeVector = hn::Set (d, slope), kneeVector = hn::Set (d, knee);
    const auto inverseTwoKnee = hn::Set (d, knee > 0.0f ? 1.0f / (2.0f * knee) : 0.0f);
    const auto gainOf = [&] (auto power)
    { return softKneeGain (d, hn::Sub (powerToDecibels (d, power), thresholdVector), slopeVector, kneeVector, inverseTwoKnee); };

    int i = 0;
    for (; i + width <= numSamples; i += width)
        hn::StoreU (gainOf (hn::LoadU (d, powers + i)), d, gains + i);

    if (i < numSamples)
    {
        HWY_ALIGN float tail[hn::MaxLanes (d)] = {};
        std::copy (powers + i, powers + numSamples, tail);
        hn::Store (gainOf (hn::Load (d, tail)), d, tail);
        std::copy (tail, tail + (numSamples - i), gains + i);
    }
}

#if HWY_TARGET == HWY_SCALAR
// One lane only: each channel through splitIntoBands, the detector through its band-pass.
void SplitRows (const CrossoverCoefficients& crossovers, const SvfCoefficients& detector, std::array<BandSplitStates, 2>& states,
                std::array<SvfState, 2>& detectorStates, LaneRows& rows, int count)
{
    for (int i = 0; i < count; ++i)
    {
        float* row = rows.row (i);
        const std::array<double, 2> x { row[splitInputLane], row[splitInputLane + 1] };
        const std::array<double, 2> heard { row[detectorInputLane], row[detectorInputLane + 1] };

        for (size_t channel = 0; channel < 2; ++channel)
        {
            BandSamples bands;
            splitIntoBands (states[channel], crossovers, x[channel], bands);
            row[detectorOutputLane + (int) channel] = (float) processSvf (detector, detectorStates[channel][0], detectorStates[channel][1],
                                                                          heard[channel]).band;
            std::array<float, numBands> leaving {};
            for (int band = 0; band < numBands; ++band)
                row[bandLane (band, (int) channel)] = leaving[(size_t) band] = (float) bands[(size_t) band];
            row[dryLane + (int) channel] = leaving[0] + leaving[1] + leaving[2] + leaving[3] + leaving[4];
        }
    }
}
#else
namespace
{
// Left and right of one output of the kernel.
using PairTag = hn::FixedTag<float, 2>;
using PairOfFloats = hn::Vec<PairTag>;

// Four double lanes (filter A left, A right, B left, B right): one vector where the target has 256
// bits, else two vectors of two lanes, where regrouping lanes by halves is only a choice of vectors.
// Multiply-adds are fused where the target has FMA: in double, the difference from rounding each step
// as the one-lane target does stays far below a float's resolution.
#if HWY_CAP_GE256
using QuadTag = hn::FixedTag<double, 4>;
using Quad = hn::Vec<QuadTag>;

HWY_INLINE Quad broadcast (double value) { return hn::Set (QuadTag(), value); }
HWY_INLINE Quad loadQuad (const double* lanes) { return hn::Load (QuadTag(), lanes); }
HWY_INLINE void storeQuad (Quad v, double* lanes) { hn::Store (v, QuadTag(), lanes); }
HWY_INLINE Quad promoteQuad (const float* lanes) { return hn::PromoteTo (QuadTag(), hn::LoadU (hn::FixedTag<float, 4>(), lanes)); }
HWY_INLINE Quad mulAdd (Quad a, Quad b, Quad c) { return hn::MulAdd (a, b, c); }
HWY_INLINE Quad mulSub (Quad a, Quad b, Quad c) { return hn::MulSub (a, b, c); }

// (lower half of `first`, lower half of `second`), and so on.
HWY_INLINE Quad lowerHalves (Quad first, Quad second) { return hn::ConcatLowerLower (QuadTag(), second, first); }
HWY_INLINE Quad upperHalves (Quad first, Quad second) { return hn::ConcatUpperUpper (QuadTag(), second, first); }
HWY_INLINE Quad upperThenLower (Quad first, Quad second) { return hn::ConcatLowerUpper (QuadTag(), second, first); }

HWY_INLINE PairOfFloats lowerHalfAsFloats (Quad v) { return hn::DemoteTo (PairTag(), hn::LowerHalf (v)); }
HWY_INLINE PairOfFloats upperHalfAsFloats (Quad v) { return hn::DemoteTo (PairTag(), hn::UpperHalf (hn::FixedTag<double, 2>(), v)); }
#else
using HalfTag = hn::FixedTag<double, 2>;
using HalfVector = hn::Vec<HalfTag>;

struct Quad
{
    HalfVector lower, upper;
};

HWY_INLINE Quad operator+ (Quad a, Quad b) { return { hn::Add (a.lower, b.lower), hn::Add (a.upper, b.upper) }; }
HWY_INLINE Quad operator- (Quad a, Quad b) { return { hn::Sub (a.lower, b.lower), hn::Sub (a.upper, b.upper) }; }
HWY_INLINE Quad operator* (Quad a, Quad b) { return { hn::Mul (a.lower, b.lower), hn::Mul (a.upper, b.upper) }; }
HWY_INLINE Quad mulAdd (Quad a, Quad b, Quad c) { return { hn::MulAdd (a.lower, b.lower, c.lower), hn::MulAdd (a.upper, b.upper, c.upper) }; }
HWY_INLINE Quad mulSub (Quad a, Quad b, Quad c) { return { hn::MulSub (a.lower, b.lower, c.lower), hn::MulSub (a.upper, b.upper, c.upper) }; }

HWY_INLINE Quad broadcast (double value) { return { hn::Set (HalfTag(), value), hn::Set (HalfTag(), value) }; }
HWY_INLINE Quad loadQuad (const double* lanes) { return { hn::Load (HalfTag(), lanes), hn::Load (HalfTag(), lanes + 2) }; }

HWY_INLINE void storeQuad (Quad v, double* lanes)
{
    hn::Store (v.lower, HalfTag(), lanes);
    hn::Store (v.upper, HalfTag(), lanes + 2);
}

HWY_INLINE Quad promoteQuad (const float* lanes)
{
    const PairTag d;
    return { hn::PromoteTo (HalfTag(), hn::LoadU (d, lanes)), hn::PromoteTo (HalfTag(), hn::LoadU (d, lanes + 2)) };
}

HWY_INLINE Quad lowerHalves (Quad first, Quad second) { return { first.lower, second.lower }; }
HWY_INLINE Quad upperHalves (Quad first, Quad second) { return { first.upper, second.upper }; }
HWY_INLINE Quad upperThenLower (Quad first, Quad second) { return { first.upper, second.lower }; }

HWY_INLINE PairOfFloats lowerHalfAsFloats (Quad v) { return hn::DemoteTo (PairTag(), v.lower); }
HWY_INLINE PairOfFloats upperHalfAsFloats (Quad v) { return hn::DemoteTo (PairTag(), v.upper); }
#endif

constexpr int numPacks = 16;

// The cascade regrouped so that every vector carries two filters of both channels: lanes
// (filter A left, A right, B left, B right). Each crossover's filters go through three levels
// (input stage; low and high stages; the next split's input stage and the first all-pass of the
// band it let through), and a level's filters all take their input from the level before, so
// both halves of every vector have work. Vector p holds the states of the two filters below,
// by split record (0 to 9, as in BandSplitStates) and stage; the detector band-pass rides in
// the spare half of vector 0, vector 6 has one spare half.
struct Station
{
    int record; // -1: the detector, -2: spare
    double LinkwitzRileyState::*ic1;
    double LinkwitzRileyState::*ic2;
};

constexpr Station input (int record) { return { record, &LinkwitzRileyState::inputIc1, &LinkwitzRileyState::inputIc2 }; }
constexpr Station low (int record) { return { record, &LinkwitzRileyState::lowIc1, &LinkwitzRileyState::lowIc2 }; }
constexpr Station high (int record) { return { record, &LinkwitzRileyState::highIc1, &LinkwitzRileyState::highIc2 }; }
constexpr Station detectorStation { -1, nullptr, nullptr };
constexpr Station spare { -2, nullptr, nullptr };

constexpr std::array<std::array<Station, 2>, numPacks> stations { {
    { input (0), detectorStation }, { low (0), high (0) }, { input (1), input (4) }, { low (1), high (1) },
    { low (4), high (4) }, { input (2), input (7) }, { input (5), spare }, { low (2), high (2) },
    { low (7), high (7) }, { low (5), high (5) }, { input (3), input (9) }, { input (8), input (6) },
    { low (3), high (3) }, { low (9), high (9) }, { low (8), high (8) }, { low (6), high (6) },
} };

// The integrator states of all vectors, lane by lane.
struct PackedStates
{
    alignas (32) std::array<std::array<double, 4>, numPacks> ic1 {}, ic2 {};

    template <typename Copy>
    static void forEachLane (Copy copy)
    {
        for (size_t pack = 0; pack < numPacks; ++pack)
            for (size_t half = 0; half < 2; ++half)
                for (size_t channel = 0; channel < 2; ++channel)
                    copy (stations[pack][half], pack, 2 * half + channel, channel);
    }
};

struct PackCoefficients
{
    Quad k, a1, a2, a3;
    Quad highShare; // 1 - k a2 - a3
};

PackCoefficients makePack (Quad k, Quad a1, Quad a2, Quad a3)
{
    return { k, a1, a2, a3, (broadcast (1.0) - k * a2) - a3 };
}

PackCoefficients broadcast (const SvfCoefficients& c)
{
    return makePack (broadcast (c.k), broadcast (c.a1), broadcast (c.a2), broadcast (c.a3));
}

struct PackOutputs
{
    Quad low, band, high;
};

// processSvf on four lanes: d = x - ic2; b = a1 ic1 + a2 d; l = ic2 + a2 ic1 + a3 d;
// ic1 = 2b - ic1; ic2 = 2l - ic2; low l, band k b, high x - k b - l. The parts of b, l and high that
// depend on the states alone are formed before x arrives, so each output is one multiply-add after
// x along the cascade: b = (a1 ic1 - a2 ic2) + a2 x, l = (ic2 + a2 ic1 - a3 ic2) + a3 x,
// high = (1 - k a2 - a3) x - k (a1 ic1 - a2 ic2) - (ic2 + a2 ic1 - a3 ic2). The same sums, rounded
// in double to a few ulps of the states, as the direct form is.
HWY_INLINE PackOutputs svf (const PackCoefficients& c, double* ic1Lanes, double* ic2Lanes, Quad x)
{
    const auto ic1 = loadQuad (ic1Lanes), ic2 = loadQuad (ic2Lanes);
    const auto bOfStates = mulSub (c.a1, ic1, c.a2 * ic2);
    const auto lOfStates = ic2 + mulSub (c.a2, ic1, c.a3 * ic2);
    const auto b = mulAdd (c.a2, x, bOfStates);
    const auto l = mulAdd (c.a3, x, lOfStates);
    storeQuad (mulSub (broadcast (2.0), b, ic1), ic1Lanes);
    storeQuad (mulSub (broadcast (2.0), l, ic2), ic2Lanes);
    return { l, c.k * b, mulSub (c.highShare, x, mulAdd (c.k, bOfStates, lOfStates)) };
}
} // namespace

void SplitRows (const CrossoverCoefficients& crossovers, const SvfCoefficients& detector, std::array<BandSplitStates, 2>& states,
                std::array<SvfState, 2>& detectorStates, LaneRows& rows, int count)
{
    PackedStates packed;

    PackedStates::forEachLane ([&] (const Station& station, size_t pack, size_t lane, size_t channel)
    {
        if (station.record >= 0)
        {
            packed.ic1[pack][lane] = states[channel][(size_t) station.record].*station.ic1;
            packed.ic2[pack][lane] = states[channel][(size_t) station.record].*station.ic2;
        }
        else if (station.record == detectorStation.record)
        {
            packed.ic1[pack][lane] = detectorStates[channel][0];
            packed.ic2[pack][lane] = detectorStates[channel][1];
        }
    });

    // Vector 0: the first split's input stage beside the detector band-pass.
    const auto pair = [] (float first, float second)
    {
        alignas (32) const std::array<double, 4> lanes { first, first, second, second };
        return loadQuad (lanes.data());
    };
    const PackCoefficients first = makePack (pair (crossovers[0].k, detector.k), pair (crossovers[0].a1, detector.a1),
                                             pair (crossovers[0].a2, detector.a2), pair (crossovers[0].a3, detector.a3));
    const std::array<PackCoefficients, numCrossovers> x { broadcast (crossovers[0]), broadcast (crossovers[1]),
                                                          broadcast (crossovers[2]), broadcast (crossovers[3]) };

    const auto run = [&] (int pack, const PackCoefficients& c, Quad in)
    { return svf (c, packed.ic1[(size_t) pack].data(), packed.ic2[(size_t) pack].data(), in); };
    // Split: the low stage takes the input stage's low-pass, the high stage its high-pass.
    const auto lowAndHigh = [] (const PackOutputs& o) { return lowerHalves (o.low, o.high); };
    const auto lowAndHighOfSecond = [] (const PackOutputs& o) { return upperHalves (o.low, o.high); };
    // After a split's low and high stage: the rest above it (high of the high stage) and the band (low of the low stage).
    const auto restAndBand = [] (const PackOutputs& o) { return upperThenLower (o.high, o.low); };
    // An all-pass is the sum low + high of its split, in the lower half.
    const auto allPass = [] (const PackOutputs& o) { return o.low + upperHalves (o.high, o.high); };

    for (int i = 0; i < count; ++i)
    {
        float* row = rows.row (i);
        const auto s0 = run (0, first, promoteQuad (row + splitInputLane));
        const auto s1 = run (1, x[0], lowAndHigh (s0));
        const auto s2 = run (2, x[1], restAndBand (s1));
        const auto s3 = run (3, x[1], lowAndHigh (s2));
        const auto s4 = run (4, x[1], lowAndHighOfSecond (s2));
        const auto s5 = run (5, x[2], restAndBand (s3));
        const auto s6 = run (6, x[2], allPass (s4));
        const auto s7 = run (7, x[2], lowAndHigh (s5));
        const auto s8 = run (8, x[2], lowAndHighOfSecond (s5));
        const auto s9 = run (9, x[2], lowAndHigh (s6));
        const auto s10 = run (10, x[3], restAndBand (s7));
        const auto s11 = run (11, x[3], lowerHalves (allPass (s8), allPass (s9)));
        const auto s12 = run (12, x[3], lowAndHigh (s10));
        const auto s13 = run (13, x[3], lowAndHighOfSecond (s10));
        const auto s14 = run (14, x[3], lowAndHigh (s11));
        const auto s15 = run (15, x[3], lowAndHighOfSecond (s11));

        const std::array<PairOfFloats, numBands> bands { lowerHalfAsFloats (allPass (s15)), lowerHalfAsFloats (allPass (s14)),
                                                         lowerHalfAsFloats (allPass (s13)), lowerHalfAsFloats (s12.low),
                                                         upperHalfAsFloats (s12.high) };
        const PairTag pair;
        for (int band = 0; band < numBands; ++band)
            hn::StoreU (bands[(size_t) band], pair, row + bandLane (band, 0));
        // The dry sum is the sum of the bands as they leave, so that unprocessed bands add up to it exactly.
        hn::StoreU (hn::Add (hn::Add (hn::Add (hn::Add (bands[0], bands[1]), bands[2]), bands[3]), bands[4]), pair, row + dryLane);
        hn::StoreU (upperHalfAsFloats (s0.band), pair, row + detectorOutputLane);
    }

    PackedStates::forEachLane ([&] (const Station& station, size_t pack, size_t lane, size_t channel)
    {
        if (station.record >= 0)
        {
            states[channel][(size_t) station.record].*station.ic1 = packed.ic1[pack][lane];
            states[channel][(size_t) station.record].*station.ic2 = packed.ic2[pack][lane];
        }
        else if (station.record == detectorStation.record)
        {
            detectorStates[channel][0] = packed.ic1[pack][lane];
            detectorStates[channel][1] = packed.ic2[pack][lane];
        }
    });
}
#endif
} // namespace vx1::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace vx1
{
HWY_EXPORT (DetectorGains);
HWY_EXPORT (SplitRows);
}

#include "processor/Levels.h"
#include "processor/VX1Processor.h"

#include <algorithm>
#include <cmath>

void computeCrossoverCoefficients (SvfCoefficients& coefficients, double rate, double frequency) noexcept
{
    const double f = frequency < 10.0 ? 10.0 : std::min (frequency, 0.45 * rate);
    constexpr double pi = 3.14159265358979323846;
    const double g = std::tan (pi * f / rate);
    coefficients.k = 1.4142135f;
    coefficients.a1 = static_cast<float> (1.0 / ((g + 1.41421356474619) * g + 1.0));
    coefficients.a2 = static_cast<float> (static_cast<double> (coefficients.a1) * g);
    coefficients.a3 = static_cast<float> (static_cast<double> (coefficients.a2) * g);
}

bool hasSidechainSignal (const juce::dsp::AudioBlock<float>& sidechainBlock, int numSamples) noexcept
{
    for (size_t channel = 0; channel < 2; ++channel)
    {
        const float* samples = sidechainBlock.getChannelPointer (channel);

        for (int i = 0; i < numSamples; ++i)
            if (std::abs (samples[i]) > 1.0e-5f)
                return true;
    }

    return false;
}

void VX1Processor::processSplitStage (const juce::dsp::AudioBlock<float>& mainBlock,
                                      const juce::dsp::AudioBlock<float>& sidechainBlock,
                                      const CompressorSnapshot& compressor, bool sidechainPresent)
{
    using namespace vx1;
    const int numSamples = (int) mainBlock.getNumSamples();
    const float* main0 = mainBlock.getChannelPointer (0);
    const float* main1 = mainBlock.getNumChannels() > 1 ? mainBlock.getChannelPointer (1) : main0;
    const float* sidechain0 = sidechainBlock.getChannelPointer (0);
    const float* sidechain1 = sidechainBlock.getChannelPointer (1);

    float* const* bands = bandBuffer.getArrayOfWritePointers();
    float* const* dry = dryBuffer.getArrayOfWritePointers();
    float* detectedPower = detectorBuffer.getWritePointer (0);
    float* detectorGain = detectorBuffer.getWritePointer (1);
    float* makeUpGain = detectorBuffer.getWritePointer (2);

    const double powerCoefficient = compressor.coefficient12ms;
    const bool midSide = compressor.stereoMode == StereoMode::MidSide;
    LaneRows rows;

    for (int first = 0; first < numSamples; first += rowsPerPass)
    {
        const int count = std::min (rowsPerPass, numSamples - first);

        for (int i = 0; i < count; ++i)
        {
            const int index = first + i;
            const float inputGain = inputGainSmoother.getNextValue();
            makeUpGain[index] = autoGainSmoother.getNextValue();

            float x0 = inputGain * main0[index], x1 = inputGain * main1[index];
            float* row = rows.row (i);
            row[detectorInputLane] = sidechainPresent ? sidechain0[index] : x0;
            row[detectorInputLane + 1] = sidechainPresent ? sidechain1[index] : x1;

            // The detector has already heard left and right; only the bands are split in mid/side.
            if (midSide)
                std::tie (x0, x1) = std::pair { (x0 + x1) * 0.5f, (x0 - x1) * 0.5f };

            row[splitInputLane] = x0;
            row[splitInputLane + 1] = x1;
        }

        HWY_DYNAMIC_DISPATCH (SplitRows) (crossoverCoefficients, sidechainFilter, crossoverStates, detectorStates, rows, count);

        for (int i = 0; i < count; ++i)
        {
            const float* row = rows.row (i);
            const float magnitude = std::max (std::abs (row[detectorOutputLane]), std::abs (row[detectorOutputLane + 1]));
            detectorPower = (1.0 - powerCoefficient) * (double) (magnitude * magnitude) + powerCoefficient * detectorPower;
            detectedPower[first + i] = (float) (2.0 * detectorPower);
        }

        for (int lane = 0; lane < numBandLanes; ++lane)
            for (int i = 0; i < count; ++i)
                bands[lane][first + i] = rows.row (i)[lane];
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < count; ++i)
                dry[channel][first + i] = rows.row (i)[dryLane + channel];
    }

    HWY_DYNAMIC_DISPATCH (DetectorGains) (detectedPower, detectorGain, numSamples, compressor.threshold, compressor.slope,
                                          compressor.kneeWidth);
}
#endif
