#include "processor/VX1Processor.h"

LofiSettings VX1Processor::prepareLofiChunk()
{
    return {};
}

void VX1Processor::processLofiBand (LofiBandContext&, int)
{
}
