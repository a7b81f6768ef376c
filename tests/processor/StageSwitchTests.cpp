/*
 * Drives a StageSwitch one sample at a time. reset prepares it for a rate, and prepareChunk(on,
 * settle) is called once per chunk; its result tells whether the stage must start from rest.
 * Between chunks, blend mixes two signals by the current share and endSample advances the share.
 * Tested here: going on from rest waits out the settle count and then ramps 1/1000 per sample;
 * going off ramps down before the stage stops; and a ramp turned around midway reverses from where
 * it stands.
 */
#include "processor/StageSwitch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// At 100 kHz a 10 ms crossover is exactly 1000 samples, so each step is exactly 1/1000.
constexpr double rate = 100000.0;
// 10 ms at 100 kHz.
constexpr int crossoverSteps = 1000;

// The share of the stage's signal that the output plays at each of `count` samples.
std::vector<double> shares (StageSwitch& stageSwitch, int count)
{
    std::vector<double> played;

    for (int i = 0; i < count; ++i)
    {
        // With 0 as the first signal and 1 as the second, the blend returns the second signal's
        // weight itself.
        played.push_back (stageSwitch.blend (0.0, 1.0));
        stageSwitch.endSample();
    }

    return played;
}

// A switch that is reset, off and at rest, with a settle count of 0 so nothing is pending.
StageSwitch settledOff()
{
    StageSwitch stageSwitch;
    stageSwitch.reset (rate);
    stageSwitch.prepareChunk (false, 0);
    return stageSwitch;
}
} // namespace

TEST (StageSwitch, AfterAResetTakesTheSwitchAtOnceFromRest)
{
    for (const bool on : { false, true })
    {
        StageSwitch stageSwitch;
        stageSwitch.reset (rate);

        // Right after a reset, the settle count of 500 is ignored and the share starts at 0 or 1
        // at once.
        EXPECT_EQ (stageSwitch.prepareChunk (on, 500), on);
        EXPECT_EQ (stageSwitch.isRunning(), on);
        EXPECT_EQ (shares (stageSwitch, 1)[0], on ? 1.0 : 0.0);
    }
}

TEST (StageSwitch, SwitchedOnSettlesUnheardThenCrossesOverIn10Milliseconds)
{
    auto stageSwitch = settledOff();
    EXPECT_FALSE (stageSwitch.isRunning());

    EXPECT_TRUE (stageSwitch.prepareChunk (true, 300));
    EXPECT_TRUE (stageSwitch.isRunning());
    const auto played = shares (stageSwitch, 300 + crossoverSteps + 10);

    // Samples 0 through 300 are silent, 301 samples in all; the ramp then reaches 1 at sample
    // 1300.
    for (int i = 0; i <= 300; ++i)
        ASSERT_EQ (played[(size_t) i], 0.0) << i;
    for (int step = 1; step <= crossoverSteps; ++step)
        ASSERT_NEAR (played[(size_t) (300 + step)], (double) step / crossoverSteps, 1.0e-12) << step;
    EXPECT_EQ (played.back(), 1.0);

    // A chunk that leaves it on changes nothing.
    EXPECT_FALSE (stageSwitch.prepareChunk (true, 300));
    EXPECT_EQ (shares (stageSwitch, 1)[0], 1.0);
}

TEST (StageSwitch, SwitchedOffCrossesBackThenStopsRunning)
{
    StageSwitch stageSwitch;
    stageSwitch.reset (rate);
    stageSwitch.prepareChunk (true, 0);

    // Going off needs no start from rest, but the stage keeps running through the ramp 1.0, 0.999,
    // …, 0.0, and it stops only at the next chunk.
    EXPECT_FALSE (stageSwitch.prepareChunk (false, 0));
    EXPECT_TRUE (stageSwitch.isRunning());
    const auto played = shares (stageSwitch, crossoverSteps + 1);

    for (int step = 0; step <= crossoverSteps; ++step)
        ASSERT_NEAR (played[(size_t) step], 1.0 - (double) step / crossoverSteps, 1.0e-12) << step;

    EXPECT_FALSE (stageSwitch.prepareChunk (false, 0));
    EXPECT_FALSE (stageSwitch.isRunning());
}

// Halfway through a crossover the switch turns it around: the share goes back from where it stands, one step a sample,
// and a stage still running is taken up as it is, not started from rest.
TEST (StageSwitch, ACrossoverTurnedAroundHalfwayGoesBackFromWhereItStands)
{
    // When turnedOff is true the switch starts off and goes on: the shares are 0 … 0.499, then
    // turned back off they run 0.5 … 0.0. When it is false they run 1.0 … 0.501, then 0.5 … 1.0.
    // The turnaround returns false because the stage is still running.
    for (const bool turnedOff : { true, false })
    {
        SCOPED_TRACE (turnedOff);
        StageSwitch stageSwitch;
        stageSwitch.reset (rate);
        stageSwitch.prepareChunk (! turnedOff, 0);
        EXPECT_EQ (stageSwitch.prepareChunk (turnedOff, 0), turnedOff);
        const auto firstHalf = shares (stageSwitch, crossoverSteps / 2);

        EXPECT_FALSE (stageSwitch.prepareChunk (! turnedOff, 0));
        const auto secondHalf = shares (stageSwitch, crossoverSteps / 2 + 1);

        EXPECT_NEAR (firstHalf.back(), turnedOff ? 499.0 / crossoverSteps : 501.0 / crossoverSteps, 1.0e-12);
        EXPECT_NEAR (secondHalf.front(), 0.5, 1.0e-12);
        EXPECT_NEAR (secondHalf.back(), turnedOff ? 0.0 : 1.0, 1.0e-12);

        for (size_t i = 1; i < secondHalf.size(); ++i)
            ASSERT_NEAR (std::abs (secondHalf[i] - secondHalf[i - 1]), 1.0 / crossoverSteps, 1.0e-12) << i;
    }
}

TEST (StageSwitch, SwitchedOffWhileSettlingStopsAndStartsFromRestWhenBackOn)
{
    auto stageSwitch = settledOff();
    // The stage runs while settling, but its share is still 0.
    EXPECT_TRUE (stageSwitch.prepareChunk (true, 800));
    shares (stageSwitch, 400);

    // Turned off halfway through the settle, before it was ever heard: there is no ramp down, and
    // the stage stops at once.
    EXPECT_FALSE (stageSwitch.prepareChunk (false, 800));
    EXPECT_FALSE (stageSwitch.isRunning());

    EXPECT_TRUE (stageSwitch.prepareChunk (true, 800));
    const auto played = shares (stageSwitch, 801);
    // The full settle of 800 samples starts over; the 400 already waited do not carry over.
    EXPECT_EQ (played[800], 0.0);
}
