/*
 * Checks that VX1Processor::processBlock makes no heap allocation once prepared, using a scoped
 * counter that tallies allocations made while it exists. The counter is first checked against
 * three known allocations. Processing is then run at each oversampling choice, while switching
 * choices mid-stream, and after repeated prepares with different rates and block sizes. Each
 * counter is created only after its test has built and filled the buffers, so setup allocations
 * are not counted. Buffers have four channels: the main pair followed by the side chain.
 */
#include "processor/VX1Processor.h"
#include "support/AllocationCounter.h"
#include "support/ParameterValues.h"
#include "support/SignalFill.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
TEST (AllocationCounter, SeesOperatorNewAndTheFrameworksMallocBackedBuffers)
{
    {
        ScopedAllocationCounter counter;
        auto value = std::make_unique<int> (1);
        // One make_unique is one operator new call, counted once.
        EXPECT_EQ (counter.getCount(), 1u);
    }
    {
        ScopedAllocationCounter counter;
        // HeapBlock allocates with malloc rather than new, so this checks that the counter also
        // sees malloc-backed memory.
        juce::HeapBlock<float> block (64);
        EXPECT_NE (block.get(), nullptr);
        EXPECT_EQ (counter.getCount(), 1u);
    }
    {
        juce::AudioBuffer<float> buffer (2, 64);
        // Created after the buffer, so only the growth inside setSize is counted, as a single
        // allocation.
        ScopedAllocationCounter counter;
        buffer.setSize (2, 4096);
        EXPECT_EQ (counter.getCount(), 1u);
    }
}

class SteadyProcessingTest : public ::testing::TestWithParam<int>
{
};

TEST_P (SteadyProcessingTest, ProcessBlockAllocatesNothing)
{
    VX1Processor processor;
    setParameterValue (processor.parameters, "oversample", (float) GetParam());
    processor.prepareToPlay (48000.0, 512);

    juce::AudioBuffer<float> input (4, 512);
    // Filled once with a different seed per channel and copied in before each block, because
    // processBlock overwrites its buffer in place.
    for (int channel = 0; channel < 4; ++channel)
        fillWithNoise (input, channel, 70 + channel, 0.5f);

    juce::AudioBuffer<float> buffer (4, 512);
    juce::MidiBuffer midi;

    // Fifty blocks, so an allocation in any block after the first is caught too. ASSERT stops at
    // the first block that allocates.
    for (int block = 0; block < 50; ++block)
    {
        for (int channel = 0; channel < 4; ++channel)
            buffer.copyFrom (channel, 0, input, channel, 0, 512);

        // Created after the copy, so only processBlock is counted.
        ScopedAllocationCounter counter;
        processor.processBlock (buffer, midi);
        ASSERT_EQ (counter.getCount(), 0u) << "block " << block;
    }
}

// Runs once for each oversampling choice: 0, 1 and 2.
INSTANTIATE_TEST_SUITE_P (AudioThread, SteadyProcessingTest, ::testing::Values (0, 1, 2));

class FactorSwitchTest : public ::testing::TestWithParam<int>
{
};

// Prepared at one factor, switched to every other one and back while playing, the largest first seen here.
TEST_P (FactorSwitchTest, SwitchingTheFactorWhilePlayingAllocatesNothing)
{
    VX1Processor processor;
    setParameterValue (processor.parameters, "oversample", (float) GetParam());
    processor.prepareToPlay (48000.0, 512);

    juce::AudioBuffer<float> buffer (4, 512);
    juce::MidiBuffer midi;
    int block = 0;

    // Starts at the prepared choice, jumps to 2, walks through 0 and 1, goes back to 2 and ends
    // where it started, with two blocks at each choice.
    for (const int choice : { GetParam(), 2, 0, 1, 2, GetParam() })
    {
        setParameterValue (processor.parameters, "oversample", (float) choice);

        for (int repeat = 0; repeat < 2; ++repeat, ++block)
        {
            for (int channel = 0; channel < 4; ++channel)
                fillWithNoise (buffer, channel, 10 * block + channel, 0.5f);

            // Created after setParameterValue and the fill, so only processBlock is counted.
            // EXPECT lets every later block still run after a failure.
            ScopedAllocationCounter counter;
            processor.processBlock (buffer, midi);
            EXPECT_EQ (counter.getCount(), 0u) << "block " << repeat << " at oversampling choice " << choice;
        }
    }
}

INSTANTIATE_TEST_SUITE_P (AudioThread, FactorSwitchTest, ::testing::Values (0, 1, 2));

struct Prepare
{
    double rate;
    int blockSize;
};

struct PrepareSequence
{
    float oversampleChoice;
    std::vector<Prepare> prepares;
};

class PrepareSequenceTest : public ::testing::TestWithParam<PrepareSequence>
{
};

// Hosts prepare again with any rate and block size; after the last prepare nothing is left to allocate, for
// blocks of the prepared size, smaller ones and larger ones.
TEST_P (PrepareSequenceTest, LeavesProcessBlockNothingToAllocate)
{
    const auto& sequence = GetParam();
    VX1Processor processor;
    setParameterValue (processor.parameters, "oversample", sequence.oversampleChoice);
    juce::MidiBuffer midi;

    // Builds its own buffer of numSamples before the counter starts, then returns how many
    // allocations processBlock made.
    const auto play = [&] (int numSamples, juce::int64 seed)
    {
        juce::AudioBuffer<float> buffer (4, numSamples);
        for (int channel = 0; channel < 4; ++channel)
            fillWithNoise (buffer, channel, seed + channel, 0.5f);

        ScopedAllocationCounter counter;
        processor.processBlock (buffer, midi);
        return counter.getCount();
    };

    for (const auto& prepare : sequence.prepares)
    {
        processor.prepareToPlay (prepare.rate, prepare.blockSize);
        // One block is played right after each prepare, and its allocation count is not checked.
        play (prepare.blockSize, 1);
    }

    const int prepared = sequence.prepares.back().blockSize;
    // For a last prepare of 2048 this plays blocks of 2048, 683, 4101 and 2048 samples. For a last
    // prepare of 300 it plays 300, 101, 605 and 300.
    for (const int blockSize : { prepared, prepared / 3 + 1, 2 * prepared + 5, prepared })
        for (int block = 0; block < 6; ++block)
            ASSERT_EQ (play (blockSize, 10 * block), 0u) << blockSize << "-sample block " << block;
}

// Each sequence moves across rates and block sizes in both directions. The last goes through a
// one-sample block before settling on 300.
INSTANTIATE_TEST_SUITE_P (AudioThread, PrepareSequenceTest,
                          ::testing::Values (PrepareSequence { 1.0f, { { 192000.0, 32 }, { 22050.0, 4096 } } },
                                             PrepareSequence { 2.0f, { { 96000.0, 64 }, { 44100.0, 2048 } } },
                                             PrepareSequence { 0.0f, { { 44100.0, 8192 }, { 48000.0, 1 }, { 48000.0, 300 } } }));
} // namespace
