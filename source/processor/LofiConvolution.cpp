/*
 * Runs uniformly partitioned overlap-save convolution in several stages. Each stage keeps a
 * two-partition frame per channel, transforms it, stores the spectrum in a ring, and multiplies
 * the frame of age k by response partition k. convolve cuts a host block into pieces that end on
 * head partition boundaries and feeds each piece to every stage first. The head then writes or
 * adds its output, and each later stage adds the output it computed one partition earlier. Each
 * stage's fill, slot and partitionsGathered are shared by these calls and reset together by
 * prepare, clear and advance.
 */
#include "processor/LofiConvolution.h"

#include <algorithm>
#include <cstring>

namespace
{
// sum += x * h over numBins complex values held as real and imaginary arrays.
void multiplyAccumulate (float* __restrict sumReal, float* __restrict sumImaginary, const float* __restrict xReal,
                         const float* __restrict xImaginary, const float* __restrict hReal, const float* __restrict hImaginary,
                         size_t numBins) noexcept
{
    // Complex product per bin, (a + bi)(c + di) = (ac - bd) + (ad + bc)i, added to the running
    // sum; the restrict qualifiers require that the sum halves, the frame and the response never
    // overlap.
    for (size_t bin = 0; bin < numBins; ++bin)
    {
        sumReal[bin] += xReal[bin] * hReal[bin] - xImaginary[bin] * hImaginary[bin];
        sumImaginary[bin] += xReal[bin] * hImaginary[bin] + xImaginary[bin] * hReal[bin];
    }
}
} // namespace

void LofiConvolution::Stage::prepare (const PartitionedSpectra& stageSpectra)
{
    // Only a pointer is kept, so the spectra must outlive the stage; load keeps them alive by
    // holding the shared response.
    spectra = &stageSpectra;
    const auto partition = (size_t) stageSpectra.partitionSize;
    const auto stride = stageSpectra.binStride;

    for (size_t channel = 0; channel < 2; ++channel)
    {
        // Frames span two partitions for overlap-save: the first half holds the previous
        // partition, the second half the one being filled. Each ring entry is 2 × binStride
        // floats, real parts before imaginary parts.
        frames[channel] = AlignedBuffer<float> (2 * partition);
        rings[channel] = AlignedBuffer<float> ((size_t) stageSpectra.numPartitions * 2 * stride);
        gathered[channel] = AlignedBuffer<float> (2 * stride);
        pendingOutput[channel] = AlignedBuffer<float> (partition);
    }

    // An empty frame at the first slot, so the next input lands at the start of the frame's second
    // half.
    fill = 0;
    slot = 0;
    partitionsGathered = 0;
}

void LofiConvolution::Stage::clear() noexcept
{
    for (size_t channel = 0; channel < 2; ++channel)
    {
        frames[channel].clear();
        rings[channel].clear();
        gathered[channel].clear();
        pendingOutput[channel].clear();
    }

    fill = 0;
    slot = 0;
    partitionsGathered = 0;
}

float* LofiConvolution::Stage::ringSlot (int channel, int age) noexcept
{
    const int numPartitions = spectra->numPartitions;
    // Age 0 is the frame being filled, age k the one k partitions before it; adding numPartitions
    // keeps the remainder non-negative. Example: 4 partitions, slot 1, age 2 gives slot 3.
    const auto index = (size_t) ((slot + numPartitions - age) % numPartitions);
    return rings[(size_t) channel].data() + index * 2 * spectra->binStride;
}

// Input goes into the frame's second half at the fill position; the caller keeps fill + numSamples
// within the partition.
void LofiConvolution::Stage::takeInput (int channel, const float* input, int numSamples) noexcept
{
    // The frame's unfilled end is zero already, so silence needs no copy.
    if (input != nullptr)
        std::copy (input, input + numSamples, frames[(size_t) channel].data() + size() + fill);
}

void LofiConvolution::Stage::gatherPartitions (int channel, int first, int end) noexcept
{
    const auto stride = spectra->binStride;
    const auto numBins = (size_t) spectra->fft->getNumBins();
    float* sum = gathered[(size_t) channel].data();

    // Adds the spectrum of each age in [first, end) times the response partition of that same age
    // into gathered; callers clear gathered when a new output begins.
    for (int age = first; age < end; ++age)
    {
        const float* frame = ringSlot (channel, age);
        multiplyAccumulate (sum, sum + stride, frame, frame + stride, spectra->real (age), spectra->imaginary (age), numBins);
    }
}

void LofiConvolution::Stage::advance() noexcept
{
    const int partition = size();

    for (auto& frame : frames)
    {
        // Slides the newest partition into the first half and zeros the second half, which
        // takeInput's silent case relies on.
        std::memcpy (frame.data(), frame.data() + partition, (size_t) partition * sizeof (float));
        std::fill (frame.data() + partition, frame.data() + 2 * partition, 0.0f);
    }

    // The oldest frame's position becomes age 0, overwritten by the next completeFrame.
    slot = (slot + 1) % spectra->numPartitions;
    fill = 0;
    partitionsGathered = 0;
}

void LofiConvolution::load (std::shared_ptr<const ConvolutionResponse> newResponse)
{
    // The response must not be null, as it is dereferenced at once; laterStages is resized so each
    // stage matches one response stage.
    response = std::move (newResponse);
    head.prepare (response->head);
    laterStages.resize (response->laterStages.size());

    size_t largestBins = head.spectra->binStride;
    int largestPartition = head.size();
    // Long enough for every ring, frame and pending output to hold only zeros.
    ringOutLength = (response->head.numPartitions + 2) * head.size();

    for (size_t index = 0; index < laterStages.size(); ++index)
    {
        auto& stage = laterStages[index];
        stage.prepare (response->laterStages[index]);
        largestBins = std::max (largestBins, stage.spectra->binStride);
        largestPartition = std::max (largestPartition, stage.size());
        ringOutLength += (stage.spectra->numPartitions + 3) * stage.size();
    }

    // Scratch sized for the largest stage, so one pair of buffers serves every stage in turn.
    binScratch = AlignedBuffer<std::complex<float>> (largestBins);
    frameScratch = AlignedBuffer<float> ((size_t) (2 * largestPartition));
    // Starting at ringOutLength makes isAtRest true until the first process call.
    samplesSinceInput = ringOutLength;
}

void LofiConvolution::process (float* const* channels, int numSamples) noexcept
{
    if (response == nullptr)
        return;

    // In replace mode the input is overwritten by the output; the ring-out count restarts after
    // this block.
    convolve (channels, numSamples, false, Output::replace);
    samplesSinceInput = 0;
}

void LofiConvolution::addRingOut (float* const* channels, int numSamples) noexcept
{
    if (isAtRest())
        return;

    convolve (channels, numSamples, true, Output::add);
    // Capped at ringOutLength, so the count cannot overflow and isAtRest stays true once reached.
    samplesSinceInput = std::min (samplesSinceInput + numSamples, ringOutLength);
}

void LofiConvolution::clearHistory() noexcept
{
    // At rest the history already holds only zeros, so clearing would change nothing.
    if (isAtRest())
        return;

    head.clear();
    for (auto& stage : laterStages)
        stage.clear();

    samplesSinceInput = ringOutLength;
}

// In pieces that never cross the end of a head partition, and so never the end of a later one either.
void LofiConvolution::convolve (float* const* channels, int numSamples, bool silentInput, Output output) noexcept
{
    for (int start = 0; start < numSamples;)
    {
        // Example: head partition 32, fill 20, block 100 gives pieces of 12, 32, 32 and 24.
        const int pieceLength = std::min (numSamples - start, head.size() - head.fill);

        // Every stage takes its input before processHeadPiece writes to channels, since in replace
        // mode that write overwrites the input.
        for (int channel = 0; channel < 2; ++channel)
        {
            const float* input = silentInput ? nullptr : channels[channel] + start;
            head.takeInput (channel, input, pieceLength);

            for (auto& stage : laterStages)
                stage.takeInput (channel, input, pieceLength);
        }

        processHeadPiece (channels, start, pieceLength, output);

        // Later stages add after the head has written, so their output sums with its output.
        for (auto& stage : laterStages)
            processLaterPiece (stage, channels, start, pieceLength);

        start += pieceLength;
    }
}

void LofiConvolution::completeFrame (Stage& stage, int channel) noexcept
{
    const auto& spectra = *stage.spectra;
    const auto stride = spectra.binStride;
    const auto numBins = (size_t) spectra.fft->getNumBins();
    float* current = stage.ringSlot (channel, 0);
    const float* sum = stage.gathered[(size_t) channel].data();
    const float* hReal = spectra.real (0);
    const float* hImaginary = spectra.imaginary (0);

    // The whole frame is transformed, including any still-zero tail after fill.
    spectra.fft->forward (stage.frames[(size_t) channel].data(), binScratch.data());

    for (size_t bin = 0; bin < numBins; ++bin)
    {
        const float xReal = binScratch[bin].real();
        const float xImaginary = binScratch[bin].imag();
        // The spectrum is stored at age 0 for later partitions to gather. A partial frame's
        // spectrum is overwritten by the next piece, and the partition's last piece leaves the
        // full one.
        current[bin] = xReal;
        current[stride + bin] = xImaginary;
        binScratch[bin] = { sum[bin] + xReal * hReal[bin] - xImaginary * hImaginary[bin],
                            sum[stride + bin] + xReal * hImaginary[bin] + xImaginary * hReal[bin] };
    }

    // Only the second half of the result is valid overlap-save output; callers read from
    // frameScratch + partition.
    spectra.fft->inverse (binScratch.data(), frameScratch.data());
}

// Zero latency: each piece transforms the partly filled frame at once and adds the earlier frames' share,
// gathered when the partition began.
void LofiConvolution::processHeadPiece (float* const* channels, int start, int numSamples, Output output) noexcept
{
    const int partition = head.size();

    for (int channel = 0; channel < 2; ++channel)
    {
        // Gathered once per partition, at its first piece, because ages 1 and beyond do not change
        // while the frame fills; a one-partition response gathers nothing.
        if (head.fill == 0)
        {
            head.gathered[(size_t) channel].clear();
            head.gatherPartitions (channel, 1, head.spectra->numPartitions);
        }

        completeFrame (head, channel);

        // Takes positions fill to fill + numSamples of the second half: earlier ones were played
        // by earlier pieces, and later ones still lack their input.
        const float* result = frameScratch.data() + partition + head.fill;
        float* destination = channels[channel] + start;

        if (output == Output::replace)
            std::copy (result, result + numSamples, destination);
        else
            juce::FloatVectorOperations::add (destination, result, numSamples);
    }

    head.fill += numSamples;

    // Pieces never cross a partition end, so fill reaches partition exactly.
    if (head.fill == partition)
        head.advance();
}

// One partition late: a later stage plays what its previous full frames give, and meanwhile gathers the
// earlier frames' share of its next output in steps, as its current frame fills.
void LofiConvolution::processLaterPiece (Stage& stage, float* const* channels, int start, int numSamples) noexcept
{
    const int partition = stage.size();

    for (int channel = 0; channel < 2; ++channel)
        juce::FloatVectorOperations::add (channels[channel] + start, stage.pendingOutput[(size_t) channel].data() + stage.fill,
                                          numSamples);

    stage.fill += numSamples;

    // Spreads the numPartitions - 1 earlier products evenly over the partition. Example: 5
    // partitions of 1024, fill 256 gives 4 × 256 / 1024 = 1, so age 1 is gathered now; at fill
    // 1024 all four are in.
    const int gatheredByNow = (stage.spectra->numPartitions - 1) * stage.fill / partition;
    for (int channel = 0; channel < 2; ++channel)
        stage.gatherPartitions (channel, stage.partitionsGathered + 1, gatheredByNow + 1);
    stage.partitionsGathered = gatheredByNow;

    // Relies on pieces ending exactly at the partition end; fill must equal partition for the
    // frame to complete.
    if (stage.fill < partition)
        return;

    // The completed output waits in pendingOutput to be played over the next partition, and
    // gathered is cleared for the next output.
    for (int channel = 0; channel < 2; ++channel)
    {
        completeFrame (stage, channel);
        std::copy (frameScratch.data() + partition, frameScratch.data() + 2 * partition,
                   stage.pendingOutput[(size_t) channel].data());
        stage.gathered[(size_t) channel].clear();
    }

    stage.advance();
}
