#include "HostedPlugin.h"

#include <array>
#include <cstdint>

namespace
{
// JUCE's host identifies a VST3 class by folding the four 32-bit words of its class ID as h = 31 h + word;
// the JUCE wrapper builds the component's class ID from two fixed words, the maker code and the plug-in code.
int componentClassHash (std::uint32_t makerCode, std::uint32_t pluginCode)
{
    const std::array<std::uint32_t, 4> classId { 0xABCDEF01u, 0x9182FAEBu, makerCode, pluginCode };
    std::uint32_t hash = 0;

    for (const auto word : classId)
        hash = 31u * hash + word;

    return static_cast<int> (hash);
}

constexpr std::uint32_t fourCharCode (const char (&code)[5])
{
    return (std::uint32_t (std::uint8_t (code[0])) << 24) | (std::uint32_t (std::uint8_t (code[1])) << 16)
         | (std::uint32_t (std::uint8_t (code[2])) << 8) | std::uint32_t (std::uint8_t (code[3]));
}
} // namespace

TEST (HostedDescription, BundleHoldsOneDynamicsEffectNamedVx1)
{
    const auto types = findBuiltPluginTypes();
    ASSERT_EQ (types.size(), 1);
    const auto& description = *types.getFirst();

    EXPECT_EQ (description.pluginFormatName, "VST3");
    EXPECT_EQ (description.name, "VX.1");
    EXPECT_EQ (description.manufacturerName, VX1_MAKER_NAME);
    EXPECT_EQ (description.version, "1.1.0");
    EXPECT_EQ (description.category, "Fx|Dynamics");
    EXPECT_FALSE (description.isInstrument);
    EXPECT_EQ (description.uniqueId, componentClassHash (fourCharCode ("OrVe"), fourCharCode ("Vx01")));
}

TEST_F (HostedPluginTest, InstanceReportsItsNameAndNoMidi)
{
    EXPECT_EQ (plugin->getName(), "VX.1");
    EXPECT_FALSE (plugin->acceptsMidi());
    EXPECT_FALSE (plugin->producesMidi());
}
