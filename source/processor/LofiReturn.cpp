#include "processor/VX1Processor.h"

bool VX1Processor::processLofiReturn (const LofiBandContext&)
{
    return false;
}
