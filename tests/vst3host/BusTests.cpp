/*
 * Checks the hosted instance's buses through JUCE's bus API: first the default layout, then a
 * table of candidate layouts given to both the query and the setter. makeLayout builds each case
 * as two input buses (main, then side chain) and one output bus. The same instance carries its
 * layout from one case to the next.
 */
#include "HostedPlugin.h"

#include <vector>

namespace
{
struct LayoutCase
{
    const char* label;
    juce::AudioChannelSet mainInput, sidechain, mainOutput;
    bool accepted;
};

// Bus order follows the plug-in's: input 0 is the main input and input 1 is the side chain.
juce::AudioProcessor::BusesLayout makeLayout (const LayoutCase& layoutCase)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (layoutCase.mainInput);
    layout.inputBuses.add (layoutCase.sidechain);
    layout.outputBuses.add (layoutCase.mainOutput);
    return layout;
}
} // namespace

TEST_F (HostedPluginTest, DefaultsAreThreeEnabledStereoBuses)
{
    ASSERT_EQ (plugin->getBusCount (true), 2);
    ASSERT_EQ (plugin->getBusCount (false), 1);

    const std::vector<std::pair<juce::AudioProcessor::Bus*, const char*>> buses {
        { plugin->getBus (true, 0), "Input" },
        { plugin->getBus (true, 1), "Sidechain" },
        { plugin->getBus (false, 0), "Output" },
    };

    for (const auto& [bus, name] : buses)
    {
        SCOPED_TRACE (name);
        EXPECT_EQ (bus->getName(), name);
        EXPECT_EQ (bus->getCurrentLayout(), juce::AudioChannelSet::stereo());
        EXPECT_TRUE (bus->isEnabled());
    }
}

TEST_F (HostedPluginTest, HostAppliesOnlyTheSupportedLayouts)
{
    const auto mono = juce::AudioChannelSet::mono();
    const auto stereo = juce::AudioChannelSet::stereo();
    const auto disabled = juce::AudioChannelSet::disabled();

    // By this table, the plug-in accepts a mono or stereo main bus whose input and output match,
    // and a side chain that is mono, stereo or disabled. The last row puts the default back.
    const std::vector<LayoutCase> cases {
        { "mono main", mono, stereo, mono, true },
        { "mono main, mono side chain", mono, mono, mono, true },
        { "stereo main, mono side chain", stereo, mono, stereo, true },
        { "stereo main, side chain disabled", stereo, disabled, stereo, true },
        { "mono in, stereo out", mono, stereo, stereo, false },
        { "stereo in, mono out", stereo, stereo, mono, false },
        { "5.1 main", juce::AudioChannelSet::create5point1(), stereo, juce::AudioChannelSet::create5point1(), false },
        { "three-channel side chain", stereo, juce::AudioChannelSet::createLCR(), stereo, false },
        { "stereo main", stereo, stereo, stereo, true },
    };

    for (const auto& layoutCase : cases)
    {
        SCOPED_TRACE (layoutCase.label);
        const auto layout = makeLayout (layoutCase);
        // Read on each pass, because an earlier accepted case has already changed the layout.
        const auto before = plugin->getBusesLayout();

        EXPECT_EQ (plugin->checkBusesLayoutSupported (layout), layoutCase.accepted);
        EXPECT_EQ (plugin->setBusesLayout (layout), layoutCase.accepted);
        EXPECT_TRUE (plugin->getBusesLayout() == (layoutCase.accepted ? layout : before));
    }
}
