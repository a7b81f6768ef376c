#include "HostedPlayer.h"
#include "support/StageSwitches.h"

#include <algorithm>
#include <memory>

// The host only changes how values reach the processor, whose tests run the whole table; here runs the loudest case
// before it was mended: all three output stages back on after "output" fell while they were off.
TEST (Vst3StageSwitch, StagesBackOnNeitherLiftNorStepAboveTheTwins)
{
    using namespace stage_switches;
    ASSERT_NE (HostedPlayer().plugin, nullptr);

    const auto cases = makeSwitchCases();
    const auto loudest = std::find_if (cases.begin(), cases.end(), [] (const SwitchCase& c) { return c.name == "AllThreeBackOnAfterOutputFell"; });
    ASSERT_NE (loudest, cases.end());

    const auto verdict = judgeSwitch ([] { return std::make_unique<HostedPlayer>(); }, *loudest);
    EXPECT_LE (verdict.liftDecibels, allowedLiftDecibels);
    EXPECT_LE (verdict.stepRatio, allowedStepRatio);
}
