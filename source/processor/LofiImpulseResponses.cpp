#include "processor/LofiResponses.h"
#include "processor/MinimumPhaseDesign.h"
#include "processor/VX1Processor.h"

void VX1Processor::designImpulseResponses (double rate)
{
    for (size_t index = 0; index < oversamplingExponents.size(); ++index)
    {
        const double designRate = rate * (1 << oversamplingExponents[index]);
        irBuffers[index] = designMinimumPhaseIr (samplerResponse.data(), (int) samplerResponse.size(), designRate);
        irBuffers[3 + index] = designMinimumPhaseIr (tapeResponse.data(), (int) tapeResponse.size(), designRate);
    }
}

void VX1Processor::loadImpulseResponses (int index, int oversampledBlockSize)
{
    using Convolution = juce::dsp::Convolution;

    // The engines take the responses over, so each gets a copy; the kept designs serve the next switch.
    juce::AudioBuffer<float> samplerCopy (irBuffers[(size_t) index]);
    juce::AudioBuffer<float> tapeCopy (irBuffers[3 + (size_t) index]);

    samplerConvolution.loadImpulseResponse (std::move (samplerCopy), oversampledRate, Convolution::Stereo::no,
                                            Convolution::Trim::no, Convolution::Normalise::no);
    tapeConvolution.loadImpulseResponse (std::move (tapeCopy), oversampledRate, Convolution::Stereo::no,
                                         Convolution::Trim::no, Convolution::Normalise::no);

    const juce::dsp::ProcessSpec processSpec { oversampledRate, (juce::uint32) oversampledBlockSize, 2 };
    samplerConvolution.prepare (processSpec);
    tapeConvolution.prepare (processSpec);
}
