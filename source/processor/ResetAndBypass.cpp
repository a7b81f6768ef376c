#include "processor/VX1Processor.h"

void VX1Processor::reset()
{
    clearChainState();
}
