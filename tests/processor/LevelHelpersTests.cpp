/*
 * Checks the level and filter helpers against values worked out by hand or in higher precision:
 * the state-variable filter design with its clamped design frequency, the soft-knee gain curve,
 * and the decibel conversions at silence and NaN. Each test calls one helper directly and shares
 * no state.
 */
#include "processor/Levels.h"
#include "processor/StateVariableFilter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
struct SvfCase
{
    double rate, frequency, q;
    // The frequency the helper is expected to design for. For example, 30000 Hz at 48 kHz is
    // capped to 0.45 x 48000 = 21600 Hz, and -3 Hz is raised to 10 Hz.
    double designFrequency; // after the 10 Hz floor and the 0.45 x rate ceiling
};

class SvfCoefficientsTest : public ::testing::TestWithParam<SvfCase>
{
};

TEST_P (SvfCoefficientsTest, FollowTheTrapezoidalDesign)
{
    const auto c = GetParam();
    // Built in long double from the clamped frequency and rounded to float only at the end, so
    // EXPECT_FLOAT_EQ's few-ulp tolerance covers the helper's own rounding.
    const long double g = std::tan (3.14159265358979323846264338327950288L * c.designFrequency / c.rate);
    const float a1 = (float) (1.0L / ((1.0L / c.q + g) * g + 1.0L));
    const float a2 = (float) (a1 * g);
    const float a3 = (float) (a2 * g);

    SvfCoefficients coefficients;
    computeSvfCoefficients (coefficients, c.rate, c.frequency, c.q);

    EXPECT_FLOAT_EQ (coefficients.k, (float) (1.0 / c.q));
    EXPECT_FLOAT_EQ (coefficients.a1, a1);
    EXPECT_FLOAT_EQ (coefficients.a2, a2);
    EXPECT_FLOAT_EQ (coefficients.a3, a3);
}

INSTANTIATE_TEST_SUITE_P (LevelHelpers, SvfCoefficientsTest,
                          ::testing::Values (SvfCase { 96000.0, 1000.0, 0.7071, 1000.0 },
                                             SvfCase { 176400.0, 160.0, 0.9, 160.0 },
                                             SvfCase { 48000.0, 5.0, 0.5, 10.0 },
                                             SvfCase { 705600.0, -3.0, 1.0, 10.0 },
                                             SvfCase { 48000.0, 30000.0, 0.7071, 21600.0 },
                                             SvfCase { 88200.0, 40000.0, 1.05, 39690.0 }));

TEST (LevelHelpers, SvfAtAQuarterOfTheRateHasGOne)
{
    // tan(pi / 4) = 1, so a1 = 1 / ((1 + 1) x 1 + 1) and a2 = a3 = a1.
    SvfCoefficients coefficients;
    computeSvfCoefficients (coefficients, 48000.0, 12000.0, 1.0);

    EXPECT_EQ (coefficients.k, 1.0f);
    EXPECT_FLOAT_EQ (coefficients.a1, 1.0f / 3.0f);
    EXPECT_FLOAT_EQ (coefficients.a2, 1.0f / 3.0f);
    EXPECT_FLOAT_EQ (coefficients.a3, 1.0f / 3.0f);
}

TEST (LevelHelpers, SvfClampsGiveTheSameDesignAsTheLimits)
{
    // Exact equality shows that a request past either limit is designed bit for bit as the limit
    // itself: 2 Hz as 10 Hz, and 23 kHz as 21600 Hz.
    SvfCoefficients below, floor, above, ceiling;
    computeSvfCoefficients (below, 48000.0, 2.0, 0.7071);
    computeSvfCoefficients (floor, 48000.0, 10.0, 0.7071);
    computeSvfCoefficients (above, 48000.0, 23000.0, 0.7071);
    computeSvfCoefficients (ceiling, 48000.0, 21600.0, 0.7071);

    EXPECT_EQ (below.a1, floor.a1);
    EXPECT_EQ (below.a3, floor.a3);
    EXPECT_EQ (above.a1, ceiling.a1);
    EXPECT_EQ (above.a3, ceiling.a3);
}

TEST (LevelHelpers, SoftKneeGainOutsideAndInsideTheKnee)
{
    struct Case
    {
        float over, slope, knee, expected;
    };

    // Within the knee the gain is (over + knee/2)^2 x slope / (2 x knee). It meets 0 at -knee/2
    // and over x slope at +knee/2, so the curve has no step. With a knee of 0, the gain is 0 at or
    // below zero and over x slope above it.
    const Case cases[] = {
        { 0.0f, -0.5f, 12.0f, -0.75f },    // (0 + 6)^2 x -0.5 / 24
        { 6.0f, -0.875f, 12.0f, -5.25f },  // upper edge: 12^2 x -0.875 / 24, equal to the straight line
        { -6.0f, -0.875f, 12.0f, 0.0f },   // lower edge
        { -3.0f, -0.875f, 12.0f, -0.328125f }, // 3^2 x -0.875 / 24
        { 10.0f, -0.875f, 12.0f, -8.75f }, // above the knee: over x slope
        { -10.0f, -0.875f, 12.0f, 0.0f },  // below the knee
        { 3.0f, -0.5f, 0.0f, -1.5f },      // hard knee
        { 0.0f, -0.5f, 0.0f, 0.0f },
        { -3.0f, -0.5f, 0.0f, 0.0f },
    };

    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (computeSoftKneeGain (c.over, c.slope, c.knee), c.expected) << "over " << c.over << " knee " << c.knee;
}

TEST (LevelHelpers, DecibelsToGainFlooredMutesAtTheBottom)
{
    // The mute threshold lies between -59.9 dB, which already gives 0, and -59.8 dB, which still
    // gives 10^(-59.8/20). NaN also gives 0 rather than NaN.
    EXPECT_EQ (decibelsToGainFloored (-59.9f), 0.0f);
    EXPECT_EQ (decibelsToGainFloored (-60.0f), 0.0f);
    EXPECT_EQ (decibelsToGainFloored (-100.5f), 0.0f);
    EXPECT_EQ (decibelsToGainFloored (std::nanf ("")), 0.0f);
    EXPECT_FLOAT_EQ (decibelsToGainFloored (0.0f), 1.0f);
    EXPECT_FLOAT_EQ (decibelsToGainFloored (-6.0f), 0.50118723f);
    EXPECT_FLOAT_EQ (decibelsToGainFloored (-59.8f), 0.0010232930f);
    EXPECT_FLOAT_EQ (decibelsToGainFloored (12.0f), 3.9810717f);
}

TEST (LevelHelpers, PowerToDecibelsKeepsSilenceFinite)
{
    // Zero power gives -120 dB instead of minus infinity, and 0.5 gives 10 x log10 (0.5).
    EXPECT_FLOAT_EQ (powerToDecibels (0.0f), -120.0f);
    EXPECT_FLOAT_EQ (powerToDecibels (1.0f), 0.0f);
    EXPECT_FLOAT_EQ (powerToDecibels (0.5f), -3.0103f);
}
} // namespace
