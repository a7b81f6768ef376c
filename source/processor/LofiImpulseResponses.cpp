#include "processor/VX1Processor.h"

void VX1Processor::designImpulseResponses (double rate)
{
    irBuffers = getLofiResponseDesigns (rate);

    for (size_t index = 0; index < oversamplingExponents.size(); ++index)
    {
        // The engines share the designs' partitions, which live as long as the designs.
        samplerConvolutions[index].load ({ irBuffers, &(*irBuffers)[index].convolution });
        tapeConvolutions[index].load ({ irBuffers, &(*irBuffers)[3 + index].convolution });
    }
}
