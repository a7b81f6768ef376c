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
        EXPECT_EQ (counter.getCount(), 1u);
    }
    {
        ScopedAllocationCounter counter;
        juce::HeapBlock<float> block (64);
        EXPECT_NE (block.get(), nullptr);
        EXPECT_EQ (counter.getCount(), 1u);
    }
    {
        juce::AudioBuffer<float> buffer (2, 64);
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
    for (int channel = 0; channel < 4; ++channel)
        fillWithNoise (input, channel, 70 + channel, 0.5f);

    juce::AudioBuffer<float> buffer (4, 512);
    juce::MidiBuffer midi;

    for (int block = 0; block < 50; ++block)
    {
        for (int channel = 0; channel < 4; ++channel)
            buffer.copyFrom (channel, 0, input, channel, 0, 512);

        ScopedAllocationCounter counter;
        processor.processBlock (buffer, midi);
        ASSERT_EQ (counter.getCount(), 0u) << "block " << block;
    }
}

INSTANTIATE_TEST_SUITE_P (AudioThread, SteadyProcessingTest, ::testing::Values (0, 1, 2));
} // namespace
