#include "processor/VX1Processor.h"

void VX1Processor::designLoudFilters()
{
}

OutputSettings VX1Processor::prepareOutputChunk()
{
    return {};
}

// Until the output stages exist the band sum leaves through the output gain alone.
void VX1Processor::processOutputStage (juce::dsp::AudioBlock<float>& mainBlock, const OutputSettings&,
                                       StereoMode, bool, int numSamples)
{
    for (int i = 0; i < numSamples; ++i)
    {
        const float outputGain = outputGainSmoother.getNextValue();

        for (size_t channel = 0; channel < mainBlock.getNumChannels(); ++channel)
        {
            float sum = 0.0f;
            for (int band = 0; band < numBands; ++band)
                sum += bandBuffer.getSample (2 * band + (int) channel, i);
            mainBlock.setSample ((int) channel, i, sum * outputGain);
        }
    }
}
