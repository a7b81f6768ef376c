/*
 * Checks what is carried across a change of stereo mode. mergeCompressorStates joins two channels'
 * compressor records field by field. carryBandStatesIntoNewStereoMode gives both channels one
 * record, either channel 0's or the merged one depending on the previous mode.
 * carrySplitStatesIntoNewStereoMode turns crossover filter states kept on left/right into those
 * kept on mid/side, and back. The split test runs the same random signal through both layouts and
 * requires the carried states to continue like the reference.
 */
#include "processor/SplitStage.h"
#include "processor/StereoModeChange.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

namespace
{
// Every field is derived from base, so records built from different bases differ in every field,
// and a swapped or dropped field shows up.
BandCompressorState makeRecord (float base)
{
    return { base, 2.0f * base, -30.0f + base, -40.0f + base, -1.0f - base, -2.0f - base, -3.0f - base, -4.0f - base, -5.0f - base };
}

// Exact comparison, since merging only picks between values and never computes new ones.
void expectRecord (const BandCompressorState& actual, const BandCompressorState& expected)
{
    EXPECT_EQ (actual.fastPower, expected.fastPower);
    EXPECT_EQ (actual.slowPower, expected.slowPower);
    EXPECT_EQ (actual.attackLevel, expected.attackLevel);
    EXPECT_EQ (actual.releaseLevel, expected.releaseLevel);
    EXPECT_EQ (actual.attackGain, expected.attackGain);
    EXPECT_EQ (actual.releaseGain, expected.releaseGain);
    EXPECT_EQ (actual.defaultAttackGain, expected.defaultAttackGain);
    EXPECT_EQ (actual.defaultReleaseGain, expected.defaultReleaseGain);
    EXPECT_EQ (actual.smoothedGain, expected.smoothedGain);
}

TEST (StereoModeChange, MergedRecordHasTheLouderLevelsAndTheDeeperGains)
{
    BandCompressorState quiet { 0.01f, 0.04f, -25.0f, -20.0f, -2.0f, -6.0f, -1.0f, -7.0f, -3.0f };
    BandCompressorState loud { 0.09f, 0.02f, -12.0f, -22.0f, -8.0f, -4.0f, -5.0f, -0.5f, -6.5f };
    // The first four fields (powers and levels) take the larger value, for example max(-25, -12) =
    // -12. The last five (gains) take the more negative one, for example min(-7, -0.5) = -7.
    const BandCompressorState expected { 0.09f, 0.04f, -12.0f, -20.0f, -8.0f, -6.0f, -5.0f, -7.0f, -6.5f };

    expectRecord (mergeCompressorStates (quiet, loud), expected);
    // The merge must not depend on the order of its arguments.
    expectRecord (mergeCompressorStates (loud, quiet), expected);
}

TEST (StereoModeChange, BothChannelsGoOnFromWhatDroveTheirGain)
{
    const struct
    {
        StereoMode previous;
        bool merged;
    } cases[] = { { StereoMode::Stereo, false }, { StereoMode::Dual, true }, { StereoMode::MidSide, true } };

    for (const auto& c : cases)
    {
        BandCompressorStates states;
        // Channel 0 is built from base band and channel 1 from base 10 + band, so the two never
        // match.
        for (int band = 0; band < numBands; ++band)
            states[(size_t) band] = { makeRecord ((float) band), makeRecord (10.0f + (float) band) };
        const auto before = states;

        carryBandStatesIntoNewStereoMode (states, c.previous);

        for (size_t band = 0; band < states.size(); ++band)
        {
            const auto expected = c.merged ? mergeCompressorStates (before[band][0], before[band][1]) : before[band][0];
            expectRecord (states[band][0], expected);
            expectRecord (states[band][1], expected);
        }
    }
}

// The split running on left and right, its states carried into M/S, goes on exactly as a split that ran on
// mid and side all along, and back.
TEST (StereoModeChange, CarriedSplitStatesContinueAsIfTheSplitHadRunInTheNewModeAllAlong)
{
    constexpr double rate = 192000.0;
    CrossoverCoefficients crossovers;
    const double frequencies[] { 50.0, 300.0, 2500.0, 14000.0 };
    for (size_t i = 0; i < crossovers.size(); ++i)
        computeCrossoverCoefficients (crossovers[i], rate, frequencies[i]);

    // Two pairs of split states fed the same signal, one pair as left/right and one as mid/side,
    // with mid = (l+r)/2 and side = (l-r)/2.
    std::array<BandSplitStates, 2> leftRight {}, midSide {};
    // The fixed seed makes the run repeatable.
    juce::Random random (7);
    std::array<float, 2> left {}, right {};

    const auto run = [&] (std::array<BandSplitStates, 2>& states, float x0, float x1)
    {
        std::array<BandSamples, 2> bands;
        splitIntoBands (states[0], crossovers, x0, bands[0]);
        splitIntoBands (states[1], crossovers, x1, bands[1]);
        return bands;
    };

    // 3000 samples take both pairs of states far from rest before anything is carried.
    for (int i = 0; i < 3000; ++i)
    {
        // Right is scaled by 0.3, so left and right differ and both mid and side are non-zero.
        const float l = random.nextFloat() - 0.5f, r = 0.3f * (random.nextFloat() - 0.5f);
        run (leftRight, l, r);
        run (midSide, 0.5f * (l + r), 0.5f * (l - r));
    }

    const auto expectSameContinuation = [&] (auto& carried, auto& reference, bool inMidSide)
    {
        for (int i = 0; i < 500; ++i)
        {
            const float l = random.nextFloat() - 0.5f, r = random.nextFloat() - 0.5f;
            const float x0 = inMidSide ? 0.5f * (l + r) : l, x1 = inMidSide ? 0.5f * (l - r) : r;
            const auto expected = run (reference, x0, x1), actual = run (carried, x0, x1);
            for (size_t channel = 0; channel < 2; ++channel)
                for (size_t band = 0; band < numBands; ++band)
                    ASSERT_NEAR (actual[channel][band], expected[channel][band], 1.0e-5f) << "sample " << i;
        }
    };

    // Copies, so that leftRight and midSide stay as they were for the later checks.
    auto intoMidSide = leftRight, midSideReference = midSide;
    carrySplitStatesIntoNewStereoMode (intoMidSide, StereoMode::Dual, StereoMode::MidSide);
    expectSameContinuation (intoMidSide, midSideReference, true);

    auto outOfMidSide = midSide, leftRightReference = leftRight;
    carrySplitStatesIntoNewStereoMode (outOfMidSide, StereoMode::MidSide, StereoMode::Stereo);
    expectSameContinuation (outOfMidSide, leftRightReference, false);

    auto unchanged = leftRight;
    // Dual and Stereo both run on left/right, so the states must come through unchanged.
    carrySplitStatesIntoNewStereoMode (unchanged, StereoMode::Dual, StereoMode::Stereo);
    expectSameContinuation (unchanged, leftRight, false);
}
} // namespace
