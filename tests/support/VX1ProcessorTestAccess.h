/*
 * Exposes VX1Processor's private stages and state to tests through static functions that take the
 * processor by reference: most return a reference to a private buffer, filter state, design or
 * convolution, and the rest forward to a private method. prepareOutputStages readies the
 * inter-band, lofi return and output stages at a given rate without prepareToPlay. It reads the
 * mix and output parameters, so those should be set first. The stage calls then run on the buffers
 * it sized.
 */
#pragma once

#include "processor/Levels.h"
#include "processor/VX1Processor.h"

// Reaches the processor's private stages and state, so a test can drive one stage at a time.
struct VX1ProcessorTestAccess
{
    static void setParameter (VX1Processor& p, const char* id, float rawValue)
    {
        // Writes the raw value straight into the parameter's atomic, in the parameter's own units,
        // without convertTo0to1 or setValueNotifyingHost, so no host or listener hears of the
        // change.
        p.parameters.getRawParameterValue (id)->store (rawValue);
    }

    // What a rebuild sets up for the inter-band and output stages, at an oversampled `rate`, with
    // work buffers of `numSamples` and the mix and output gain at their parameter values.
    static void prepareOutputStages (VX1Processor& p, double rate, int numSamples)
    {
        p.oversampledRate = rate;

        for (auto* buffer : { &p.bandBuffer, &p.dryBuffer, &p.lofiReturnBuffer, &p.lofiWetBuffer, &p.lofiGainBuffer })
        {
            // dryBuffer and lofiReturnBuffer get 2 channels and the other three get 10, all
            // numSamples long and cleared so no stale samples leak into a test.
            buffer->setSize (buffer == &p.dryBuffer || buffer == &p.lofiReturnBuffer ? 2 : 10, numSamples);
            buffer->clear();
        }

        // Value-initialising each state array zeroes the filter memories, so every stage starts
        // from rest, as after a rebuild.
        p.interBandStates = {};
        p.designLoudFilters();
        p.lofiReturnFilterStates = {};
        p.dcBlockerStates = {};
        p.lowCutStates = {};
        for (auto& channel : p.phaseShifters)
            for (auto& section : channel)
                section.clearState();
        p.phaseShifterFrequency = -1.0f;

        // Both smoothers jump straight to their targets, so processing starts without a ramp; mix
        // is a percentage, so 70 gives 0.7.
        p.mixSmoother.setCurrentAndTargetValue (p.parameterPointers.mix->load() * 0.01f);
        p.outputGainSmoother.setCurrentAndTargetValue (decibelsToGainFloored (p.parameterPointers.output->load()));
    }

    static juce::AudioBuffer<float>& bandBuffer (VX1Processor& p) { return p.bandBuffer; }
    static juce::AudioBuffer<float>& dryBuffer (VX1Processor& p) { return p.dryBuffer; }
    static juce::AudioBuffer<float>& lofiWetBuffer (VX1Processor& p) { return p.lofiWetBuffer; }
    static juce::AudioBuffer<float>& lofiGainBuffer (VX1Processor& p) { return p.lofiGainBuffer; }
    static juce::AudioBuffer<float>& lofiReturnBuffer (VX1Processor& p) { return p.lofiReturnBuffer; }
    static std::array<InterBandState, numBands>& interBandStates (VX1Processor& p) { return p.interBandStates; }
    static std::array<BiquadSection, 2>& loudPeak (VX1Processor& p) { return p.loudPeak; }
    static std::array<BiquadSection, 2>& loudShelf (VX1Processor& p) { return p.loudShelf; }
    static SvfCoefficients& loudBandPass (VX1Processor& p) { return p.loudBandPass; }
    static std::array<std::array<float, 2>, 2>& loudBandPassStates (VX1Processor& p) { return p.loudBandPassStates; }
    static std::array<std::array<BiquadSection, 2>, 2>& phaseShifters (VX1Processor& p) { return p.phaseShifters; }
    static auto& dcBlockerStates (VX1Processor& p) { return p.dcBlockerStates; }
    static auto& lowCutStates (VX1Processor& p) { return p.lowCutStates; }
    static SvfCoefficients& lofiFilter (VX1Processor& p) { return p.lofiFilter; }
    static std::array<juce::AudioBuffer<float>, 6>& irBuffers (VX1Processor& p) { return p.irBuffers; }
    static juce::dsp::Convolution& samplerConvolution (VX1Processor& p) { return p.samplerConvolution; }
    static juce::dsp::Convolution& tapeConvolution (VX1Processor& p) { return p.tapeConvolution; }
    static void setOversampledRate (VX1Processor& p, double rate) { p.oversampledRate = rate; }

    static void designLoudFilters (VX1Processor& p) { p.designLoudFilters(); }
    static OutputSettings prepareOutputChunk (VX1Processor& p) { return p.prepareOutputChunk(); }
    static void processInterBandStages (VX1Processor& p, const OutputSettings& s, const LofiBandContext& l) { p.processInterBandStages (s, l); }
    static bool processLofiReturn (VX1Processor& p, const LofiBandContext& l) { return p.processLofiReturn (l); }
    static void designImpulseResponses (VX1Processor& p, double rate) { p.designImpulseResponses (rate); }
    static void loadImpulseResponses (VX1Processor& p, int index, int blockSize) { p.loadImpulseResponses (index, blockSize); }

    static void processOutputStage (VX1Processor& p, juce::dsp::AudioBlock<float>& block, const OutputSettings& s,
                                    StereoMode mode, bool lofiReturnRan)
    {
        // The block's own length is passed as the sample count, so the whole block is processed in
        // one call.
        p.processOutputStage (block, s, mode, lofiReturnRan, (int) block.getNumSamples());
    }
};
