#pragma once

#include "processor/RealFft.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

// A stretch of a response cut into partitions of one size, each zero-padded to twice that size, transformed
// and scaled by the transform's 1 / size, ready to multiply with the spectra of input frames. Each partition
// holds its bins' real parts, then their imaginary parts, so products run straight down contiguous arrays.
struct PartitionedSpectra
{
    std::shared_ptr<const RealFft> fft;
    int partitionSize = 0;
    int numPartitions = 0;
    // Bins of one partition, padded so that every array starts aligned.
    size_t binStride = 0;
    AlignedBuffer<float> values;

    const float* real (int partition) const noexcept { return values.data() + (size_t) partition * 2 * binStride; }
    const float* imaginary (int partition) const noexcept { return real (partition) + binStride; }
};

// The partitions of samples[0, length) of `partitionSize` samples each.
PartitionedSpectra partitionSpectra (const float* samples, int length, int partitionSize);

// Bins of the transform of two partitions, padded to a whole number of alignment steps.
size_t paddedBinCount (int partitionSize) noexcept;

// A response ready for zero-latency convolution. The head's short partitions answer within a host block of any
// size; each later stage starts where its partitions are as long as the stretch before it, so it can run one
// partition late, and its partitions grow eightfold up to the largest size.
struct ConvolutionResponse
{
    int length = 0;
    PartitionedSpectra head;
    std::vector<PartitionedSpectra> laterStages;
};

ConvolutionResponse makeConvolutionResponse (const juce::AudioBuffer<float>& response, int headPartitionSize,
                                             int largestPartitionSize);
