#include "processor/VX1Processor.h"

#include <algorithm>

bool VX1Processor::processLofiReturn (const LofiBandContext& lofi)
{
    const auto& flags = lofi.appliedFlags;

    if (std::none_of (flags.begin(), flags.end(), [] (bool applied) { return applied; }))
        return false;

    const int numSamples = lofi.numSamples;

    for (int channel = 0; channel < 2; ++channel)
    {
        float* sum = lofiReturnBuffer.getWritePointer (channel);
        juce::FloatVectorOperations::clear (sum, numSamples);

        for (int band = 0; band < numBands; ++band)
        {
            if (! flags[(size_t) band])
                continue;

            const float* gain = lofiGainBuffer.getReadPointer (2 * band + channel);
            const float* wet = lofiWetBuffer.getReadPointer (2 * band + channel);

            for (int i = 0; i < numSamples; ++i)
                sum[i] += gain[i] * wet[i];
        }

        auto& states = lofiReturnFilterStates[(size_t) channel];
        for (int i = 0; i < numSamples; ++i)
            sum[i] = processSvf (lofiFilter, states[0], states[1], sum[i]).low;
    }

    auto block = juce::dsp::AudioBlock<float> (lofiReturnBuffer).getSubBlock (0, (size_t) numSamples);
    juce::dsp::ProcessContextReplacing<float> context (block);
    (lofi.settings.mode == 2 ? tapeConvolution : samplerConvolution).process (context);
    return true;
}
