#include "processor/InterBandReleases.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
constexpr double rate = 100000.0;
// 10 ms at 100 kHz.
constexpr int releaseSteps = 1000;

// Ten band channels of ones, so that each sample reads back the factor the releases applied.
class InterBandRelease : public ::testing::Test
{
protected:
    void SetUp() override
    {
        releases.setRate (rate);
        releases.reset();

        states[0].autoSubGain = -9.0;
        states[0].maskGain = -2.0;
        states[1].maskGain = 1.5;
        states[2].upwardGain = 3.0;
        states[3].fastPower = 0.25;

        releases.prepareChunk ({ true, true, 1.0f }, states);
    }

    // Band gains in dB of `count` samples.
    std::vector<std::array<double, numBands>> process (int count)
    {
        std::vector<float> ones ((size_t) (numBandLanes * count), 1.0f);
        std::array<float*, numBandLanes> bands {};
        for (int lane = 0; lane < numBandLanes; ++lane)
            bands[(size_t) lane] = ones.data() + lane * count;

        releases.process (states, bands, {}, count);

        std::vector<std::array<double, numBands>> gains ((size_t) count);
        for (int i = 0; i < count; ++i)
            for (int band = 0; band < numBands; ++band)
            {
                EXPECT_EQ (bands[(size_t) (2 * band)][i], bands[(size_t) (2 * band + 1)][i]);
                gains[(size_t) i][(size_t) band] = 20.0 * std::log10 ((double) bands[(size_t) (2 * band)][i]);
            }
        return gains;
    }

    InterBandReleases releases;
    std::array<InterBandState, numBands> states {};
};
} // namespace

// Every stage's gain goes back to 0 dB along a straight line in dB, a step a sample for 10 ms; then the stages' gain
// states are cleared, and the measurements are left alone.
TEST_F (InterBandRelease, StagesSwitchedOffGoBackTo0dBAlongAStraightLineIn10Milliseconds)
{
    releases.prepareChunk ({ false, false, 0.0f }, states);
    EXPECT_TRUE (releases.isReleasing());

    const auto gains = process (releaseSteps + 100);
    const std::array<double, numBands> start { -9.0 - 2.0, 0.35 * -9.0 + 1.5, 3.0, 0.0, 0.0 };

    for (int i = 0; i < releaseSteps + 100; ++i)
        for (size_t band = 0; band < numBands; ++band)
            ASSERT_NEAR (gains[(size_t) i][band], start[band] * std::max (releaseSteps - 1 - i, 0) / releaseSteps, 1.0e-5)
                << "sample " << i << ", band " << band;

    EXPECT_FALSE (releases.isReleasing());
    for (const auto& state : states)
    {
        EXPECT_EQ (state.autoSubGain, 0.0);
        EXPECT_EQ (state.maskGain, 0.0);
        EXPECT_EQ (state.upwardGain, 0.0);
    }
    EXPECT_EQ (states[3].fastPower, 0.25);
}

// Back on halfway, a stage goes on from where its line stands; the others release on.
TEST_F (InterBandRelease, AStageBackOnHalfwayGoesOnFromWhereItsLineStands)
{
    releases.prepareChunk ({ false, false, 0.0f }, states);
    process (releaseSteps / 2);

    releases.prepareChunk ({ false, true, 0.0f }, states);
    EXPECT_DOUBLE_EQ (states[0].maskGain, -1.0);
    EXPECT_DOUBLE_EQ (states[1].maskGain, 0.75);

    const auto gains = process (releaseSteps);
    EXPECT_NEAR (gains[0][0], -9.0 * 499.0 / releaseSteps, 1.0e-5);
    EXPECT_NEAR (gains.back()[0], 0.0, 1.0e-6);
    EXPECT_NEAR (gains.back()[2], 0.0, 1.0e-6);
    EXPECT_DOUBLE_EQ (states[0].maskGain, -1.0);
}

// A factor switch during a release keeps how far along it is: the line goes on at the new rate from where it stood.
TEST_F (InterBandRelease, ANewRateKeepsHowFarAlongTheReleaseIs)
{
    releases.prepareChunk ({ false, true, 1.0f }, states);
    const double before = process (releaseSteps / 4).back()[0];

    releases.setRate (2.0 * rate);
    const auto after = process (2 * releaseSteps);

    EXPECT_NEAR (before, -9.0 * 0.75, 1.0e-5);
    EXPECT_NEAR (after[0][0] - before, 9.0 / (2.0 * releaseSteps), 1.0e-5);
    EXPECT_NEAR (after[1498][0], -9.0 / (2.0 * releaseSteps), 1.0e-5);
    EXPECT_EQ (after[1499][0], 0.0);
}
