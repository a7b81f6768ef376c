#include "processor/VX1Processor.h"

void VX1Processor::processBandStage (int, const BandRoute&, const CompressorSnapshot&, LofiBandContext&)
{
}
