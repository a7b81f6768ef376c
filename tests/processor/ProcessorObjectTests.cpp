#include "processor/VX1Processor.h"

#include <gtest/gtest.h>

TEST (ProcessorObject, NewProcessorReportsItsFixedAnswers)
{
    VX1Processor processor;

    EXPECT_EQ (processor.getName(), "VX.1");
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_TRUE (processor.getProgramName (0).isEmpty());
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (processor.getLatencySamples(), 0);
    EXPECT_EQ (processor.routingMask.load(), 0x3C7FFFu);
    EXPECT_EQ (processor.moduleOrder.load(), 0x43102u);
}
