#include "processor/PartitionedResponse.h"

#include <algorithm>

size_t paddedBinCount (int partitionSize) noexcept
{
    constexpr size_t alignmentStep = 8;
    return ((size_t) partitionSize + alignmentStep) / alignmentStep * alignmentStep;
}

PartitionedSpectra partitionSpectra (const float* samples, int length, int partitionSize)
{
    PartitionedSpectra spectra;
    spectra.fft = RealFft::forSize (2 * partitionSize);
    spectra.partitionSize = partitionSize;
    spectra.numPartitions = (length + partitionSize - 1) / partitionSize;
    spectra.binStride = paddedBinCount (partitionSize);
    spectra.bins = AlignedBuffer<std::complex<float>> (spectra.binStride * (size_t) spectra.numPartitions);

    AlignedBuffer<float> frame ((size_t) (2 * partitionSize));
    const float scale = 1.0f / (float) (2 * partitionSize);

    for (int index = 0; index < spectra.numPartitions; ++index)
    {
        const int start = index * partitionSize;
        const int count = std::min (partitionSize, length - start);
        frame.clear();
        std::transform (samples + start, samples + start + count, frame.data(), [scale] (float sample) { return sample * scale; });
        spectra.fft->forward (frame.data(), spectra.bins.data() + (size_t) index * spectra.binStride);
    }

    return spectra;
}

ConvolutionResponse makeConvolutionResponse (const juce::AudioBuffer<float>& response, int headPartitionSize, int headLength)
{
    ConvolutionResponse result;
    result.length = response.getNumSamples();
    const float* samples = response.getReadPointer (0);
    const int headEnd = std::min (headLength, result.length);

    result.head = partitionSpectra (samples, headEnd, headPartitionSize);

    if (result.length > headEnd)
        result.tail = partitionSpectra (samples + headEnd, result.length - headEnd, headLength);

    return result;
}
