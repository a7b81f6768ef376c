/*
 * Tests the inter-band stages (automatic sub, mask and upward) on two levels. First, the pure
 * target functions and one-pole coefficients are checked directly. Second, the processor's stage
 * pass is driven through the test-access hooks with sines written into its band buffer. The
 * InterBandStages fixture prepares the output stages at 88.2 kHz, writes one cosine per band chunk
 * by chunk, runs the pass, and turns each sample's output-to-input ratio into dB. It keeps each
 * band's extremes and last value, along with the last lofi-lane gain. Tests preset states or
 * choose switches, run, then check settled gains against the stages' caps.
 */
#include "processor/InterBandStages.h"
#include "support/ProcessorTestAccess.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using Access = VX1ProcessorTestAccess;
constexpr double pi = 3.14159265358979323846;
constexpr double rate = 88200.0;

// Band power p gives a 20 ms level of 10 log10 (2 p): a sine of amplitude a reads 20 log10 a.
float powerForLevel (float decibels) { return 0.5f * std::pow (10.0f, decibels / 10.0f); }

// The AUTOMATIC SUB target of five band powers, through the levels of the regions.
float computeAutoSubTarget (const std::array<float, numBands>& p)
{
    // Sums bands 0–1, all five bands, and bands 2–3, doubles each sum into the 2p level
    // convention, and calls the global function that this wrapper's name shadows.
    return ::computeAutoSubTarget (powerToDecibels (2.0f * (p[0] + p[1])), powerToDecibels (2.0f * (p[0] + p[1] + p[2] + p[3] + p[4])),
                                   powerToDecibels (2.0f * (p[2] + p[3])));
}
} // namespace

TEST (InterBandTargets, AutomaticSubCutsBySixTenthsOfTheExcessOver10dB)
{
    // Sub only: 14 dB above the whole signal less 14 dB, so 4 dB excess and a 2.4 dB cut.
    EXPECT_FLOAT_EQ (computeAutoSubTarget ({ powerForLevel (0.0f), 0, 0, 0, 0 }), -2.4f);
    // Sub 30 dB above the mids, but no more than 14 dB above the whole signal less 14 dB.
    EXPECT_NEAR (computeAutoSubTarget ({ powerForLevel (0.0f), 0, powerForLevel (-30.0f), 0, 0 }), -0.6f * 3.9957f, 1.0e-3f);
    // Mids 10 dB below the sub: nothing.
    EXPECT_EQ (computeAutoSubTarget ({ powerForLevel (0.0f), 0, powerForLevel (-10.0f), 0, 0 }), 0.0f);
    // All bands silent must give exactly 0: no cut.
    EXPECT_EQ (computeAutoSubTarget ({ 0, 0, 0, 0, 0 }), 0.0f);
}

TEST (InterBandTargets, AutomaticSubNeverCutsMoreThan9dB)
{
    juce::Random random (7);

    for (int trial = 0; trial < 10000; ++trial)
    {
        std::array<float, numBands> powers {};
        for (auto& power : powers)
            power = random.nextFloat() < 0.3f ? 0.0f : powerForLevel (-120.0f * random.nextFloat());

        const float target = computeAutoSubTarget (powers);
        ASSERT_GE (target, -9.0f);
        ASSERT_LE (target, 0.0f);
    }
}

TEST (InterBandTargets, MaskCutsTheLouderBandAndLiftsTheOneAbove)
{
    struct Case
    {
        std::array<float, numBands> levels;
        std::array<float, numBands> targets;
    };

    // Levels are given directly in dB per band, not as powers.
    const std::vector<Case> cases {
        { { 0, -40, -120, -120, -120 }, { -2.0f, 1.5f, 0, 0, 0 } },       // caps
        { { 0, -80, -120, -120, -120 }, { 0, 0, 0, 0, 0 } },              // upper band below -70 dB
        { { 0, -70, -120, -120, -120 }, { -2.0f, 1.5f, 0, 0, 0 } },       // -70 dB itself counts
        { { 0, -20, -40, -60, -65 }, { -0.75f, -0.25f, -0.25f, 0.5f, 0 } },
        { { 0, -20, -50, -120, -120 }, { -0.75f, -1.5f, 1.5f, 0, 0 } },   // the lift is set, then cut
        { { -10, -20, -30, -40, -50 }, { 0, 0, 0, 0, 0 } },
    };

    for (const auto& c : cases)
    {
        const auto targets = computeMaskTargets (c.levels);
        for (size_t band = 0; band < numBands; ++band)
            EXPECT_NEAR (targets[band], c.targets[band], 1.0e-6f) << "band " << band;
    }
}

TEST (InterBandTargets, UpwardBoostsQuietPassagesUpTo12dBTimesTheAmount)
{
    // −72 dB gives nothing while −71.9 dB gives the full 12 dB, so the floor itself is excluded.
    EXPECT_EQ (computeUpwardTarget (-72.0f, 0.0f, 1.0f), 0.0f);
    EXPECT_EQ (computeUpwardTarget (-71.9f, 0.0f, 1.0f), 12.0f);
    EXPECT_FLOAT_EQ (computeUpwardTarget (-20.0f, -10.0f, 1.0f), 2.4f);
    // Halving the amount halves the boost, from 2.4 to 1.2 dB.
    EXPECT_FLOAT_EQ (computeUpwardTarget (-20.0f, -10.0f, 0.5f), 1.2f);
    EXPECT_FLOAT_EQ (computeUpwardTarget (-40.0f, 0.0f, 0.31f), 12.0f * 0.31f);
    // No boost when the first level is above the second, nor, in the next case, for a 6 dB drop.
    EXPECT_EQ (computeUpwardTarget (-10.0f, -20.0f, 1.0f), 0.0f);
    EXPECT_EQ (computeUpwardTarget (-20.0f, -14.0f, 1.0f), 0.0f);
}

TEST (InterBandTargets, CoefficientsAreOnePolesOfTheirTimeConstants)
{
    // Each coefficient is exp(−1/(τ·fs)), the per-sample decay of a one-pole with time constant τ;
    // at 88.2 kHz, 20 ms is 1764 samples.
    const auto c = computeInterBandCoefficients (88200.0f);
    EXPECT_DOUBLE_EQ (c.coefficient20ms, std::exp (-1.0 / (0.02 * 88200.0)));
    EXPECT_DOUBLE_EQ (c.coefficient15ms, std::exp (-1.0 / (0.015 * 88200.0)));
    EXPECT_DOUBLE_EQ (c.coefficient250ms, std::exp (-1.0 / (0.25 * 88200.0)));
    EXPECT_DOUBLE_EQ (c.coefficient120ms, std::exp (-1.0 / (0.12 * 88200.0)));
    EXPECT_DOUBLE_EQ (c.coefficient60ms, std::exp (-1.0 / (0.06 * 88200.0)));
    EXPECT_DOUBLE_EQ (c.coefficient2s, std::exp (-1.0 / (2.0 * 88200.0)));
}

namespace
{
// Drives the inter-band stages with sines of chosen amplitudes in the five bands and reads back
// the gain each band got, sample by sample.
class InterBandStages : public ::testing::Test
{
protected:
    // 50 ms at 88.2 kHz; run processes whole chunks only, so 1.0 s is 20 chunks.
    static constexpr int chunk = 4410;

    void SetUp() override { Access::prepareOutputStages (processor, rate, chunk); }

    // Runs `seconds` of sines; returns the smallest and largest gain in dB each band got.
    std::array<std::pair<float, float>, numBands> run (const OutputSettings& settings, std::array<float, numBands> amplitudes,
                                                      double seconds, const std::array<bool, numBands>& appliedFlags = {})
    {
        std::array<std::pair<float, float>, numBands> range;
        // Sentinels that the first counted sample replaces at both ends.
        range.fill ({ 1000.0f, -1000.0f });
        LofiBandContext lofi;
        lofi.numSamples = chunk;
        lofi.appliedFlags = appliedFlags;
        auto& bands = Access::bandBuffer (processor);
        auto& gains = Access::lofiGainBuffer (processor);

        for (int index = 0; index < (int) (seconds * rate / chunk); ++index)
        {
            for (int band = 0; band < numBands; ++band)
                for (int i = 0; i < chunk; ++i)
                {
                    // Band b carries 200·(b + 1) Hz. Because position is never reset, the phase
                    // stays continuous across chunks and across run calls.
                    const double phase = 2.0 * pi * (200.0 * (band + 1)) * (position + i) / rate;
                    for (int c = 0; c < 2; ++c)
                    {
                        // The second channel is offset by one radian.
                        bands.setSample (2 * band + c, i, amplitudes[(size_t) band] * (float) std::cos (phase + c));
                        // The lofi lanes start at unity, so what is read back is the factor the
                        // pass applied.
                        gains.setSample (2 * band + c, i, 1.0f);
                    }
                }

            // Copied first, because the pass rewrites the band buffer that gains are measured
            // from.
            const auto before = bands;
            Access::processInterBandStages (processor, settings, lofi);
            position += chunk;

            for (int band = 0; band < numBands; ++band)
                for (int i = 0; i < chunk; ++i)
                {
                    const float original = before.getSample (2 * band, i);
                    // Skips samples near zero crossings, where the output/input ratio is
                    // ill-conditioned.
                    if (std::abs (original) < 0.5f * amplitudes[(size_t) band])
                        continue;
                    const float gain = 20.0f * std::log10 (bands.getSample (2 * band, i) / original);
                    auto& [low, high] = range[(size_t) band];
                    low = std::min (low, gain);
                    high = std::max (high, gain);
                    lastGains[(size_t) band] = gain;
                    // The lofi gain is read from the second channel's lane.
                    lastLofiGains[(size_t) band] = 20.0f * std::log10 (gains.getSample (2 * band + 1, i));
                }
        }

        return range;
    }

    // Only these three fields are set; the rest keep their defaults.
    static OutputSettings only (bool autoSub, bool mask, float upward)
    {
        OutputSettings settings;
        settings.autoSub = autoSub;
        settings.mask = mask;
        settings.upward = upward;
        return settings;
    }

    VX1Processor processor;
    long long position = 0;
    std::array<float, numBands> lastGains {}, lastLofiGains {};
};
} // namespace

TEST_F (InterBandStages, AllThreeOffClearEveryStateAndLeaveTheBands)
{
    for (auto& state : Access::interBandStates (processor))
        state = { 0.5f, 0.5f, -3.0f, 1.0f, 2.0f };

    // 0.05 s is a single chunk.
    const auto range = run (only (false, false, 0.0f), { 0.5f, 0.5f, 0.5f, 0.5f, 0.5f }, 0.05);

    for (const auto& state : Access::interBandStates (processor))
        EXPECT_EQ (std::vector<double> ({ state.fastPower, state.slowPower, state.autoSubGain, state.maskGain, state.upwardGain }),
                   std::vector<double> (5, 0.0));
    for (const auto& [low, high] : range)
    {
        // Exactly 0 dB means every measured sample passed through unchanged.
        EXPECT_EQ (low, 0.0f);
        EXPECT_EQ (high, 0.0f);
    }
}

// A lone sub reaches 14 dB above the whole signal less 14 dB at most: a 2.4 dB cut on band 0 and
// 0.35 of that on band 1, well inside the 9 dB cap.
TEST_F (InterBandStages, AutomaticSubPullsALoneSubDownWithinItsCaps)
{
    const auto range = run (only (true, false, 0.0f), { 0.7f, 0.001f, 0.0f, 0.0f, 0.0f }, 1.0);

    EXPECT_GE (range[0].first, -9.0f);
    // −3.15 dB is 0.35 × the 9 dB cap.
    EXPECT_GE (range[1].first, -3.15f);
    EXPECT_NEAR (lastGains[0], -2.4f, 0.05f);
    EXPECT_NEAR (lastGains[1], 0.35f * -2.4f, 0.02f);
}

TEST_F (InterBandStages, MaskSettlesAtItsCapsAndNeverPassesThem)
{
    // An amplitude ratio of 1 to 0.01 puts band 0 40 dB above band 1, so both targets sit at their
    // caps.
    const auto range = run (only (false, true, 0.0f), { 1.0f, 0.01f, 0.0f, 0.0f, 0.0f }, 1.0);

    EXPECT_GE (range[0].first, -2.0f - 1.0e-4f);
    EXPECT_LE (range[1].second, 1.5f + 1.0e-4f);
    EXPECT_NEAR (lastGains[0], -2.0f, 0.01f);
    EXPECT_NEAR (lastGains[1], 1.5f, 0.01f);
}

TEST_F (InterBandStages, UpwardLiftsAFallingBandByAtMost12dBTimesItsAmount)
{
    for (float amount : { 1.0f, 0.31f })
    {
        // Re-prepares the processor so each amount starts from fresh states; position keeps
        // running.
        SetUp();
        // Three loud seconds settle the 2 s level at 0 dB. The following 40 dB drop lowers the
        // fast level quickly while the slow level stays high, so the boost reaches its cap.
        run (only (false, false, amount), { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f }, 3.0);
        const auto range = run (only (false, false, amount), { 0.01f, 0.01f, 0.01f, 0.01f, 0.01f }, 1.0);

        for (size_t band = 0; band < numBands; ++band)
        {
            EXPECT_LE (range[band].second, 12.0f * amount + 1.0e-4f) << "band " << band;
            EXPECT_NEAR (lastGains[band], 12.0f * amount, 0.05f) << "band " << band;
        }
    }
}

TEST_F (InterBandStages, UpwardLeavesABandAtOrBelowMinus72dBAlone)
{
    for (auto& state : Access::interBandStates (processor))
        state = { powerForLevel (-80.0f), powerForLevel (0.0f), 0.0f, 0.0f, 0.0f };

    // An amplitude of 1e-4 is −80 dB; 0.2 s is only four chunks, so the preset 0 dB slow level
    // barely falls.
    const auto range = run (only (false, false, 1.0f), { 1.0e-4f, 1.0e-4f, 1.0e-4f, 1.0e-4f, 1.0e-4f }, 0.2);

    for (const auto& [low, high] : range)
    {
        EXPECT_EQ (low, 0.0f);
        EXPECT_EQ (high, 0.0f);
    }
}

TEST_F (InterBandStages, LofiGainsFollowOnlyTheBandsWhosePassRan)
{
    run (only (false, true, 0.0f), { 1.0f, 0.01f, 0.0f, 0.0f, 0.0f }, 0.5, { true, false, false, false, false });

    // Band 0's pass ran, so its lofi lane follows its mask cut. Band 1 gets its lift in the audio,
    // but its lofi lane stays at 0 dB.
    EXPECT_NEAR (lastLofiGains[0], lastGains[0], 1.0e-4f);
    EXPECT_NEAR (lastGains[1], 1.5f, 0.05f);
    EXPECT_EQ (lastLofiGains[1], 0.0f);
}
