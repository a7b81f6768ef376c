/*
 * Runs one chunk of oversampled audio through the processor. It refreshes crossover and detector
 * coefficients only when their parameters have moved, then reads the compressor parameters once
 * into a snapshot. On a stereo mode change it carries band and split states across. It walks the
 * routing to set the make-up target and then sets up the lo-fi context, output settings and
 * smoother targets. The stages run in a fixed order: split, band stages, inter-band stages, output
 * gains, lo-fi return and output stage, with bandBuffer and the lo-fi buffers passing data between
 * them.
 */
#include "processor/CompressorSnapshot.h"
#include "processor/Levels.h"
#include "processor/RoutingWalk.h"
#include "processor/SplitStage.h"
#include "processor/StereoModeChange.h"
#include "processor/VX1Processor.h"

#include <cmath>

namespace
{
// Each compressor parameter is loaded once per chunk, so every stage sees the same values for the
// whole chunk.
CompressorParameterValues readCompressorParameters (const ParameterPointers& pointers) noexcept
{
    CompressorParameterValues values;
    values.comp = pointers.comp->load();
    values.knee = pointers.knee->load();
    values.autogain = pointers.autogain->load();
    values.attack = pointers.attack->load();
    values.release = pointers.release->load();
    values.dynamic = pointers.dynamic->load();
    values.scamount = pointers.scamount->load();
    values.stereo = pointers.stereo->load();
    return values;
}
} // namespace

void VX1Processor::processCore (juce::dsp::AudioBlock<float> mainBlock, juce::dsp::AudioBlock<float> sidechainBlock)
{
    const int numSamples = (int) mainBlock.getNumSamples();

    updateCrossoverCoefficients();

    // The 12 ms and 1.5 ms smoothing coefficients come with the rest of the snapshot; none of it has side effects.
    const auto compressorValues = readCompressorParameters (parameterPointers);
    const auto compressor = computeCompressorSnapshot (compressorValues, (float) oversampledRate);
    updateDetectorFilter();

    // The states are carried before stereoMode is overwritten, because both carry functions are
    // handed the mode the states were built in.
    if (compressor.stereoMode != stereoMode)
    {
        carryBandStatesIntoNewStereoMode (bandStates, stereoMode);
        carrySplitStatesIntoNewStereoMode (crossoverStates, stereoMode, compressor.stereoMode);
        stereoMode = compressor.stereoMode;
    }

    const auto routes = walkRouting (routingMask.load(), moduleOrder.load());
    // When the routing compresses no band, the make-up target is 0 dB. The rise time follows the
    // attack, so for example a 50 ms attack gives a 0.15 s rise.
    autoGainSmoother.setTargetValue (anyBandCompressed (routes) ? compressor.makeUp : 0.0f, makeUpRiseSeconds (compressorValues.attack));

    LofiBandContext lofi;
    lofi.settings = prepareLofiChunk();
    // Lo-fi counts as active only when its mode is not OFF and its wet share is positive.
    // appliedFlags starts empty, and the band stages fill it.
    lofi.active = lofi.settings.mode != 0 && lofi.settings.wet > 0.0f;
    lofi.appliedFlags = {};
    lofi.numSamples = numSamples;
    lofi.bandChannels = bandBuffer.getArrayOfWritePointers();
    lofi.wetChannels = lofiWetBuffer.getArrayOfWritePointers();
    lofi.gainChannels = lofiGainBuffer.getArrayOfWritePointers();

    // The output settings are prepared before any stage runs, because preparing them may clear the
    // LOUD, phase and low-cut states for a restart.
    const auto output = prepareOutputChunk();

    mixSmoother.setTargetValue (parameterPointers.mix->load() / 100.0f);
    inputGainSmoother.setTargetValue (decibelsToGainFloored (parameterPointers.input->load()));
    outputGainSmoother.setTargetValue (decibelsToGainFloored (parameterPointers.output->load()));

    const bool sidechainPresent = hasSidechainSignal (sidechainBlock, numSamples);

    processSplitStage (mainBlock, sidechainBlock, compressor, sidechainPresent);

    processBandStages (routes, compressor, lofi);

    processInterBandStages (output, lofi);
    // The output gains are stepped once for the chunk, before the lo-fi return, so the return and
    // the output stage use the same per-sample gains.
    const float* outputGains = stepOutputGains (numSamples);
    const bool lofiReturnRan = processLofiReturn (lofi, outputGains);
    processOutputStage (mainBlock, output, compressor.stereoMode, lofiReturnRan, outputGains, numSamples);
}

void VX1Processor::updateCrossoverCoefficients()
{
    const auto frequencies = getCrossoverFrequencies();

    for (size_t crossover = 0; crossover < frequencies.size(); ++crossover)
    {
        // A move of 0.5 Hz or less keeps the old coefficients. For example, a crossover going from
        // 1000 to 1000.4 Hz is not redesigned.
        if (std::abs (frequencies[crossover] - lastCrossoverFrequencies[crossover]) > 0.5f)
        {
            lastCrossoverFrequencies[crossover] = frequencies[crossover];
            computeCrossoverCoefficients (crossoverCoefficients[crossover], oversampledRate, frequencies[crossover]);
        }
    }
}

void VX1Processor::updateDetectorFilter()
{
    const float frequency = parameterPointers.scfreq->load();

    // The detector filter is redesigned, at Q 1, only when the frequency moves by more than 0.05
    // Hz.
    if (std::abs (frequency - sidechainFilterFrequency) > 0.05f)
    {
        sidechainFilterFrequency = frequency;
        computeSvfCoefficients (sidechainFilter, oversampledRate, frequency, 1.0);
    }
}
