/*
 * Uses DecibelGainRamp in four steps: setCurrentAndTargetValue, reset (steps) for the length,
 * setTargetValue to start a ramp, and getNextValue to step. The tests check a straight path in dB,
 * exact landing on the target, opposite ramps whose product moves one way between its ends, and
 * reset.
 */
#include "processor/DecibelGainRamp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
// 0.03 s at 48 kHz, 16X.
constexpr int rampSteps = 23040;

double decibels (double gain)
{
    return 20.0 * std::log10 (gain);
}

DecibelGainRamp makeRamp (float gain)
{
    DecibelGainRamp ramp;
    ramp.setCurrentAndTargetValue (gain);
    ramp.reset (rampSteps);
    return ramp;
}

struct RampCase
{
    double fromDecibels, toDecibels;
};

class DecibelGainRampLine : public ::testing::TestWithParam<RampCase>
{
};
} // namespace

// Silence (-120 dB here) stands at -120 dB on the way and is exact at the end.
TEST_P (DecibelGainRampLine, StepsAlongAStraightLineInDecibelsAndLandsOnItsTarget)
{
    const auto [from, to] = GetParam();
    // A level of -120 dB or lower becomes a gain of exactly 0.
    const auto gainOf = [] (double d) { return d <= -120.0 ? 0.0f : (float) std::pow (10.0, d / 20.0); };
    auto ramp = makeRamp (gainOf (from));
    ramp.setTargetValue (gainOf (to));

    for (int step = 1; step < rampSteps; ++step)
    {
        // For 12 to -40 dB, step 11520 (halfway) expects -14 dB.
        const double expected = from + (to - from) * step / rampSteps;
        ASSERT_NEAR (decibels (ramp.getNextValue()), expected, 1.0e-4) << "step " << step;
    }

    // Checked twice, so the ramp must also stay on its target after ending.
    EXPECT_EQ (ramp.getNextValue(), gainOf (to));
    EXPECT_EQ (ramp.getNextValue(), gainOf (to));
}

INSTANTIATE_TEST_SUITE_P (DecibelGainRamp, DecibelGainRampLine,
                          ::testing::Values (RampCase { 12.0, -40.0 }, RampCase { -42.0, 0.0 }, RampCase { -120.0, 4.2 },
                                             RampCase { 6.0, -120.0 }));

// An input gain falling while the output gain rises, or the other way round: their product never leaves the straight
// line between its old and new values.
TEST (DecibelGainRamp, TwoRampsInOppositeDirectionsKeepTheirProductBetweenItsEnds)
{
    struct Jump
    {
        float inputFrom, inputTo, outputFrom, outputTo;
    };

    for (const auto& [inputFrom, inputTo, outputFrom, outputTo] :
         { Jump { 3.98f, 0.01f, 0.01f, 3.98f }, Jump { 0.0f, 1.62f, 1.0f, 0.0079f }, Jump { 1.62f, 0.0f, 0.0079f, 1.0f } })
    {
        auto input = makeRamp (inputFrom);
        auto output = makeRamp (outputFrom);
        input.setTargetValue (inputTo);
        output.setTargetValue (outputTo);
        // In the first jump, both ends are 3.98 x 0.01 = 0.0398, so the product must stay flat
        // within 1e-6.
        const double first = (double) inputFrom * outputFrom, last = (double) inputTo * outputTo;
        double previous = first;

        for (int step = 1; step <= rampSteps; ++step)
        {
            const double product = (double) input.getNextValue() * output.getNextValue();
            ASSERT_LE (product, std::max (first, last) * (1.0 + 1.0e-6)) << "step " << step;
            ASSERT_GE (product, std::min (first, last) * (1.0 - 1.0e-6)) << "step " << step;
            // Each step may move the product only toward last, up to a rounding allowance.
            ASSERT_GE ((product - previous) * (last - first), -1.0e-9 * std::max (first, last)) << "step " << step;
            previous = product;
        }
    }
}

TEST (DecibelGainRamp, ResetJumpsToTheTargetAndSetsTheNextRampsLength)
{
    auto ramp = makeRamp (1.0f);
    ramp.setTargetValue (0.5f);
    ramp.getNextValue();
    // A reset mid-ramp jumps straight to 0.5 and makes the next ramp 4 steps long.
    ramp.reset (4);
    EXPECT_EQ (ramp.getNextValue(), 0.5f);

    ramp.setTargetValue (2.0f);
    // Going from 0.5 to 2 in 4 steps splits the factor 4 evenly in dB: 0.5 x 4^0.25 = 0.7071, then
    // 1, then 1.414.
    for (const double expected : { 0.5 * std::pow (4.0, 0.25), 0.5 * std::sqrt (4.0), 0.5 * std::pow (4.0, 0.75) })
        EXPECT_FLOAT_EQ (ramp.getNextValue(), (float) expected);
    EXPECT_EQ (ramp.getNextValue(), 2.0f);
}
