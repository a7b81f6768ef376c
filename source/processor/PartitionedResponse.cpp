/*
 * Turns an impulse response into frequency-domain partitions for partitioned convolution. A head
 * stage uses short partitions, and later stages use partitions that grow eightfold up to the
 * largest size, with the last stage taking the rest. Each stage is cut, zero-padded to twice its
 * partition size, scaled, and transformed with a shared RealFft of that doubled size.
 */
#include "processor/PartitionedResponse.h"

#include <algorithm>

size_t paddedBinCount (int partitionSize) noexcept
{
    constexpr size_t alignmentStep = 16;
    // A transform of 2 x partitionSize points gives partitionSize + 1 bins; this rounds past that
    // to a multiple of 16. Example: 64 gives (64 + 16) / 16 x 16 = 80, which covers 65 bins.
    return ((size_t) partitionSize + alignmentStep) / alignmentStep * alignmentStep;
}

PartitionedSpectra partitionSpectra (const float* samples, int length, int partitionSize)
{
    PartitionedSpectra spectra;
    spectra.fft = RealFft::forSize (2 * partitionSize);
    spectra.partitionSize = partitionSize;
    // Ceiling division, so a short final partition is kept: 1000 samples in partitions of 256 give
    // 4.
    spectra.numPartitions = (length + partitionSize - 1) / partitionSize;
    spectra.binStride = paddedBinCount (partitionSize);
    spectra.values = AlignedBuffer<float> (2 * spectra.binStride * (size_t) spectra.numPartitions);

    const auto numBins = (size_t) spectra.fft->getNumBins();
    AlignedBuffer<float> frame ((size_t) (2 * partitionSize));
    AlignedBuffer<std::complex<float>> bins (numBins);
    // The inverse transform does not divide by its size, so this scaling brings convolution
    // results back at unit gain.
    const float scale = 1.0f / (float) (2 * partitionSize);

    for (int index = 0; index < spectra.numPartitions; ++index)
    {
        const int start = index * partitionSize;
        const int count = std::min (partitionSize, length - start);
        // Cleared every time so that the second half of each frame, and the tail of a short last
        // partition, stays zero.
        frame.clear();
        std::transform (samples + start, samples + start + count, frame.data(), [scale] (float sample) { return sample * scale; });
        spectra.fft->forward (frame.data(), bins.data());

        float* real = spectra.values.data() + (size_t) index * 2 * spectra.binStride;
        float* imaginary = real + spectra.binStride;
        for (size_t bin = 0; bin < numBins; ++bin)
        {
            real[bin] = bins[bin].real();
            imaginary[bin] = bins[bin].imag();
        }
    }

    return spectra;
}

ConvolutionResponse makeConvolutionResponse (const juce::AudioBuffer<float>& response, int headPartitionSize,
                                             int largestPartitionSize)
{
    constexpr int growth = 8;
    ConvolutionResponse result;
    result.length = response.getNumSamples();
    const float* samples = response.getReadPointer (0);

    // Example: head 64, largest 4096, length 100000. The head covers 0 to 512 in partitions of 64,
    // a stage of partition size 512 covers 512 to 4096, and the last stage, of size 4096, covers
    // the remainder.
    int stageStart = std::min (growth * headPartitionSize, largestPartitionSize);
    result.head = partitionSpectra (samples, std::min (stageStart, result.length), headPartitionSize);

    while (stageStart < result.length)
    {
        // Once a stage reaches the largest size, it takes everything left rather than growing
        // further.
        const bool last = stageStart == largestPartitionSize;
        const int stageEnd = last ? result.length : std::min ({ growth * stageStart, largestPartitionSize, result.length });
        result.laterStages.push_back (partitionSpectra (samples + stageStart, stageEnd - stageStart, stageStart));
        stageStart = stageEnd;
    }

    return result;
}
