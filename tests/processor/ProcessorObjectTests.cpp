#include "processor/VX1Processor.h"

#include <gtest/gtest.h>

TEST (ProcessorObject, NewProcessorReportsItsFixedAnswers)
{
    VX1Processor processor;

    EXPECT_EQ (processor.getName(), "VX.1");
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_TRUE (processor.getProgramName (0).isEmpty());
    // Not 0: the lo-fi return rings on. The TAPE response's 16384 samples at 44.1 kHz, and 0.1 s for the filters
    // after it; how much of that the output really needs is measured in the tail tests.
    EXPECT_DOUBLE_EQ (processor.getTailLengthSeconds(), 16384.0 / 44100.0 + 0.1);
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (processor.getLatencySamples(), 0);
    EXPECT_EQ (processor.routingMask.load(), 0x3C7FFFu);
    EXPECT_EQ (processor.moduleOrder.load(), 0x43102u);
}
