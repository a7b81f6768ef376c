#pragma once

#include "support/AllocationCounter.h"
#include "support/ControlJumps.h"
#include "support/ProcessorTestAccess.h"

#include <gtest/gtest.h>

// The processor as a host drives it, its parameters written as raw values (so "afreq" may stand beyond its range, as
// the chain still has to take it), every block checked for allocations.
struct ProcessorPlayer
{
    void set (const control_jumps::Settings& settings)
    {
        for (const auto& [id, value] : settings)
            VX1ProcessorTestAccess::setParameter (processor, id, value);
    }

    void prepare (double rate, int blockSize) { processor.prepareToPlay (rate, blockSize); }

    void process (juce::AudioBuffer<float>& block)
    {
        ScopedAllocationCounter counter;
        processor.processBlock (block, midi);
        EXPECT_EQ (counter.getCount(), 0u);
    }

    void processBypassed (juce::AudioBuffer<float>& block)
    {
        ScopedAllocationCounter counter;
        processor.processBlockBypassed (block, midi);
        EXPECT_EQ (counter.getCount(), 0u);
    }

    void reset() { processor.reset(); }

    VX1Processor processor;
    juce::MidiBuffer midi;
};
