#pragma once

#include "processor/VX1Processor.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

// Runs `input` (the main channels, then the side-chain channels, four at most) through
// processBlock in blocks of the given sizes in turn; the side chain is silent where the input has
// no channel for it. Returns the two main channels of the output.
inline juce::AudioBuffer<float> processInBlocks (VX1Processor& processor, const juce::AudioBuffer<float>& input,
                                                 std::initializer_list<int> blockSizes)
{
    const std::vector<int> sizes (blockSizes);
    const int length = input.getNumSamples();
    const int inputChannels = std::min (input.getNumChannels(), 4);
    juce::AudioBuffer<float> output (2, length);
    juce::MidiBuffer midi;

    for (int start = 0, block = 0; start < length; ++block)
    {
        const int n = std::min (sizes[(size_t) block % sizes.size()], length - start);
        juce::AudioBuffer<float> buffer (4, n);
        buffer.clear();
        for (int channel = 0; channel < inputChannels; ++channel)
            buffer.copyFrom (channel, 0, input, channel, start, n);

        processor.processBlock (buffer, midi);

        for (int channel = 0; channel < 2; ++channel)
            output.copyFrom (channel, start, buffer, channel, 0, n);
        start += n;
    }

    return output;
}
