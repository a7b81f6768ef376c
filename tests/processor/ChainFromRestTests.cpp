#include "processor/VX1Processor.h"
#include "support/AllocationCounter.h"
#include "support/ParameterValues.h"
#include "support/SignalFill.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;

// Every stage with a memory switched on, so that any state left over shows; nothing random (no dither, no
// hiss) and no make-up gain ramp, so that two processors from rest agree to the bit.
void setEveryRecursionOn (juce::AudioProcessorValueTreeState& parameters, float oversampleChoice)
{
    for (const auto& [id, value] : { std::pair<const char*, float> { "lofimode", 2.0f }, { "lofiamt", 80.0f },
                                     { "autogain", 0.0f }, { "upward", 60.0f }, { "autosub", 1.0f }, { "mask", 1.0f },
                                     { "loud", 1.0f }, { "aphase", 1.0f }, { "afreq", 20.0f }, { "ashift", 2.0f },
                                     { "lowcut", 1.0f }, { "oversample", oversampleChoice } })
        setParameterValue (parameters, id, value);
}

void play (VX1Processor& processor, juce::AudioBuffer<float>& audio, bool bypassed = false)
{
    juce::MidiBuffer midi;

    for (int start = 0; start < audio.getNumSamples(); start += blockSize)
    {
        juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), audio.getNumChannels(), start,
                                        std::min (blockSize, audio.getNumSamples() - start));
        if (bypassed)
            processor.processBlockBypassed (block, midi);
        else
            processor.processBlock (block, midi);
    }
}

juce::AudioBuffer<float> makeNoise (int numSamples, juce::int64 seed, float level)
{
    juce::AudioBuffer<float> noise (4, numSamples);
    for (int channel = 0; channel < 4; ++channel)
        fillWithNoise (noise, channel, seed + channel, level);
    return noise;
}

struct Interruption
{
    const char* name;
    float oversampleChoice;
    // Comes between the old audio and the new; returns the allocations it made.
    std::function<size_t (VX1Processor&)> interrupt;
};

void PrintTo (const Interruption& interruption, std::ostream* stream)
{
    *stream << interruption.name;
}

size_t resetProcessor (VX1Processor& processor)
{
    ScopedAllocationCounter counter;
    processor.reset();
    return counter.getCount();
}

std::function<size_t (VX1Processor&)> bypassFor (int numSamples, float level)
{
    return [numSamples, level] (VX1Processor& processor)
    {
        auto audio = makeNoise (numSamples, 90, level);
        play (processor, audio, true);
        return size_t { 0 };
    };
}

class ChainFromRest : public ::testing::TestWithParam<Interruption>
{
};
} // namespace

// Loud audio through every recursion of the chain, then a reset or bypassed blocks: from then on the output is
// what a freshly prepared processor makes of the same input, to the bit; silence gives silence, not the tail of
// the old audio. Neither the reset nor the first processed block after bypass allocates.
TEST_P (ChainFromRest, InterruptedProcessorMatchesAFreshOne)
{
    const auto& interruption = GetParam();
    VX1Processor used, fresh;
    for (auto* processor : { &used, &fresh })
    {
        setEveryRecursionOn (processor->parameters, interruption.oversampleChoice);
        processor->prepareToPlay (rate, blockSize);
    }

    auto loud = makeNoise (24000, 10, 0.5f);
    play (used, loud);
    EXPECT_EQ (interruption.interrupt (used), 0u);

    // A stretch of silence, then new audio.
    auto afterInterruption = makeNoise (9600, 50, 0.5f);
    for (int channel = 0; channel < 4; ++channel)
        afterInterruption.clear (channel, 0, 4800);
    auto expected = afterInterruption;

    juce::MidiBuffer midi;
    juce::AudioBuffer<float> firstBlock (afterInterruption.getArrayOfWritePointers(), 4, 0, blockSize);
    {
        ScopedAllocationCounter counter;
        used.processBlock (firstBlock, midi);
        EXPECT_EQ (counter.getCount(), 0u);
    }
    juce::AudioBuffer<float> rest (afterInterruption.getArrayOfWritePointers(), 4, blockSize,
                                   afterInterruption.getNumSamples() - blockSize);
    play (used, rest);
    play (fresh, expected);

    for (int channel = 0; channel < 2; ++channel)
    {
        EXPECT_EQ (afterInterruption.getMagnitude (channel, 0, 4800), 0.0f) << "old audio in channel " << channel;

        for (int i = 0; i < afterInterruption.getNumSamples(); ++i)
            ASSERT_EQ (afterInterruption.getSample (channel, i), expected.getSample (channel, i)) << "channel " << channel << " sample " << i;
    }
}

INSTANTIATE_TEST_SUITE_P (Interruptions, ChainFromRest,
                          ::testing::Values (Interruption { "Reset4X", 1.0f, resetProcessor },
                                             Interruption { "Reset16X", 2.0f, resetProcessor },
                                             Interruption { "BypassedSilence2X", 0.0f, bypassFor (24000, 0.0f) },
                                             Interruption { "BypassedNoise4X", 1.0f, bypassFor (2048, 0.5f) }),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// A host may reset a processor it has not prepared yet; nothing happens and nothing is allocated.
TEST (ChainFromRest, ResetBeforePrepareIsHarmless)
{
    VX1Processor processor;
    EXPECT_EQ (resetProcessor (processor), 0u);
    EXPECT_EQ (processor.getLatencySamples(), 0);
}
