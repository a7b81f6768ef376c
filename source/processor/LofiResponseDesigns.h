#pragma once

#include "processor/PartitionedResponse.h"

#include <array>
#include <memory>

// One designed lo-fi response: its samples at the oversampled rate, and the same cut into the partitions of
// the convolution engine of its factor.
struct LofiResponse
{
    juce::AudioBuffer<float> samples;
    ConvolutionResponse convolution;
};

// The six lo-fi responses for one host rate: SAMPLER for 2X, 4X, 16X, then TAPE for 2X, 4X, 16X, each at the
// host rate times its factor.
using LofiResponseDesigns = std::array<LofiResponse, 6>;

// The designs for a host rate, made once per process and shared read-only by every instance, so that a
// session full of instances designs each rate once. Any thread but the audio thread; a caller asking for a
// rate that another thread is designing waits for that design.
std::shared_ptr<const LofiResponseDesigns> getLofiResponseDesigns (double hostRate);
