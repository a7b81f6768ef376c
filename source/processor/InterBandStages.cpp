#include "processor/VX1Processor.h"

void VX1Processor::processInterBandStages (const OutputSettings&, const LofiBandContext&)
{
}
