#pragma once

#include "processor/VX1Processor.h"

// Lets tests look at the chain's work buffers and drive its private steps without widening the class.
struct VX1ProcessorTestAccess
{
    static const juce::AudioBuffer<float>& bandBuffer (const VX1Processor& p) { return p.bandBuffer; }
    static const juce::AudioBuffer<float>& dryBuffer (const VX1Processor& p) { return p.dryBuffer; }
    static const juce::AudioBuffer<float>& detectorBuffer (const VX1Processor& p) { return p.detectorBuffer; }
    static const juce::AudioBuffer<float>& sidechainBuffer (const VX1Processor& p) { return p.sidechainBuffer; }

    static std::array<const juce::AudioBuffer<float>*, 6> workBuffers (const VX1Processor& p)
    {
        return { &p.bandBuffer, &p.dryBuffer, &p.lofiReturnBuffer, &p.lofiWetBuffer, &p.lofiGainBuffer, &p.detectorBuffer };
    }

    static int oversamplingIndex (const VX1Processor& p) { return p.oversamplingIndex; }
    static double oversampledRate (const VX1Processor& p) { return p.oversampledRate; }
    static double irSampleRate (const VX1Processor& p) { return p.irSampleRate; }

    static std::array<float, numCrossovers>& lastCrossoverFrequencies (VX1Processor& p) { return p.lastCrossoverFrequencies; }
    static std::array<SvfCoefficients, numCrossovers>& crossoverCoefficients (VX1Processor& p) { return p.crossoverCoefficients; }
    static void updateCrossoverCoefficients (VX1Processor& p) { p.updateCrossoverCoefficients(); }

    static juce::Random& ditherRandom (VX1Processor& p) { return p.ditherRandom; }
    static void applyDither (VX1Processor& p, juce::AudioBuffer<float>& buffer) { p.applyDither (buffer, buffer.getNumChannels(), buffer.getNumSamples()); }

    static void processCore (VX1Processor& p, juce::dsp::AudioBlock<float> mainBlock, juce::dsp::AudioBlock<float> sidechainBlock)
    {
        p.processCore (mainBlock, sidechainBlock);
    }
};
