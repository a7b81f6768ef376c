/*
 * Drives runCompressorSection directly on one band. BandRun owns the two channels, the wet-share
 * and gain channels, the per-sample detector inputs and the per-channel states, and the support
 * header supplies makeSnapshot, makeRoute and onePoleCoefficient. Each test primes the states as
 * if the band had long sat at a level, runs one call over the whole buffer, and reads the gain in
 * dB against the input. Levels follow 10 log10 (2 x mean square), so a sine of amplitude 0.1
 * stands at -20 dB, and comp 100 (threshold -40, slope -0.875) gives it -0.875 x 20 = -17.5 dB.
 */
#include "support/CompressorTestSupport.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// Converts the tests' times to samples. For example, 5 ms x ln 2 is 0.005 x 88200 x 0.693, or
// about 305.7 samples.
constexpr double rate = 88200.0;
constexpr double pi = 3.14159265358979323846;

// One band's two channels with the detector's channels, compressed in place.
struct BandRun
{
    // Every channel is zeroed, so gain channels the section never writes still read 0, which the
    // lo-fi test relies on.
    explicit BandRun (int numSamples)
        : n (numSamples), power ((size_t) n), detectorGain ((size_t) n), makeUp ((size_t) n)
    {
        for (auto* channels : { &band, &wet, &gain })
            for (auto& channel : *channels)
                channel.assign ((size_t) n, 0.0f);
    }

    void fillDc (int channel, float value) { band[(size_t) channel].assign ((size_t) n, value); }

    void fillSine (std::vector<float>& samples, double amplitude, double frequency)
    {
        for (int i = 0; i < n; ++i)
            samples[(size_t) i] = static_cast<float> (amplitude * std::sin (2.0 * pi * frequency * i / rate));
    }

    // When lofiRanBefore is false, wetShare and lofiGain stay value-initialised, so no pointer is
    // passed. When it is true, they point at wet and gain. States carry over between calls on the
    // same BandRun.
    void run (const CompressorSnapshot& snapshot, const BandRoute& route, bool lofiRanBefore = false)
    {
        std::array<const float*, 2> wetShare {};
        std::array<float*, 2> lofiGain {};

        if (lofiRanBefore)
        {
            wetShare = { wet[0].data(), wet[1].data() };
            lofiGain = { gain[0].data(), gain[1].data() };
        }

        runCompressorSection (snapshot, route, states, { band[0].data(), band[1].data() }, wetShare, lofiGain,
                              { power.data(), detectorGain.data(), makeUp.data() }, n);
    }

    int n;
    std::array<std::vector<float>, 2> band, wet, gain;
    std::vector<float> power, detectorGain, makeUp;
    // One state per channel. Tests overwrite these through settle or individual fields before
    // running.
    std::array<BandCompressorState, 2> states {};
};

// A DC value whose level 10 log10 (2 x power) is `decibels`.
float dcAtLevel (double decibels)
{
    // For example, -20 dB gives sqrt (0.01 / 2) = 0.0707, and 10 log10 (2 x 0.0707^2) = -20.
    return static_cast<float> (std::sqrt (std::pow (10.0, decibels / 10.0) / 2.0));
}

double rmsOfTail (const std::vector<float>& samples, int count)
{
    double sum = 0.0;
    // Averages only the last count samples, skipping the start, where the detectors are still
    // moving.
    for (size_t i = samples.size() - (size_t) count; i < samples.size(); ++i)
        sum += (double) samples[i] * samples[i];
    return std::sqrt (sum / count);
}

// Level and gain moves happen at once, so a timing shows the module's own coefficient alone.
CompressorSnapshot makeUnsmoothedSnapshot()
{
    // Comp 100 with a hard knee. Only the two fixed coefficients are zeroed; attack and release
    // are set by each test.
    auto snapshot = makeSnapshot (100.0, false, rate);
    snapshot.coefficient12ms = 0.0f;
    snapshot.coefficient1500us = 0.0f;
    return snapshot;
}

// Every level state at `level`, every gain state at `gain`: the band has sat at that level for long.
void settle (BandCompressorState& state, float level, float gain, float power)
{
    // In BandCompressorState's member order: two powers, two levels, then five gains.
    state = { power, power, level, level, gain, gain, gain, gain, gain };
}
} // namespace

// Comp 50 at amplitude 0.2 stands at -13.98 dB, 6.02 dB over its -20 threshold, giving 6.02 x
// -0.712220 = -4.288. Amplitude 0.05 sits below threshold and gives 0. The soft-knee values fit S
// x (over + 6)^2 / 24: at 0 dB over, -0.712220 x 36 / 24 = -1.06833; at 7 dB under, the result is
// 0. Make-up stays 0 because BandRun's makeUp channel is zero.
TEST (CompressorSection, SteadySineSettlesOnTheStaticCurve)
{
    struct Case
    {
        double comp;
        bool soft;
        float dynamic;
        double amplitude;
        double expectedGain;
    };

    // Hand values: comp 100 gives T -40, S -0.875; comp 50 gives T -20, S 1/(1 + 7 x 0.5^1.5) - 1 = -0.712220.
    const Case cases[] = {
        { 100.0, false, 0.0f, 0.1, -17.5 },
        { 50.0, false, 0.0f, 0.05, 0.0 },
        { 50.0, false, 0.0f, 0.2, -4.28799 },
        { 50.0, true, 0.0f, 0.1, -1.06833 },
        { 50.0, true, 0.0f, 0.1 * std::pow (10.0, 3.0 / 20.0), -2.40374 },
        { 50.0, true, 0.0f, 0.1 * std::pow (10.0, -4.0 / 20.0), -0.118703 },
        { 50.0, true, 0.0f, 0.1 * std::pow (10.0, -7.0 / 20.0), 0.0 },
        { 100.0, true, 0.0f, 0.1, -17.5 },
        { 100.0, false, 0.5f, 0.1, -6.125 },
        { 100.0, false, 1.0f, 0.1, 0.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "comp " << c.comp << (c.soft ? " soft" : " hard") << ", dynamic "
                                         << c.dynamic << ", amplitude " << c.amplitude);
        auto snapshot = makeSnapshot (c.comp, c.soft, rate);
        snapshot.dynamic = c.dynamic;
        BandRun band ((int) rate);
        band.fillSine (band.band[0], c.amplitude, 3000.0);
        band.fillSine (band.band[1], c.amplitude, 3000.0);
        const auto input = band.band;
        // A sine's mean square is A^2 / 2, so the slow power starts settled and the measured tail
        // shows the static curve.
        const float meanSquare = static_cast<float> (c.amplitude * c.amplitude / 2.0);
        for (auto& state : band.states)
            state.slowPower = meanSquare;

        band.run (snapshot, makeRoute ({ ModuleId::Comp }));

        for (size_t channel = 0; channel < 2; ++channel)
        {
            const double gain = 20.0 * std::log10 (rmsOfTail (band.band[channel], 4410) / rmsOfTail (input[channel], 4410));
            EXPECT_NEAR (gain, c.expectedGain, 0.02);
        }
    }
}

// Comp 0 with all four modules routed must return the noise bit for bit, for both knees.
TEST (CompressorSection, CompZeroLeavesTheBandUnchanged)
{
    for (const bool soft : { false, true })
    {
        BandRun band (20000);
        juce::Random random (5);
        for (auto& channel : band.band)
            for (auto& sample : channel)
                sample = 2.0f * random.nextFloat() - 1.0f;
        const auto input = band.band;

        band.run (makeSnapshot (0.0, soft, rate), makeRoute ({ ModuleId::Release, ModuleId::Comp, ModuleId::Attack, ModuleId::Sidechain }));

        EXPECT_EQ (band.band, input) << soft;
    }
}

// Each case settles at fromLevel and steps the DC to toLevel. The time is how long the dB gain
// takes to cover 1 - 1/e (63.2%) of its move. From -30 dB to -10 dB, the gain goes from -8.75 to
// -26.25.
TEST (CompressorSection, TimeConstantsFollowTheRoutedModulesAndTheBuiltInDefaults)
{
    struct Case
    {
        const char* name;
        BandRoute route;
        double fromLevel, toLevel, seconds;
    };

    // Attack 3 ms and release 50 ms, both shorter than the built-in 10 ms and 200 ms: a measured time
    // equal to the module's own shows the built-in smoothing is off.
    const Case cases[] = {
        { "built-in attack", makeRoute ({ ModuleId::Comp }), -30.0, -10.0, 0.010 },
        { "built-in release", makeRoute ({ ModuleId::Comp }), -10.0, -30.0, 0.200 },
        { "Attack after Comp", makeRoute ({ ModuleId::Comp, ModuleId::Attack }), -30.0, -10.0, 0.003 },
        { "Release after Comp", makeRoute ({ ModuleId::Comp, ModuleId::Release }), -10.0, -30.0, 0.050 },
        { "Attack before Comp", makeRoute ({ ModuleId::Attack, ModuleId::Comp }), -30.0, -10.0, 0.003 },
        { "Release before Comp", makeRoute ({ ModuleId::Release, ModuleId::Comp }), -10.0, -30.0, 0.050 },
    };

    auto snapshot = makeUnsmoothedSnapshot();
    snapshot.attackCoefficient = onePoleCoefficient (0.003, rate);
    snapshot.releaseCoefficient = onePoleCoefficient (0.05, rate);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const double fromGain = -0.875 * (c.fromLevel + 40.0);
        const double toGain = -0.875 * (c.toLevel + 40.0);
        BandRun band (30000);
        const float value = dcAtLevel (c.toLevel);
        band.fillDc (0, value);
        band.fillDc (1, value);
        for (auto& state : band.states)
            settle (state, (float) c.fromLevel, (float) fromGain, 0.0f);

        band.run (snapshot, c.route);

        int crossing = -1;
        for (int i = 0; i < band.n && crossing < 0; ++i)
        {
            const double gain = 20.0 * std::log10 (band.band[0][(size_t) i] / value);
            if ((gain - fromGain) / (toGain - fromGain) >= 1.0 - std::exp (-1.0))
                crossing = i;
        }

        // Sample i ends after i + 1 samples. The tolerance is the larger of two samples and 0.5%
        // of the expected time.
        EXPECT_NEAR ((crossing + 1) / rate, c.seconds, std::max (2.0 / rate, 0.005 * c.seconds));
        // Identical channels must get an identical gain.
        EXPECT_EQ (band.band[1], band.band[0]);
    }
}

// Settled at -60 dB with no reduction, then stepped to -20 dB. Before Comp, nothing changes until
// the smoothed level passes -40 dB; after Comp, the gain starts moving at sample 0.
TEST (CompressorSection, BeforeCompSmoothingActsOnTheLevelAfterCompOnTheGain)
{
    // A 5 ms attack on a step from 20 dB below to 20 dB above the threshold: the smoothed level
    // crosses the threshold after 5 ms x ln 2 (305.7 samples).
    auto snapshot = makeUnsmoothedSnapshot();
    snapshot.attackCoefficient = onePoleCoefficient (0.005, rate);
    snapshot.releaseCoefficient = onePoleCoefficient (0.02, rate);

    BandRun before (2000), after (2000);
    for (auto* band : { &before, &after })
    {
        band->fillDc (0, dcAtLevel (-20.0));
        band->fillDc (1, dcAtLevel (-20.0));
        for (auto& state : band->states)
            settle (state, -60.0f, 0.0f, 0.0f);
    }

    before.run (snapshot, makeRoute ({ ModuleId::Attack, ModuleId::Comp }));
    after.run (snapshot, makeRoute ({ ModuleId::Comp, ModuleId::Attack }));

    for (size_t i = 0; i < 300; ++i)
        ASSERT_EQ (before.band[0][i], dcAtLevel (-20.0)) << i;
    EXPECT_LT (before.band[0][310], dcAtLevel (-20.0));
    EXPECT_LT (after.band[0][0], dcAtLevel (-20.0));

    // A 20 ms release on the step back down: the level falls below the threshold after
    // 20 ms x ln 2 (1222.7 samples), from then on there is no gain reduction; after Comp the gain
    // is still recovering.
    BandRun releaseBefore (3000), releaseAfter (3000);
    for (auto* band : { &releaseBefore, &releaseAfter })
    {
        band->fillDc (0, dcAtLevel (-60.0));
        band->fillDc (1, dcAtLevel (-60.0));
        for (auto& state : band->states)
            settle (state, -20.0f, -17.5f, 0.0f);
    }

    // Settled at -20 dB with -17.5 dB gain, then dropped to -60 dB. After Comp, the gain at sample
    // 1230 should have recovered to -17.5 x e^(-1231 / 1764).
    releaseBefore.run (snapshot, makeRoute ({ ModuleId::Release, ModuleId::Comp }));
    releaseAfter.run (snapshot, makeRoute ({ ModuleId::Comp, ModuleId::Release }));

    EXPECT_LT (releaseBefore.band[0][1215], dcAtLevel (-60.0));
    for (size_t i = 1230; i < 3000; ++i)
        ASSERT_EQ (releaseBefore.band[0][i], dcAtLevel (-60.0)) << i;
    const double stillReduced = 20.0 * std::log10 (releaseAfter.band[0][1230] / dcAtLevel (-60.0));
    EXPECT_NEAR (stillReduced, -17.5 * std::exp (-1231.0 / (0.02 * rate)), 0.01);
}

// Detector power 0.1 reads as -10 dB. At full amount before Comp, that level alone sets the gain:
// 30 dB over gives -26.25. At half amount, the powers average: 0.5 x 0.1 + 0.5 x 0.01 = 0.055,
// which is -12.6 dB, 27.4 dB over, giving -23.978. After Comp, amount times the detector gain is
// added: -17.5 + 0.5 x -8 = -21.5.
TEST (CompressorSection, SidechainBlendsTheLevelBeforeCompAndAddsTheGainAfterIt)
{
    struct Case
    {
        const char* name;
        BandRoute route;
        float amount, dynamic;
        double bandLevel;
        float detectorPower, detectorGain;
        double expectedGain;
    };

    // comp 100: T -40, S -0.875. Detector power 0.1 is a level of -10 dB.
    const Case cases[] = {
        { "before, full amount, quiet band", makeRoute ({ ModuleId::Sidechain, ModuleId::Comp }), 1.0f, 0.0f, -60.0, 0.1f, 0.0f, -26.25 },
        { "before, full amount, silent detector", makeRoute ({ ModuleId::Sidechain, ModuleId::Comp }), 1.0f, 0.0f, -10.0, 0.0f, 0.0f, 0.0 },
        { "before, half amount", makeRoute ({ ModuleId::Sidechain, ModuleId::Comp }), 0.5f, 0.0f, -20.0, 0.1f, 0.0f, -23.978174 },
        { "before, lift follows the band", makeRoute ({ ModuleId::Sidechain, ModuleId::Comp }), 1.0f, 1.0f, -30.0, 0.1f, 0.0f, -12.25 },
        { "after, quiet band", makeRoute ({ ModuleId::Comp, ModuleId::Sidechain }), 1.0f, 0.0f, -60.0, 0.1f, -8.0f, -8.0 },
        { "after, half amount", makeRoute ({ ModuleId::Comp, ModuleId::Sidechain }), 0.5f, 0.0f, -20.0, 0.1f, -8.0f, -21.5 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto snapshot = makeSnapshot (100.0, false, rate);
        snapshot.sidechainAmount = c.amount;
        snapshot.dynamic = c.dynamic;
        BandRun band (44100);
        const float value = dcAtLevel (c.bandLevel);
        band.fillDc (0, value);
        band.fillDc (1, value);
        std::fill (band.power.begin(), band.power.end(), c.detectorPower);
        std::fill (band.detectorGain.begin(), band.detectorGain.end(), c.detectorGain);
        for (auto& state : band.states)
            state.fastPower = state.slowPower = value * value;

        band.run (snapshot, c.route);

        // Reads the last sample, once everything has settled.
        EXPECT_NEAR (20.0 * std::log10 (band.band[0].back() / value), c.expectedGain, 0.005);
    }
}

// Channel 0 is loud at -20 dB and channel 1 is quiet at -60 dB. Channel 0 must get -17.5 dB in
// every mode. In Stereo, channel 1 must copy channel 0's factor; in Dual and MidSide, it must keep
// a factor of exactly 1 on every sample.
TEST (CompressorSection, StereoLinksTheChannelsDualAndMidSideDoNot)
{
    for (const auto mode : { StereoMode::Stereo, StereoMode::Dual, StereoMode::MidSide })
    {
        SCOPED_TRACE ((int) mode);
        auto snapshot = makeSnapshot (100.0, false, rate);
        snapshot.stereoMode = mode;
        BandRun band (44100);
        band.fillSine (band.band[0], 0.1, 3000.0);
        band.fillSine (band.band[1], 0.001, 3000.0);
        // Linked detection never touches channel 1's record.
        const BandCompressorState marked { 1, 2, 3, 4, 5, 6, 7, 8, 9 };
        if (mode == StereoMode::Stereo)
            band.states[1] = marked;

        // With the lo-fi pointers set and no wet share, the gain channels show each channel's factor.
        band.run (snapshot, makeRoute ({ ModuleId::Comp }), true);

        const double loudGain = 20.0 * std::log10 (band.gain[0].back());
        EXPECT_NEAR (loudGain, -17.5, 0.05);

        if (mode == StereoMode::Stereo)
        {
            EXPECT_EQ (band.gain[1], band.gain[0]);
            EXPECT_EQ (std::memcmp (&band.states[1], &marked, sizeof (marked)), 0);
        }
        else
        {
            for (const float factor : band.gain[1])
                ASSERT_EQ (factor, 1.0f);
        }
    }
}

// Band 0.001 and wet share 0.1 are in phase, so they sum to 0.101, about -19.91 dB. The gain
// follows that sum, yet it multiplies only the band.
TEST (CompressorSection, HearsTheLofiWetShareAndWritesItsGainForIt)
{
    const auto snapshot = makeSnapshot (100.0, false, rate);
    BandRun withLofi (44100), withoutLofi (44100);

    for (auto* band : { &withLofi, &withoutLofi })
    {
        band->fillSine (band->band[0], 0.001, 3000.0);
        band->fillSine (band->band[1], 0.001, 3000.0);
        band->fillSine (band->wet[0], 0.1, 3000.0);
        band->fillSine (band->wet[1], 0.1, 3000.0);
    }

    const auto input = withLofi.band;
    withLofi.run (snapshot, makeRoute ({ ModuleId::Comp }), true);
    withoutLofi.run (snapshot, makeRoute ({ ModuleId::Comp }), false);

    // Band plus wet share stands at -19.91 dB: 20.09 dB over the threshold.
    EXPECT_NEAR (20.0 * std::log10 (withLofi.gain[0].back()), -0.875 * (20.0 * std::log10 (0.101) + 40.0), 0.05);
    for (size_t i = 0; i < input[0].size(); ++i)
        ASSERT_EQ (withLofi.band[0][i], input[0][i] * withLofi.gain[0][i]) << i;

    // Without the lo-fi pass the band alone is 20 dB below the threshold and its gain channels stay untouched.
    EXPECT_EQ (withoutLofi.band, input);
    // These still hold the zeros set at construction.
    for (const float factor : withoutLofi.gain[0])
        ASSERT_EQ (factor, 0.0f);
}

// Amplitude 0.001 is 60 dB below the threshold, so only make-up acts. It rises by 0.012 dB per
// sample up to 5.988 dB, then jumps to -250, which must give exact zeros. The negative channel
// keeps its sign.
TEST (CompressorSection, AddsTheMakeUpGainPerSampleAndSilencesBelowMinus200Decibels)
{
    BandRun band (1000);
    band.fillDc (0, 0.001f);
    band.fillDc (1, -0.001f);
    for (int i = 0; i < band.n; ++i)
        band.makeUp[(size_t) i] = i < 500 ? 0.012f * (float) i : -250.0f;

    band.run (makeSnapshot (100.0, true, rate), makeRoute ({ ModuleId::Comp }));

    for (int i = 0; i < 500; ++i)
    {
        const double expected = 0.001 * std::pow (10.0, 0.012 * i / 20.0);
        ASSERT_NEAR (band.band[0][(size_t) i], expected, expected * 1.0e-6) << i;
        ASSERT_NEAR (band.band[1][(size_t) i], -expected, expected * 1.0e-6) << i;
    }

    for (int i = 500; i < band.n; ++i)
        ASSERT_EQ (band.band[0][(size_t) i], 0.0f) << i;
}
