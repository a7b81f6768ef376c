#include "processor/VX1Processor.h"

void VX1Processor::designImpulseResponses (double)
{
}

void VX1Processor::loadImpulseResponses (int, int)
{
}
