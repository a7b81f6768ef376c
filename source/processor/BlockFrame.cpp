#include "processor/VX1Processor.h"

void VX1Processor::prepareToPlay (double rate, int blockSize)
{
    sampleRate = rate;
    maxBlockSize = std::max (blockSize, 1);
}

void VX1Processor::processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&)
{
}
