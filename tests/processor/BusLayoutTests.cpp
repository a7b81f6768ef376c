/*
 * Checks the processor's bus setup. A new instance has Input, Sidechain and Output buses, all
 * stereo and enabled by default. isBusesLayoutSupported accepts only matching mono or stereo main
 * buses with a disabled, mono or stereo side chain. Parameter values and the routing mask belong
 * to each instance rather than being shared.
 */
#include "processor/VX1Processor.h"

#include <gtest/gtest.h>

namespace
{
using Set = juce::AudioChannelSet;

// Sets go on buses in list order, so the first input is the main bus and the second is the side
// chain.
juce::AudioProcessor::BusesLayout makeLayout (std::vector<Set> inputs, std::vector<Set> outputs)
{
    juce::AudioProcessor::BusesLayout layout;
    for (auto& set : inputs)
        layout.inputBuses.add (set);
    for (auto& set : outputs)
        layout.outputBuses.add (set);
    return layout;
}
} // namespace

TEST (Buses, NewProcessorHasThreeEnabledStereoBuses)
{
    VX1Processor processor;
    ASSERT_EQ (processor.getBusCount (true), 2);
    ASSERT_EQ (processor.getBusCount (false), 1);

    const struct
    {
        bool isInput;
        int index;
        const char* name;
    } buses[] { { true, 0, "Input" }, { true, 1, "Sidechain" }, { false, 0, "Output" } };

    for (const auto& bus : buses)
    {
        auto* actual = processor.getBus (bus.isInput, bus.index);
        ASSERT_NE (actual, nullptr);
        EXPECT_EQ (actual->getName(), bus.name);
        EXPECT_EQ (actual->getCurrentLayout(), Set::stereo());
        EXPECT_TRUE (actual->isEnabledByDefault());
    }
}

// A mono main bus with a stereo side chain is accepted, so the side chain is judged apart from the
// main width. A fifth input set on a third bus is still accepted, so only the first two input
// buses are examined.
TEST (Buses, AcceptsOnlyMatchingMonoOrStereoMainBusesAndAMonoOrStereoSideChain)
{
    const struct
    {
        const char* description;
        juce::AudioProcessor::BusesLayout layout;
        bool accepted;
    } cases[] {
        { "mono in, mono out", makeLayout ({ Set::mono() }, { Set::mono() }), true },
        { "stereo in, stereo out", makeLayout ({ Set::stereo() }, { Set::stereo() }), true },
        { "mono in, stereo out", makeLayout ({ Set::mono() }, { Set::stereo() }), false },
        { "5.1 main bus", makeLayout ({ Set::create5point1() }, { Set::create5point1() }), false },
        { "no output bus", makeLayout ({ Set::stereo() }, {}), false },
        { "stereo with disabled side chain", makeLayout ({ Set::stereo(), Set::disabled() }, { Set::stereo() }), true },
        { "stereo with mono side chain", makeLayout ({ Set::stereo(), Set::mono() }, { Set::stereo() }), true },
        { "stereo with stereo side chain", makeLayout ({ Set::stereo(), Set::stereo() }, { Set::stereo() }), true },
        { "stereo with three-channel side chain", makeLayout ({ Set::stereo(), Set::createLCR() }, { Set::stereo() }), false },
        { "mono with stereo side chain", makeLayout ({ Set::mono(), Set::stereo() }, { Set::mono() }), true },
        { "a third input bus is not examined", makeLayout ({ Set::stereo(), Set::stereo(), Set::create5point1() }, { Set::stereo() }), true },
    };

    VX1Processor processor;

    for (const auto& c : cases)
        EXPECT_EQ (processor.isBusesLayoutSupported (c.layout), c.accepted) << c.description;
}

TEST (ProcessorObject, TwoProcessorsAreIndependent)
{
    VX1Processor first, second;
    // Normalised 1.0 maps to the top of the comp range, 100.
    first.parameters.getParameter ("comp")->setValueNotifyingHost (1.0f);
    first.routingMask = 0;

    EXPECT_FLOAT_EQ (first.parameterPointers.comp->load(), 100.0f);
    // The second instance keeps the default 29 and the default routing mask after the first one
    // has changed both.
    EXPECT_FLOAT_EQ (second.parameterPointers.comp->load(), 29.0f);
    EXPECT_EQ (second.routingMask.load(), defaultRoutingMask);
}
