#include "processor/VX1Processor.h"

#include <algorithm>
#include <cmath>

void VX1Processor::prepareBypassDelay()
{
    int longestLatency = 0;

    for (const auto& oversampler : oversamplers[0])
        longestLatency = std::max (longestLatency, (int) std::round (oversampler->getLatencyInSamples()));

    bypassDelay.prepare (longestLatency);
}

void VX1Processor::reset()
{
    clearChainState();
    bypassDelay.clear();
}

void VX1Processor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // The main bus's channels, as processBlock takes them; the side chain and anything past it stay as they are.
    const int numChannels = juce::jlimit (0, 2, std::min (buffer.getNumChannels(), getMainBusNumOutputChannels()));
    const int numSamples = buffer.getNumSamples();

    if (numChannels == 0 || numSamples == 0)
        return;

    // A factor chosen while bypassed changes the latency reported, so the delay follows it at once.
    if (const int index = readOversamplingIndex(); index != oversamplingIndex)
        rebuildForOversampling (index);

    bypassDelay.process (buffer.getArrayOfWritePointers(), numChannels, numSamples, getLatencySamples());
    chainHeldByBypass = true;
}
