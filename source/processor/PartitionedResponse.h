#pragma once

#include "processor/RealFft.h"

#include <juce_audio_basics/juce_audio_basics.h>

// A stretch of a response cut into partitions of one size, each zero-padded to twice that size and
// transformed, scaled by the transform's 1 / size: ready to multiply with the spectra of input frames.
struct PartitionedSpectra
{
    std::shared_ptr<const RealFft> fft;
    int partitionSize = 0;
    int numPartitions = 0;
    // Bins from one partition to the next, padded so that every partition starts aligned.
    size_t binStride = 0;
    AlignedBuffer<std::complex<float>> bins;

    const std::complex<float>* partition (int index) const noexcept { return bins.data() + (size_t) index * binStride; }
};

// The partitions of samples[0, length) of `partitionSize` samples each.
PartitionedSpectra partitionSpectra (const float* samples, int length, int partitionSize);

// Bins of the transform of two partitions, padded to a whole number of alignment steps.
size_t paddedBinCount (int partitionSize) noexcept;

// A response ready for zero-latency convolution: a head of short partitions that answers within a host block
// of any size, and a tail of long partitions (as long as the head) that takes over where the head ends.
struct ConvolutionResponse
{
    int length = 0;
    PartitionedSpectra head;
    PartitionedSpectra tail;
};

ConvolutionResponse makeConvolutionResponse (const juce::AudioBuffer<float>& response, int headPartitionSize, int headLength);
