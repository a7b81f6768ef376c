#pragma once

#include "processor/PartitionedResponse.h"

#include <array>
#include <memory>
#include <vector>

// Zero-latency convolution of two channels with one response, for the lo-fi return. A head of short partitions
// answers within a host block of any size, so small blocks cost about what large ones do; later stages of
// longer partitions carry the rest of the response cheaply, each gathering its products bit by bit over the
// partition it waits for, so no single host block pays for a whole stage. Nothing is allocated while
// processing. Once its input stops, the engine is fed silence until its history holds nothing but zeros: it
// then rests, and whenever it is fed again it starts from silence, without a trace of the old audio.
class LofiConvolution
{
public:
    // The response is shared read-only with other engines; the history is sized for it and starts at rest.
    void load (std::shared_ptr<const ConvolutionResponse> response);

    // Convolves two channels of numSamples in place. Without a response it leaves them as they are.
    void process (float* const* channels, int numSamples) noexcept;

    // Feeds numSamples of silence and adds what the engine still rings with to two channels.
    void addRingOut (float* const* channels, int numSamples) noexcept;

    bool isAtRest() const noexcept { return samplesSinceInput >= ringOutLength; }

    // Drops whatever history the engine holds.
    void clearHistory() noexcept;

    int getResponseLength() const noexcept { return response != nullptr ? response->length : 0; }

private:
    // One uniformly partitioned stage for both channels: the latest two input partitions as one frame, the
    // spectra of earlier frames in a ring (real parts, then imaginary parts), one response partition for each.
    struct Stage
    {
        const PartitionedSpectra* spectra = nullptr;
        std::array<AlignedBuffer<float>, 2> frames;
        std::array<AlignedBuffer<float>, 2> rings;
        // The earlier frames' share of the output being prepared.
        std::array<AlignedBuffer<float>, 2> gathered;
        // Later stages: the output of the partition being played.
        std::array<AlignedBuffer<float>, 2> pendingOutput;
        int fill = 0;
        int slot = 0;
        int partitionsGathered = 0;

        void prepare (const PartitionedSpectra& stageSpectra);
        void clear() noexcept;
        int size() const noexcept { return spectra->partitionSize; }
        float* ringSlot (int channel, int age) noexcept;
        void takeInput (int channel, const float* input, int numSamples) noexcept;
        void gatherPartitions (int channel, int first, int end) noexcept;
        void advance() noexcept;
    };

    enum class Output
    {
        replace,
        add
    };

    void convolve (float* const* channels, int numSamples, bool silentInput, Output output) noexcept;
    void processHeadPiece (float* const* channels, int start, int numSamples, Output output) noexcept;
    void processLaterPiece (Stage& stage, float* const* channels, int start, int numSamples) noexcept;
    // The stage's current frame into its ring, and the gathered share plus the current frame's out through the
    // inverse transform, into frameScratch.
    void completeFrame (Stage& stage, int channel) noexcept;

    std::shared_ptr<const ConvolutionResponse> response;
    Stage head;
    std::vector<Stage> laterStages;
    AlignedBuffer<std::complex<float>> binScratch;
    AlignedBuffer<float> frameScratch;
    int ringOutLength = 0;
    int samplesSinceInput = 0;
};
