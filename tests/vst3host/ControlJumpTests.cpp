#include "HostedPlayer.h"
#include "support/ControlJumps.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace control_jumps;

// The host only changes how values, bypass and resets reach the processor, whose tests run the whole table; here
// runs one jump of each kind, the loudest of each before they were mended.
std::vector<Jump> makeHostedJumps()
{
    const std::string names[] = { "Shift90To180At80HzAt44100Hz16X", "Shift90To180At80HzAt48000Hz4X",
                                  "Shift90To180At80HzAt192000Hz2X", "Freq1000To20HzAt360At44100Hz16X",
                                  "Freq1000To20HzAt360At44100Hz2X", "InputDownOutputUp", "InputUpOutputDown",
                                  "InputUpFromTheFloor", "GainsAndMixMovedLeavingBypass", "GainsAndMixMovedBackLeavingBypass",
                                  "GainsAndMixMovedAfterReset", "GainsAndMixMovedBackAfterReset" };
    auto jumps = makeJumps();
    jumps.erase (std::remove_if (jumps.begin(), jumps.end(),
                                 [&names] (const Jump& jump) { return std::find (std::begin (names), std::end (names), jump.name) == std::end (names); }),
                 jumps.end());
    return jumps;
}

class Vst3ControlJump : public ::testing::TestWithParam<Jump>
{
};
} // namespace

TEST_P (Vst3ControlJump, PeaksAtMostADecibelAboveTheLouderTwin)
{
    ASSERT_NE (HostedPlayer().plugin, nullptr);
    EXPECT_LE (liftOverLouderTwin ([] { return std::make_unique<HostedPlayer>(); }, GetParam()), allowedLiftDecibels);
}

INSTANTIATE_TEST_SUITE_P (Vst3, Vst3ControlJump, ::testing::ValuesIn (makeHostedJumps()),
                          [] (const ::testing::TestParamInfo<Jump>& info) { return info.param.name; });
