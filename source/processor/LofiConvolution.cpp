#include "processor/LofiConvolution.h"

#include <algorithm>
#include <cstring>

namespace
{
// accumulator += a x b over numBins complex values.
void multiplyAccumulate (std::complex<float>* accumulator, const std::complex<float>* a, const std::complex<float>* b,
                         size_t numBins) noexcept
{
    auto* sum = reinterpret_cast<float*> (accumulator);
    const auto* x = reinterpret_cast<const float*> (a);
    const auto* y = reinterpret_cast<const float*> (b);

    for (size_t i = 0; i < 2 * numBins; i += 2)
    {
        const float xr = x[i], xi = x[i + 1], yr = y[i], yi = y[i + 1];
        sum[i] += xr * yr - xi * yi;
        sum[i + 1] += xr * yi + xi * yr;
    }
}
} // namespace

void LofiConvolution::Stage::prepare (const PartitionedSpectra& stageSpectra)
{
    spectra = stageSpectra.numPartitions > 0 ? &stageSpectra : nullptr;
    const auto partition = (size_t) size();
    const auto stride = spectra != nullptr ? spectra->binStride : 0;
    const auto numPartitions = spectra != nullptr ? (size_t) spectra->numPartitions : 0;

    for (int channel = 0; channel < 2; ++channel)
    {
        frames[(size_t) channel] = AlignedBuffer<float> (2 * partition);
        rings[(size_t) channel] = AlignedBuffer<std::complex<float>> (numPartitions * stride);
        accumulated[(size_t) channel] = AlignedBuffer<std::complex<float>> (stride);
        pendingOutput[(size_t) channel] = AlignedBuffer<float> (partition);
    }

    fill = 0;
    slot = 0;
}

void LofiConvolution::Stage::clear() noexcept
{
    for (int channel = 0; channel < 2; ++channel)
    {
        frames[(size_t) channel].clear();
        rings[(size_t) channel].clear();
        accumulated[(size_t) channel].clear();
        pendingOutput[(size_t) channel].clear();
    }

    fill = 0;
    slot = 0;
}

std::complex<float>* LofiConvolution::Stage::ringSlot (int channel, int age) noexcept
{
    const int numPartitions = spectra->numPartitions;
    const int index = (slot + numPartitions - age) % numPartitions;
    return rings[(size_t) channel].data() + (size_t) index * spectra->binStride;
}

void LofiConvolution::Stage::takeInput (int channel, const float* input, int numSamples) noexcept
{
    // The frame's unfilled end is zero already, so silence needs no copy.
    if (input != nullptr)
        std::copy (input, input + numSamples, frames[(size_t) channel].data() + size() + fill);
}

void LofiConvolution::Stage::advanceFrame (int channel) noexcept
{
    float* frame = frames[(size_t) channel].data();
    const int partition = size();
    std::memcpy (frame, frame + partition, (size_t) partition * sizeof (float));
    std::fill (frame + partition, frame + 2 * partition, 0.0f);
}

void LofiConvolution::load (std::shared_ptr<const ConvolutionResponse> newResponse)
{
    response = std::move (newResponse);
    head.prepare (response->head);
    tail.prepare (response->tail);

    const auto largestStride = std::max (response->head.binStride, response->tail.binStride);
    binScratch = AlignedBuffer<std::complex<float>> (largestStride);
    frameScratch = AlignedBuffer<float> ((size_t) (2 * std::max (head.size(), tail.size())));

    // Long enough for every partition of both rings, and both stages' frames and pending output, to hold zeros.
    const int headPartitions = response->head.numPartitions;
    const int tailPartitions = response->tail.numPartitions;
    ringOutLength = (headPartitions + 2) * head.size() + (tailPartitions + 3) * tail.size();
    samplesSinceInput = ringOutLength;
}

void LofiConvolution::process (float* const* channels, int numSamples) noexcept
{
    if (response == nullptr)
        return;

    convolve (channels, numSamples, false, Output::replace);
    samplesSinceInput = 0;
}

void LofiConvolution::addRingOut (float* const* channels, int numSamples) noexcept
{
    if (isAtRest())
        return;

    convolve (channels, numSamples, true, Output::add);
    samplesSinceInput = std::min (samplesSinceInput + numSamples, ringOutLength);
}

void LofiConvolution::clearHistory() noexcept
{
    if (isAtRest())
        return;

    head.clear();
    tail.clear();
    samplesSinceInput = ringOutLength;
}

// In pieces that never cross the end of a head partition, and so never the end of a tail partition either.
void LofiConvolution::convolve (float* const* channels, int numSamples, bool silentInput, Output output) noexcept
{
    for (int start = 0; start < numSamples;)
    {
        const int pieceLength = std::min (numSamples - start, head.size() - head.fill);

        for (int channel = 0; channel < 2; ++channel)
        {
            const float* input = silentInput ? nullptr : channels[channel] + start;
            head.takeInput (channel, input, pieceLength);

            if (tail.spectra != nullptr)
                tail.takeInput (channel, input, pieceLength);
        }

        processHeadPiece (channels, start, pieceLength, output);

        if (tail.spectra != nullptr)
            processTailPiece (channels, start, pieceLength);

        start += pieceLength;
    }
}

// Zero latency: each piece transforms the partly filled frame at once, and adds the earlier frames' share,
// gathered when the partition began.
void LofiConvolution::processHeadPiece (float* const* channels, int start, int numSamples, Output output) noexcept
{
    const auto& spectra = *head.spectra;
    const int partition = spectra.partitionSize;
    const auto numBins = (size_t) spectra.fft->getNumBins();

    for (int channel = 0; channel < 2; ++channel)
    {
        auto* earlierShare = head.accumulated[(size_t) channel].data();

        if (head.fill == 0)
        {
            std::fill (earlierShare, earlierShare + numBins, std::complex<float> {});

            for (int age = 1; age < spectra.numPartitions; ++age)
                multiplyAccumulate (earlierShare, head.ringSlot (channel, age), spectra.partition (age), numBins);
        }

        auto* current = head.ringSlot (channel, 0);
        spectra.fft->forward (head.frames[(size_t) channel].data(), current);

        std::copy (earlierShare, earlierShare + numBins, binScratch.data());
        multiplyAccumulate (binScratch.data(), current, spectra.partition (0), numBins);
        spectra.fft->inverse (binScratch.data(), frameScratch.data());

        const float* result = frameScratch.data() + partition + head.fill;
        float* destination = channels[channel] + start;

        if (output == Output::replace)
            std::copy (result, result + numSamples, destination);
        else
            juce::FloatVectorOperations::add (destination, result, numSamples);
    }

    head.fill += numSamples;

    if (head.fill == partition)
    {
        for (int channel = 0; channel < 2; ++channel)
            head.advanceFrame (channel);

        head.slot = (head.slot + 1) % spectra.numPartitions;
        head.fill = 0;
    }
}

// One head later: each partition played is the output the previous full frames give with the tail's response.
void LofiConvolution::processTailPiece (float* const* channels, int start, int numSamples) noexcept
{
    const auto& spectra = *tail.spectra;
    const int partition = spectra.partitionSize;
    const auto numBins = (size_t) spectra.fft->getNumBins();

    for (int channel = 0; channel < 2; ++channel)
        juce::FloatVectorOperations::add (channels[channel] + start, tail.pendingOutput[(size_t) channel].data() + tail.fill,
                                          numSamples);

    tail.fill += numSamples;

    if (tail.fill < partition)
        return;

    for (int channel = 0; channel < 2; ++channel)
    {
        spectra.fft->forward (tail.frames[(size_t) channel].data(), tail.ringSlot (channel, 0));

        std::fill (binScratch.data(), binScratch.data() + numBins, std::complex<float> {});
        for (int age = 0; age < spectra.numPartitions; ++age)
            multiplyAccumulate (binScratch.data(), tail.ringSlot (channel, age), spectra.partition (age), numBins);

        spectra.fft->inverse (binScratch.data(), frameScratch.data());
        std::copy (frameScratch.data() + partition, frameScratch.data() + 2 * partition, tail.pendingOutput[(size_t) channel].data());
        tail.advanceFrame (channel);
    }

    tail.slot = (tail.slot + 1) % spectra.numPartitions;
    tail.fill = 0;
}
