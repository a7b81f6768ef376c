#include "processor/VX1Processor.h"

#include <algorithm>

bool VX1Processor::processLofiReturn (const LofiBandContext& lofi, const float* outputGains)
{
    const auto& flags = lofi.appliedFlags;
    const bool anyBandApplied = std::any_of (flags.begin(), flags.end(), [] (bool applied) { return applied; });
    const auto index = (size_t) oversamplingIndex;
    const std::array<LofiConvolution*, 2> engines { &samplerConvolutions[index], &tapeConvolutions[index] };
    LofiConvolution* const active = anyBandApplied ? engines[lofi.settings.mode == 2 ? 1 : 0] : nullptr;

    if (active == nullptr && std::all_of (engines.begin(), engines.end(), [] (auto* engine) { return engine->isAtRest(); }))
        return false;

    const int numSamples = lofi.numSamples;
    float* const* returnChannels = lofiReturnBuffer.getArrayOfWritePointers();

    for (int channel = 0; channel < 2; ++channel)
        juce::FloatVectorOperations::clear (returnChannels[channel], numSamples);

    if (active != nullptr)
    {
        for (int channel = 0; channel < 2; ++channel)
        {
            float* sum = returnChannels[channel];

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
                sum[i] = (float) processSvf (lofiFilter, states[0], states[1], (double) sum[i] * outputGains[i]).low;
        }

        active->process (returnChannels, numSamples);
    }
    else
    {
        // The low-pass resumes from silence as well.
        lofiReturnFilterStates = {};
    }

    // An engine the chunk does not feed rings on with silence, so stopping the lo-fi pass or changing its mode
    // never cuts a tail short, and the engine comes to rest with nothing of the old audio left in it.
    for (auto* engine : engines)
        if (engine != active && ! engine->isAtRest())
            engine->addRingOut (returnChannels, numSamples);

    return true;
}
