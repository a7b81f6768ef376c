/*
 * Checks that each one-pole follower in the chain converges at its stated time constant. Each Row
 * starts one follower away from a steady target, runs it for six time constants of oversampled
 * samples, and compares the result with target + (start − target)·e^(−n/τ). Rows drive one of
 * three paths: the band compressor section, the inter-band lanes, or the full core through the
 * test-access hooks. In each path every other follower is preset to its steady value.
 * FollowerSettling crosses every row with six host rates and three oversampling indices; power
 * rows are compared as a ratio in dB, decibel rows as a difference.
 */
#include "processor/CompressorSnapshot.h"
#include "processor/InterBandStages.h"
#include "processor/OversamplingFactors.h"
#include "support/CompressorTestSupport.h"
#include "support/ParameterValues.h"
#include "support/ProcessorTestAccess.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

// Every one-pole follower of the chain, started 10 dB from a steady target, is where the exact
// exponential puts it six time constants later, at every host rate and oversampling factor. A
// follower whose step (1 - c)(x - state) rounds away in its state stalls short of its target,
// the further the higher the rate and the longer the time constant.
namespace
{
using Access = VX1ProcessorTestAccess;
constexpr double pi = 3.14159265358979323846;
// After six time constants the exact value still sits 10·e⁻⁶ ≈ 0.025 dB from the target, while a
// follower stuck near its start would be about 10 dB off.
constexpr double timeConstants = 6.0;
constexpr double toleranceDecibels = 0.05;
// Samples fed per call; the last call gets only the remainder, so exactly `samples` samples run.
constexpr int chunk = 4096;

// Followers run at host × factor, the rate their coefficients are computed for.
struct Rate
{
    double host;
    size_t factorIndex;

    double oversampled() const { return host * oversamplingFactor (factorIndex); }
};

// Selects how the end value is checked: power as a dB ratio to the exact value, decibels as a
// plain difference.
enum class Unit
{
    decibels,
    power
};

// A follower of time constant `seconds`, and where it stands `samples` after it started at `start`
// with its input steady at `target`.
struct Row
{
    std::string name;
    double seconds;
    Unit unit;
    double start, target;
    // Runs the follower for the given number of oversampled samples and returns its final value.
    std::function<double (const Rate& rate, long long samples)> run;
};

// A chunk of a steady signal of mean square `power`: a constant, or a tone of 64-sample period.
std::vector<float> steadySignal (double power, bool tone = false)
{
    // A sine of amplitude √(2p) has mean square p, like the constant √p. A 64-sample period
    // divides 4096, so a repeated chunk keeps the tone continuous.
    std::vector<float> samples (chunk);
    for (int i = 0; i < chunk; ++i)
        samples[(size_t) i] = (float) (tone ? std::sqrt (2.0 * power) * std::sin (2.0 * pi * i / 64.0) : std::sqrt (power));
    return samples;
}

// The band compressors at comp 100 (threshold -40 dB, slope -0.875), hard knee, without lift, in
// DUAL mode, on band 0 at -20 dB: Comp's gain is -17.5 dB.
constexpr double bandPower = 0.005;
// 10·log10(2 × 0.005) = −20 dB, the level convention used in these tests.
constexpr double bandLevel = -20.0;
// Traced from the comment above: (−20 − (−40)) × −0.875 = −17.5 dB.
constexpr double bandGain = -17.5;

// Band 0's record as the steady band leaves it, but for the follower `field` picks, which starts at `start`.
template <typename Field>
BandCompressorState settledBand (Field field, double start)
{
    // Every follower starts at its steady value, so only the chosen one moves. Because `field`
    // returns a reference, the same lambda both writes the start here and reads the result later.
    BandCompressorState state;
    state.fastPower = state.slowPower = bandPower;
    state.attackLevel = state.releaseLevel = bandLevel;
    state.attackGain = state.releaseGain = state.defaultAttackGain = state.defaultReleaseGain = state.smoothedGain = bandGain;
    field (state) = start;
    return state;
}

template <typename Field>
Row compressorRow (std::string name, double seconds, Unit unit, double start, double target, BandRoute route, float release, Field field,
                   bool tone = false)
{
    return { std::move (name), seconds, unit, start, target, [=] (const Rate& rate, long long samples)
             {
                 CompressorParameterValues values;
                 values.comp = 100.0f;
                 values.knee = 1.0f;
                 values.autogain = 0.0f;
                 values.attack = 100.0f;
                 values.release = release;
                 values.dynamic = 0.0f;
                 // Coefficients come from the oversampled rate, one step per oversampled sample.
                 const auto snapshot = computeCompressorSnapshot (values, (float) rate.oversampled());
                 const auto input = steadySignal (bandPower, tone);
                 const std::vector<float> silence (chunk, 0.0f);
                 std::array<BandCompressorState, 2> states;
                 states.fill (settledBand (field, start));

                 for (long long done = 0; done < samples; done += chunk)
                 {
                     // Fresh copies each chunk, so every call sees the unprocessed steady signal
                     // even if the section writes into the buffers it is given.
                     auto left = input, right = input;
                     runCompressorSection (snapshot, route, states, { left.data(), right.data() }, {}, {},
                                           { silence.data(), silence.data(), silence.data() }, (int) std::min<long long> (chunk, samples - done));
                 }

                 // Only band 0's record is read back.
                 return (double) field (states[0]);
             } };
}

// The inter-band stages over steady bands of mean squares `powers` (a tone in band 0 if asked),
// every band's 20 ms and 2 s power settled on its input; `start` then sets the follower under
// test and `field` reads it.
constexpr double loudPower = 0.5; // 0 dB
constexpr double quietPower = 0.5e-4; // -40 dB

template <typename Start, typename Field>
Row interBandRow (std::string name, double seconds, Unit unit, double start, double target, InterBandSwitches switches,
                  std::array<double, numBands> powers, Start setStart, Field field, bool tone = false)
{
    return { std::move (name), seconds, unit, start, target, [=] (const Rate& rate, long long samples)
             {
                 const auto coefficients = computeInterBandCoefficients ((float) rate.oversampled());
                 std::array<InterBandState, numBands> states {};
                 std::array<std::vector<float>, numBands> inputs;
                 for (size_t band = 0; band < numBands; ++band)
                 {
                     // Both powers of every band start settled on its input, so only what setStart
                     // changes is away from steady.
                     states[band].fastPower = states[band].slowPower = powers[band];
                     inputs[band] = steadySignal (powers[band], tone && band == 0);
                 }
                 // Applied after the defaults, so the follower under test overrides its preset
                 // value.
                 setStart (states, start);

                 std::array<std::vector<float>, numBandLanes> lanes;
                 std::array<float*, numBandLanes> bands {}, lofiGains {};
                 for (long long done = 0; done < samples; done += chunk)
                 {
                     for (size_t lane = 0; lane < numBandLanes; ++lane)
                     {
                         // Lanes 2b and 2b + 1 are band b's two channels, each given a fresh copy
                         // of that band's steady signal.
                         lanes[lane] = inputs[lane / 2];
                         bands[lane] = lanes[lane].data();
                     }
                     processInterBandLanes (coefficients, switches, states, bands, lofiGains, (int) std::min<long long> (chunk, samples - done));
                 }

                 return (double) field (states);
             } };
}

// The detector through the whole core on a tone at its band-pass centre, so that it hears all of it.
Row detectorRow()
{
    // A sine of amplitude 0.5 has mean square 0.125; the start of 10 × power is 10 dB above it.
    constexpr double power = 0.125, frequency = 5000.0;
    return { "detector12msPower", 0.012, Unit::power, 10.0 * power, power, [=] (const Rate& rate, long long samples)
             {
                 VX1Processor processor;
                 setParameterValue (processor.parameters, "oversample", (float) rate.factorIndex);
                 setParameterValue (processor.parameters, "scfreq", (float) frequency);
                 processor.prepareToPlay (rate.host, 512);
                 // Set after prepareToPlay, the last setup step before processing, so the run
                 // starts from this value.
                 Access::detectorPower (processor) = 10.0 * power;
                 // The core is fed oversampled samples directly, so one block holds 512 × factor
                 // of them.
                 const int size = 512 * oversamplingFactor (rate.factorIndex);
                 juce::AudioBuffer<float> main (2, size), sidechain (2, size);
                 sidechain.clear();

                 for (long long done = 0; done < samples; done += size)
                 {
                     const int n = (int) std::min<long long> (size, samples - done);
                     for (int channel = 0; channel < 2; ++channel)
                         for (int i = 0; i < n; ++i)
                             main.setSample (channel, i, (float) (std::sqrt (2.0 * power) * std::sin (2.0 * pi * frequency * (double) (done + i) / rate.oversampled())));
                     // Sub-blocks of n samples make the last, shorter block run exactly the
                     // remaining count.
                     Access::processCore (processor, juce::dsp::AudioBlock<float> (main).getSubBlock (0, (size_t) n),
                                          juce::dsp::AudioBlock<float> (sidechain).getSubBlock (0, (size_t) n));
                 }

                 return (double) Access::detectorPower (processor);
             } };
}

// The rows are built once, on first call. The instantiation below calls followers().size() during
// static initialisation, and caseName and the test body index into the same vector.
const std::vector<Row>& followers()
{
    using Bands = std::array<InterBandState, numBands>;
    using Band = BandCompressorState;
    const auto compAlone = makeRoute ({ ModuleId::Comp });
    const InterBandSwitches off, autoSub { true, false, 0.0f }, mask { false, true, 0.0f }, upward { false, false, 1.0f };
    // Only band 0 carries signal, at 0 dB; the other bands are silent.
    const std::array<double, numBands> loneBand { loudPower, 0.0, 0.0, 0.0, 0.0 };

    // Every row starts 10 dB from its target, or at ten times the target power: for example
    // autoSubCut15ms starts at −2.4 + 10 = 7.6 dB and maskLift60ms at 1.5 − 10 = −8.5 dB. Both 2 s
    // power rows feed a tone, so the follower averages a varying square rather than a constant.
    static const std::vector<Row> rows {
        compressorRow ("band12msPower", 0.012, Unit::power, 10.0 * bandPower, bandPower, compAlone, 270.0f,
                       [] (Band& s) -> auto& { return s.fastPower; }),
        compressorRow ("band2sPowerOfATone", 2.0, Unit::power, 10.0 * bandPower, bandPower, compAlone, 270.0f,
                       [] (Band& s) -> auto& { return s.slowPower; }, true),
        compressorRow ("releaseLevel2000ms", 2.0, Unit::decibels, bandLevel + 10.0, bandLevel, makeRoute ({ ModuleId::Release, ModuleId::Comp }),
                       2000.0f, [] (Band& s) -> auto& { return s.releaseLevel; }),
        compressorRow ("releaseLevel270ms", 0.27, Unit::decibels, bandLevel + 10.0, bandLevel, makeRoute ({ ModuleId::Release, ModuleId::Comp }),
                       270.0f, [] (Band& s) -> auto& { return s.releaseLevel; }),
        compressorRow ("attackLevel100ms", 0.1, Unit::decibels, bandLevel - 10.0, bandLevel, makeRoute ({ ModuleId::Attack, ModuleId::Comp }),
                       270.0f, [] (Band& s) -> auto& { return s.attackLevel; }),
        compressorRow ("attackGain100ms", 0.1, Unit::decibels, bandGain + 10.0, bandGain, makeRoute ({ ModuleId::Comp, ModuleId::Attack }),
                       270.0f, [] (Band& s) -> auto& { return s.attackGain; }),
        compressorRow ("releaseGain2000ms", 2.0, Unit::decibels, bandGain - 10.0, bandGain, makeRoute ({ ModuleId::Comp, ModuleId::Release }),
                       2000.0f, [] (Band& s) -> auto& { return s.releaseGain; }),
        compressorRow ("releaseGain270ms", 0.27, Unit::decibels, bandGain - 10.0, bandGain, makeRoute ({ ModuleId::Comp, ModuleId::Release }),
                       270.0f, [] (Band& s) -> auto& { return s.releaseGain; }),
        compressorRow ("builtInAttack10ms", 0.01, Unit::decibels, bandGain + 10.0, bandGain, compAlone, 270.0f,
                       [] (Band& s) -> auto& { return s.defaultAttackGain; }),
        compressorRow ("builtInRelease200ms", 0.2, Unit::decibels, bandGain - 10.0, bandGain, compAlone, 270.0f,
                       [] (Band& s) -> auto& { return s.defaultReleaseGain; }),
        compressorRow ("smoothing1500us", 0.0015, Unit::decibels, bandGain + 10.0, bandGain, compAlone, 270.0f,
                       [] (Band& s) -> auto& { return s.smoothedGain; }),
        interBandRow ("interBand20msPower", 0.02, Unit::power, 10.0 * loudPower, loudPower, off, loneBand,
                      [] (Bands& s, double start) { s[0].fastPower = start; }, [] (const Bands& s) { return s[0].fastPower; }),
        interBandRow ("interBand2sPowerOfATone", 2.0, Unit::power, 10.0 * loudPower, loudPower, off, loneBand,
                      [] (Bands& s, double start) { s[0].slowPower = start; }, [] (const Bands& s) { return s[0].slowPower; }, true),
        // A lone sub stands 14 dB above the whole signal less 14 dB: a 2.4 dB cut.
        interBandRow ("autoSubCut15ms", 0.015, Unit::decibels, 7.6, -2.4, autoSub, loneBand,
                      [] (Bands& s, double start) { s[0].autoSubGain = start; }, [] (const Bands& s) { return s[0].autoSubGain; }),
        interBandRow ("autoSubRecovery250ms", 0.25, Unit::decibels, -12.4, -2.4, autoSub, loneBand,
                      [] (Bands& s, double start) { s[0].autoSubGain = start; }, [] (const Bands& s) { return s[0].autoSubGain; }),
        // Band 0 40 dB above band 1: both at their caps.
        interBandRow ("maskCut60ms", 0.06, Unit::decibels, 8.0, -2.0, mask, { loudPower, quietPower, 0.0, 0.0, 0.0 },
                      [] (Bands& s, double start) { s[0].maskGain = start; }, [] (const Bands& s) { return s[0].maskGain; }),
        interBandRow ("maskLift60ms", 0.06, Unit::decibels, -8.5, 1.5, mask, { loudPower, quietPower, 0.0, 0.0, 0.0 },
                      [] (Bands& s, double start) { s[1].maskGain = start; }, [] (const Bands& s) { return s[1].maskGain; }),
        // The 20 ms level 40 dB below the 2 s one: the boost stays at its 12 dB cap while the 2 s level falls.
        interBandRow ("upwardRise120ms", 0.12, Unit::decibels, 2.0, 12.0, upward, { quietPower, 0.0, 0.0, 0.0, 0.0 },
                      [] (Bands& s, double start) { s[0].slowPower = loudPower; s[0].upwardGain = start; },
                      [] (const Bands& s) { return s[0].upwardGain; }),
        interBandRow ("upwardFall20ms", 0.02, Unit::decibels, 10.0, 0.0, upward, loneBand,
                      [] (Bands& s, double start) { s[0].upwardGain = start; }, [] (const Bands& s) { return s[0].upwardGain; }),
        detectorRow(),
    };
    return rows;
}

using RateAndRow = std::tuple<double, size_t, size_t>;

// Parameters: host rate, oversampling index, row index.
class FollowerSettling : public ::testing::TestWithParam<RateAndRow> {};

std::string caseName (const ::testing::TestParamInfo<RateAndRow>& info)
{
    const auto [hostRate, factorIndex, rowIndex] = info.param;
    // For example, band12msPower_48000Hz_ followed by the factor and x.
    return followers()[rowIndex].name + "_" + std::to_string ((int) hostRate) + "Hz_" + std::to_string (oversamplingFactor (factorIndex)) + "x";
}
} // namespace

TEST_P (FollowerSettling, LandsOnTheExactExponential)
{
    const auto [hostRate, factorIndex, rowIndex] = GetParam();
    const Rate rate { hostRate, factorIndex };
    const auto& row = followers()[rowIndex];
    // The sample count is rounded up to a whole number, e.g. 6 × 0.012 s × 96000 Hz = 6912
    // samples.
    const auto samples = (long long) std::ceil (timeConstants * row.seconds * rate.oversampled());
    // The exact value uses the actual sample count, so rounding up the count does not bias the
    // check.
    const double exact = row.target + (row.start - row.target) * std::exp (-(double) samples / (row.seconds * rate.oversampled()));

    const double end = row.run (rate, samples);

    // Power spans a factor of ten, so it is compared as a dB ratio and shares the 0.05 dB
    // tolerance with the decibel rows.
    if (row.unit == Unit::power)
        EXPECT_NEAR (10.0 * std::log10 (end / exact), 0.0, toleranceDecibels) << "power " << end << ", exact " << exact;
    else
        EXPECT_NEAR (end, exact, toleranceDecibels);
}

// 6 rates × 3 indices × 20 rows make 360 cases.
INSTANTIATE_TEST_SUITE_P (Followers, FollowerSettling,
                          ::testing::Combine (::testing::Values (8000.0, 44100.0, 48000.0, 96000.0, 192000.0, 384000.0),
                                              ::testing::Values<size_t> (0, 1, 2), ::testing::Range<size_t> (0, followers().size())),
                          caseName);
