/*
 * Runs liftOverLouderTwin for each jump from makeJumps, building each ProcessorPlayer through the
 * factory, and requires the result to stay at or below allowedLiftDecibels.
 */
#include "support/ControlJumps.h"
#include "support/ProcessorPlayer.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using namespace control_jumps;

class ControlJump : public ::testing::TestWithParam<Jump>
{
};
} // namespace

TEST_P (ControlJump, PeaksAtMostADecibelAboveTheLouderTwin)
{
    EXPECT_LE (liftOverLouderTwin ([] { return std::make_unique<ProcessorPlayer>(); }, GetParam()), allowedLiftDecibels);
}

INSTANTIATE_TEST_SUITE_P (Processor, ControlJump, ::testing::ValuesIn (makeJumps()),
                          [] (const ::testing::TestParamInfo<Jump>& info) { return info.param.name; });
