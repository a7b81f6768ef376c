/*
 * Checks MakeUpGainRamp, which steps a make-up gain toward a target one sample at a time at 192
 * kHz. Rises are straight lines lasting the rise time passed with the target. Falls finish within
 * 288 samples (1.5 ms), starting from wherever the ramp stands. A sample-rate change keeps the
 * time a rise has left. A NaN target and restart both lead to zero. The free function
 * makeUpRiseSeconds turns an attack time into the rise time.
 */
#include "processor/MakeUpGainRamp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
constexpr double rate = 192000.0;

// Returns the value after the given number of getNextValue calls. With zero steps it returns the
// current value unchanged. The ramp keeps its state, so successive calls continue where the last
// stopped.
float stepTimes (MakeUpGainRamp& ramp, int steps)
{
    float value = ramp.getCurrentValue();
    for (int i = 0; i < steps; ++i)
        value = ramp.getNextValue();
    return value;
}

// Sets the rate before restart so the ramp starts at zero with a known step length.
MakeUpGainRamp makeRamp()
{
    MakeUpGainRamp ramp;
    ramp.setSampleRate (rate);
    ramp.restart();
    return ramp;
}

TEST (MakeUpGainRamp, RisesInAStraightLineOverTheRiseTime)
{
    auto ramp = makeRamp();
    ramp.setTargetValue (17.5f, 0.1f);

    // A 0.1 s rise at 192 kHz is 19200 steps, so 9600 steps reach half of 17.5.
    EXPECT_NEAR (stepTimes (ramp, 9600), 8.75f, 0.01f);
    // Within the drift of summed single-precision steps.
    EXPECT_NEAR (stepTimes (ramp, 9599), 17.5f - 17.5f / 19200.0f, 0.01f);
    // The 19200th step must land on the target exactly, not merely near it, and later steps must
    // stay there.
    EXPECT_EQ (stepTimes (ramp, 1), 17.5f);
    EXPECT_EQ (stepTimes (ramp, 100), 17.5f);
}

// The band gains let a vanishing gain reduction go with a 1.5 ms one-pole; the make-up it paid for must go no slower.
TEST (MakeUpGainRamp, FallsWithinOneAndAHalfMillisecondsNeverSlowerThanTheGainSmoothing)
{
    auto ramp = makeRamp();
    ramp.setTargetValue (17.5f, 0.1f);
    stepTimes (ramp, 19200);
    ramp.setTargetValue (0.0f, 0.1f);

    // Per-sample coefficient of a one-pole with a 1.5 ms time constant. 288 samples is 1.5 ms at
    // 192 kHz, and each ramp value must sit at or below this decay.
    const double smoothing = std::exp (-1.0 / (0.0015 * rate));
    double reduction = 17.5;
    for (int step = 1; step <= 288; ++step)
    {
        reduction *= smoothing;
        ASSERT_LE (ramp.getNextValue(), reduction + 1.0e-4) << "step " << step;
    }
    // After those 288 samples the fall is complete, landing exactly on zero.
    EXPECT_EQ (ramp.getCurrentValue(), 0.0f);
}

TEST (MakeUpGainRamp, ATargetBelowTheValueUnderWayFallsFromWhereTheRiseStands)
{
    auto ramp = makeRamp();
    ramp.setTargetValue (17.5f, 0.1f);
    stepTimes (ramp, 9600);
    ramp.setTargetValue (2.0f, 0.1f);

    // After 9600 rise steps the ramp is at 8.75. The fall to 2 also takes 288 steps, so halfway
    // (144 steps) it is at the midpoint 5.375.
    EXPECT_NEAR (stepTimes (ramp, 144), 0.5f * (8.75f + 2.0f), 1.0e-3f);
    EXPECT_EQ (stepTimes (ramp, 144), 2.0f);
}

TEST (MakeUpGainRamp, ARateChangeKeepsTheTimeARampHasLeft)
{
    auto ramp = makeRamp();
    ramp.setTargetValue (10.0f, 0.1f);
    stepTimes (ramp, 9600);
    // Halfway through a 0.1 s rise at 5.0, the rate becomes 768 kHz. The remaining 0.05 s is now
    // 38400 steps, so 19200 of them add 2.5.
    ramp.setSampleRate (4.0 * rate);

    EXPECT_NEAR (stepTimes (ramp, 19200), 7.5f, 1.0e-3f);
    EXPECT_NEAR (stepTimes (ramp, 19199), 10.0f - 2.5f / 19200.0f, 0.01f);
    EXPECT_EQ (stepTimes (ramp, 1), 10.0f);
}

TEST (MakeUpGainRamp, NanTargetMeansNoMakeUpAndRestartGoesBackToZero)
{
    auto ramp = makeRamp();
    ramp.setTargetValue (6.0f, 0.1f);
    stepTimes (ramp, 19200);
    ramp.setTargetValue (std::numeric_limits<float>::quiet_NaN(), 0.1f);
    // A NaN target is treated as a zero target, falling to exactly 0 within 288 steps.
    EXPECT_EQ (stepTimes (ramp, 288), 0.0f);

    ramp.setTargetValue (6.0f, 0.1f);
    stepTimes (ramp, 50);
    // Restart mid-rise clears both the target and the current value.
    ramp.restart();
    EXPECT_EQ (ramp.getTargetValue(), 0.0f);
    EXPECT_EQ (stepTimes (ramp, 1), 0.0f);
}

TEST (MakeUpGainRamp, RiseTimeIsATenthOfASecondOrThreeAttacks)
{
    const struct
    {
        float attackMilliseconds;
        float seconds;
    } cases[] = { { 0.1f, 0.1f }, { 15.0f, 0.1f }, { 50.0f, 0.15f }, { 100.0f, 0.3f },
                  { std::numeric_limits<float>::quiet_NaN(), 0.1f }, { std::numeric_limits<float>::infinity(), 0.3f } };

    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (makeUpRiseSeconds (c.attackMilliseconds), c.seconds) << c.attackMilliseconds << " ms";
}
} // namespace
