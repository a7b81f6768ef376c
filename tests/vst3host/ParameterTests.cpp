/*
 * Checks that the host sees VX.1's parameters at the indices of the table below, each with its
 * name and hashed ID, followed by the wrapper's bypass parameter. The first test pins the hash
 * itself to hand-worked values.
 */
#include "HostedPlugin.h"

#include <array>

namespace
{
struct ExpectedParameter
{
    const char* id;
    const char* name;
};

// Listed in host index order: the test compares entry i with hosted parameter i.
constexpr std::array<ExpectedParameter, 28> expectedParameters { {
    { "comp", "Comp" },
    { "input", "In" },
    { "output", "Out" },
    { "release", "Release" },
    { "attack", "Attack" },
    { "scfreq", "Sidechain Freq" },
    { "dynamic", "Dynamic" },
    { "scamount", "Sidechain" },
    { "xo1", "Crossover 1" },
    { "xo2", "Crossover 2" },
    { "xo3", "Crossover 3" },
    { "xo4", "Crossover 4" },
    { "lofimode", "Lofi Mode" },
    { "lofiamt", "Lofi" },
    { "dither", "Dither" },
    { "autogain", "Gain Auto" },
    { "aphase", "Analog Phase" },
    { "afreq", "Phase Freq" },
    { "ashift", "Phase Shift" },
    { "lowcut", "Low Cut" },
    { "mix", "Mix" },
    { "stereo", "Stereo" },
    { "oversample", "Oversample" },
    { "upward", "Upward" },
    { "autosub", "Automatic Sub" },
    { "loud", "Loud" },
    { "mask", "Mask" },
    { "knee", "Knee" },
} };
} // namespace

TEST (Vst3ParameterId, HashMatchesHandComputedValues)
{
    // "comp": ((99 × 31 + 111) × 31 + 109) × 31 + 112; "output" overflows into bit 31, which is cleared.
    EXPECT_EQ (vst3ParameterId ("comp"), 3059471u);
    EXPECT_EQ (vst3ParameterId ("output"), 0xC4111901u & 0x7FFFFFFFu);
}

TEST_F (HostedPluginTest, HostSeesTheParametersInOrderThenTheWrapperBypass)
{
    const auto& parameters = plugin->getParameters();
    // One more than the table, for the bypass parameter the JUCE wrapper adds at the end.
    ASSERT_EQ (parameters.size(), (int) expectedParameters.size() + 1);

    for (size_t index = 0; index < expectedParameters.size(); ++index)
    {
        const auto& expected = expectedParameters[index];
        SCOPED_TRACE (expected.id);
        const auto* hosted = plugin->getHostedParameter ((int) index);
        ASSERT_NE (hosted, nullptr);

        // 128 is the longest name requested, which is more than any name here needs.
        EXPECT_EQ (hosted->getName (128), expected.name);
        EXPECT_EQ (hosted->getParameterID(), juce::String (vst3ParameterId (expected.id)));
    }

    const auto bypassIndex = (int) expectedParameters.size();
    const auto* bypass = plugin->getHostedParameter (bypassIndex);
    EXPECT_EQ (bypass->getName (128), "Bypass");
    EXPECT_EQ (bypass->getParameterID(), juce::String (0x62797073u)); // 'byps'
    // The instance's bypass parameter must be the very object at the end of its list, not just an
    // equal one.
    EXPECT_EQ (plugin->getBypassParameter(), parameters[bypassIndex]);
}
