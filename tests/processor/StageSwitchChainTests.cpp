/*
 * Runs every case from makeSwitchCases through judgeSwitch, giving it a factory for new
 * ProcessorPlayer instances. Each case must stay within allowedLiftDecibels and allowedStepRatio.
 */
#include "support/ProcessorPlayer.h"
#include "support/StageSwitches.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using namespace stage_switches;

class StageSwitchInChain : public ::testing::TestWithParam<SwitchCase>
{
};
} // namespace

TEST_P (StageSwitchInChain, NeitherLiftsNorStepsAboveTheTwins)
{
    const auto verdict = judgeSwitch ([] { return std::make_unique<ProcessorPlayer>(); }, GetParam());
    EXPECT_LE (verdict.liftDecibels, allowedLiftDecibels);
    EXPECT_LE (verdict.stepRatio, allowedStepRatio);
}

INSTANTIATE_TEST_SUITE_P (Processor, StageSwitchInChain, ::testing::ValuesIn (makeSwitchCases()),
                          [] (const ::testing::TestParamInfo<SwitchCase>& info) { return info.param.name; });
