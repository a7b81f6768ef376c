/*
 * Runs VX1Processor through each case's script of processed and bypassed blocks, setting the
 * oversample parameter again before any block that asks for it. Only bypassed blocks are checked:
 * main channels must equal the run's input delayed by expectedLatency, side-chain channels must
 * pass unchanged, and processBlockBypassed must allocate nothing. The input for the whole run is
 * built once, and each block copies its slice, so an expected sample can reach back across block
 * boundaries into earlier processed or bypassed blocks.
 */
#include "processor/VX1Processor.h"
#include "support/AllocationCounter.h"
#include "support/ParameterValues.h"
#include "support/SignalFill.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Passed to prepareToPlay as the block size.
constexpr int blockSize = 512;

struct Block
{
    int numSamples;
    bool bypassed;
    // The "oversample" choice set just before the block, or -1 to leave it.
    float oversampleChoice = -1.0f;
};

struct BypassCase
{
    const char* name;
    juce::AudioChannelSet mainBus;
    // The oversample value set before prepareToPlay; expectedLatency maps 0 to 4 samples and 1 or
    // 2 to 6.
    float oversampleChoice;
    std::vector<Block> blocks;
};

// Lets gtest print a failing case by its name.
void PrintTo (const BypassCase& bypassCase, std::ostream* stream)
{
    *stream << bypassCase.name;
}

// The main oversampler's latency, as a host measures it: 4 samples at 2X, 6 at 4X and 16X.
int expectedLatency (float oversampleChoice)
{
    // The 0.5 threshold separates choice 0 from choices 1 and 2.
    return oversampleChoice < 0.5f ? 4 : 6;
}

// Input bus 0 is the main bus and input bus 1 is a stereo side chain, while only the main bus goes
// out, so buffers carry main channels first and then two side-chain channels.
juce::AudioProcessor::BusesLayout makeLayout (const juce::AudioChannelSet& main)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (main);
    layout.inputBuses.add (juce::AudioChannelSet::stereo());
    layout.outputBuses.add (main);
    return layout;
}

class Bypass : public ::testing::TestWithParam<BypassCase>
{
};
} // namespace

// Processed and bypassed blocks of every size in turn, the factor changed while bypassed in some cases: every
// bypassed sample is the input from exactly the reported latency earlier, across block boundaries and the step
// into bypass; the side chain passes untouched, and a bypassed block allocates nothing.
TEST_P (Bypass, OutputIsTheInputDelayedByTheReportedLatency)
{
    const auto& bypassCase = GetParam();
    VX1Processor processor;
    ASSERT_TRUE (processor.setBusesLayout (makeLayout (bypassCase.mainBus)));
    setParameterValue (processor.parameters, "oversample", bypassCase.oversampleChoice);
    processor.prepareToPlay (48000.0, blockSize);

    const int mainChannels = bypassCase.mainBus.size();
    // A mono case has 3 channels: channel 0 is main, and channels 1 and 2 are the side chain.
    const int totalChannels = mainChannels + 2;
    int length = 0;
    for (const auto& block : bypassCase.blocks)
        length += block.numSamples;

    juce::AudioBuffer<float> input (totalChannels, length);
    for (int channel = 0; channel < totalChannels; ++channel)
        fillWithNoise (input, channel, 30 + channel, 0.5f);

    juce::MidiBuffer midi;
    // Tracks the factor in force, so latency is expected to change after a block switches it.
    float choice = bypassCase.oversampleChoice;

    // The increment reads the finished block's size before index advances. In Stereo2X the starts
    // are 0, 300, 303, 304 and 504.
    for (int start = 0, index = 0; index < (int) bypassCase.blocks.size(); start += bypassCase.blocks[(size_t) index++].numSamples)
    {
        const auto& block = bypassCase.blocks[(size_t) index];
        // The -1 default leaves the parameter alone, and any value of zero or more is set before
        // this block runs.
        if (block.oversampleChoice >= 0.0f)
        {
            choice = block.oversampleChoice;
            setParameterValue (processor.parameters, "oversample", choice);
        }

        juce::AudioBuffer<float> buffer (totalChannels, block.numSamples);
        for (int channel = 0; channel < totalChannels; ++channel)
            buffer.copyFrom (channel, 0, input, channel, start, block.numSamples);

        if (! block.bypassed)
        {
            processor.processBlock (buffer, midi);
            continue;
        }

        {
            // Scoped so that only the bypass call is counted.
            ScopedAllocationCounter counter;
            processor.processBlockBypassed (buffer, midi);
            EXPECT_EQ (counter.getCount(), 0u) << "block " << index;
        }

        const int latency = expectedLatency (choice);
        // ASSERT, because the sample checks below index by this latency.
        ASSERT_EQ (processor.getLatencySamples(), latency) << "block " << index;

        for (int channel = 0; channel < totalChannels; ++channel)
        {
            for (int i = 0; i < block.numSamples; ++i)
            {
                // In Stereo2X, block 1 starts at 300 with latency 4, so its sample 0 must equal
                // input sample 296, which came from the processed block before it.
                const int source = channel < mainChannels ? start + i - latency : start + i;
                // Sources before the run must be silence. In BypassedFromTheStart, at 4X with
                // latency 6, all three samples of the first block expect 0.
                const float expected = source >= 0 ? input.getSample (channel, source) : 0.0f;
                // Exact equality: bypass must be a pure delay, with no arithmetic on the samples.
                ASSERT_EQ (buffer.getSample (channel, i), expected) << "block " << index << " channel " << channel << " sample " << i;
            }
        }
    }
}

// Blocks of 1 to 7 samples are shorter than the latency, so the delayed input spans several
// blocks. Two cases change the factor while bypassed.
INSTANTIATE_TEST_SUITE_P (
    FactorsAndLayouts, Bypass,
    ::testing::Values (
        BypassCase { "Stereo2X", juce::AudioChannelSet::stereo(), 0.0f, { { 300, false }, { 3, true }, { 1, true }, { 200, true }, { 512, true } } },
        BypassCase { "Mono4X", juce::AudioChannelSet::mono(), 1.0f, { { 512, false }, { 2, false }, { 512, true }, { 5, true }, { 700, true } } },
        BypassCase { "Stereo16X", juce::AudioChannelSet::stereo(), 2.0f, { { 100, false }, { 512, true }, { 4, true } } },
        BypassCase { "BypassedFromTheStart", juce::AudioChannelSet::stereo(), 1.0f, { { 3, true }, { 512, true } } },
        BypassCase { "Stereo2XThen16XWhileBypassed", juce::AudioChannelSet::stereo(), 0.0f,
                     { { 512, false }, { 100, true }, { 512, true, 2.0f }, { 3, true }, { 512, true } } },
        BypassCase { "Mono16XThen2XWhileBypassed", juce::AudioChannelSet::mono(), 2.0f,
                     { { 512, false }, { 512, true }, { 1, true, 0.0f }, { 512, true } } },
        BypassCase { "OutOfBypassAndBackIn", juce::AudioChannelSet::stereo(), 1.0f,
                     { { 512, true }, { 7, false }, { 2, true }, { 512, false }, { 512, true } } }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });
