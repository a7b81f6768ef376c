/*
 * Checks a partitioned convolution engine against a direct double-precision sum taken with the
 * same random response. Each Shape gives a response length and the smallest and largest partition
 * sizes. A test builds the response, partitions it with makeConvolutionResponse, loads it into
 * LofiConvolution and then runs stereo noise through it in place. The tests cover host blocks of
 * mixed sizes, the tail that addRingOut delivers after the input stops, and clearHistory dropping
 * earlier input. A last test checks that an engine with no response passes audio through
 * unchanged.
 */
#include "processor/LofiConvolution.h"
#include "support/SignalFill.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// One engine layout under test: the response length in taps and the smallest and largest partition
// sizes that are passed to makeConvolutionResponse.
struct Shape
{
    int responseLength, headPartition, largestPartition;
};

// Text added to failed assertions so the failing shape can be identified, e.g. "3000 taps,
// partitions from 32 to 1024".
std::string describe (const Shape& shape)
{
    return std::to_string (shape.responseLength) + " taps, partitions from " + std::to_string (shape.headPartition) + " to "
           + std::to_string (shape.largestPartition);
}

// Mono noise response scaled by 1/sqrt(length), e.g. about 0.0183 for 3000 taps, so that longer
// responses do not give louder outputs.
juce::AudioBuffer<float> makeRandomResponse (int length)
{
    juce::AudioBuffer<float> response (1, length);
    fillWithNoise (response, 0, 5, 1.0f / std::sqrt ((float) length));
    return response;
}

// Wraps the partitioned response in a shared_ptr to const, which is the form load() takes.
std::shared_ptr<const ConvolutionResponse> partition (const juce::AudioBuffer<float>& response, const Shape& shape)
{
    return std::make_shared<const ConvolutionResponse> (makeConvolutionResponse (response, shape.headPartition, shape.largestPartition));
}

// The textbook sum, in double.
std::vector<double> convolveDirectly (const juce::AudioBuffer<float>& input, int channel, const juce::AudioBuffer<float>& response,
                                      int outputLength)
{
    // The bounds k <= n and n - k < input length treat input before sample 0 and after its end as
    // zero, so outputLength may run past the input to cover the ring-out.
    std::vector<double> output ((size_t) outputLength, 0.0);

    for (int n = 0; n < outputLength; ++n)
        for (int k = 0; k < response.getNumSamples() && k <= n; ++k)
            if (n - k < input.getNumSamples())
                output[(size_t) n] += (double) response.getSample (0, k) * input.getSample (channel, n - k);

    return output;
}

juce::AudioBuffer<float> makeStereoNoise (int length)
{
    // The two channels get different fill arguments, so left and right differ and a mix-up of
    // channels would show.
    juce::AudioBuffer<float> input (2, length);
    fillWithNoise (input, 0, 11, 0.5f);
    fillWithNoise (input, 1, 12, 0.5f);
    return input;
}

// Host blocks of every kind of size: single samples, a partition and one more, runs across partitions and heads.
constexpr int pieceSizes[] = { 1, 7, 32, 33, 100, 512, 1024, 2049, 5, 64, 256 };

// Empty fixture that runs each TEST_P below once for each Shape listed in
// INSTANTIATE_TEST_SUITE_P.
class LofiConvolutionShapes : public ::testing::TestWithParam<Shape>
{
};
} // namespace

TEST_P (LofiConvolutionShapes, MatchesTheDirectSumWhateverTheBlocksAreCutInto)
{
    const auto shape = GetParam();
    const auto response = makeRandomResponse (shape.responseLength);
    LofiConvolution engine;
    engine.load (partition (response, shape));

    // Three responses plus an odd remainder, so the run crosses several full response lengths and
    // does not end on a partition boundary.
    auto signal = makeStereoNoise (3 * shape.responseLength + 777);
    // Copied before processing because process() overwrites signal in place.
    const auto input = signal;

    for (int start = 0, piece = 0; start < signal.getNumSamples(); ++piece)
    {
        // Cycles through pieceSizes and cuts the last piece to what remains, so start never runs
        // past the end.
        const int length = std::min (pieceSizes[piece % std::size (pieceSizes)], signal.getNumSamples() - start);
        float* channels[] = { signal.getWritePointer (0, start), signal.getWritePointer (1, start) };
        engine.process (channels, length);
        start += length;
    }

    for (int channel = 0; channel < 2; ++channel)
    {
        const auto expected = convolveDirectly (input, channel, response, signal.getNumSamples());
        for (int n = 0; n < signal.getNumSamples(); ++n)
            ASSERT_NEAR (signal.getSample (channel, n), expected[(size_t) n], 2.0e-5) << describe (shape) << ", sample " << n;
    }
}

// After 1500 samples of noise the engine must still owe output. addRingOut must then give the
// direct sum past the input's end, and once the engine is at rest, silent input must come out as
// exact zeros.
TEST_P (LofiConvolutionShapes, RingsOutWithTheRestOfTheSumThenRestsInSilence)
{
    const auto shape = GetParam();
    const auto response = makeRandomResponse (shape.responseLength);
    LofiConvolution engine;
    engine.load (partition (response, shape));

    const auto input = makeStereoNoise (1500);
    auto played = input;
    engine.process (played.getArrayOfWritePointers(), played.getNumSamples());
    EXPECT_FALSE (engine.isAtRest());

    // Ring-out adds to what is there: start from silence and collect it piece by piece.
    juce::AudioBuffer<float> tail (2, shape.responseLength + 5 * shape.largestPartition);
    tail.clear();
    int collected = 0;
    // The loop stops when isAtRest turns true. The buffer holds the response length plus five
    // largest partitions; if that room runs out, the ASSERT_GT below fails.
    for (int piece = 0; ! engine.isAtRest(); ++piece)
    {
        const int length = std::min (pieceSizes[piece % std::size (pieceSizes)], tail.getNumSamples() - collected);
        ASSERT_GT (length, 0) << describe (shape) << ": still ringing after " << collected << " samples";
        float* channels[] = { tail.getWritePointer (0, collected), tail.getWritePointer (1, collected) };
        engine.addRingOut (channels, length);
        collected += length;
    }

    for (int channel = 0; channel < 2; ++channel)
    {
        // The direct sum is extended past the input so that its entries from the input length
        // onward are the expected tail.
        const auto expected = convolveDirectly (input, channel, response, input.getNumSamples() + collected);
        for (int n = 0; n < collected; ++n)
            ASSERT_NEAR (tail.getSample (channel, n), expected[(size_t) (input.getNumSamples() + n)], 2.0e-5) << describe (shape) << ", sample " << n;
    }

    // At rest nothing of the old input is left to come out.
    juce::AudioBuffer<float> silence (2, shape.responseLength + shape.largestPartition);
    silence.clear();
    engine.process (silence.getArrayOfWritePointers(), silence.getNumSamples());
    for (int channel = 0; channel < 2; ++channel)
        for (int n = 0; n < silence.getNumSamples(); ++n)
            ASSERT_EQ (silence.getSample (channel, n), 0.0f) << describe (shape) << ", sample " << n;
}

// Half a response of noise is fed and then cleared. An impulse of +1 on the left and -1 on the
// right must then give the response and its negation exactly, with zeros after, so any leftover
// noise would show.
TEST_P (LofiConvolutionShapes, ClearingTheHistoryForgetsEarlierInput)
{
    const auto shape = GetParam();
    const auto response = makeRandomResponse (shape.responseLength);
    LofiConvolution engine;
    engine.load (partition (response, shape));

    auto noise = makeStereoNoise (shape.responseLength / 2 + 3);
    engine.process (noise.getArrayOfWritePointers(), noise.getNumSamples());
    engine.clearHistory();
    EXPECT_TRUE (engine.isAtRest());

    juce::AudioBuffer<float> impulse (2, shape.responseLength + 16);
    impulse.clear();
    impulse.setSample (0, 0, 1.0f);
    impulse.setSample (1, 0, -1.0f);
    engine.process (impulse.getArrayOfWritePointers(), impulse.getNumSamples());

    for (int n = 0; n < impulse.getNumSamples(); ++n)
    {
        // A unit impulse makes the output equal to the response itself; past responseLength the
        // output must be zero.
        const float expected = n < shape.responseLength ? response.getSample (0, n) : 0.0f;
        ASSERT_NEAR (impulse.getSample (0, n), expected, 1.0e-6) << describe (shape) << ", sample " << n;
        ASSERT_NEAR (impulse.getSample (1, n), -expected, 1.0e-6) << describe (shape) << ", sample " << n;
    }
}

// Head and later stages up to the largest partition and beyond it, a head alone (shorter than, or exactly,
// one head), a head ended early by the largest partition, a last partition with one sample.
INSTANTIATE_TEST_SUITE_P (Partitions, LofiConvolutionShapes,
                          ::testing::Values (Shape { 3000, 32, 1024 }, Shape { 20000, 16, 4096 }, Shape { 500, 64, 2048 },
                                             Shape { 512, 64, 2048 }, Shape { 5000, 256, 1024 }, Shape { 2049, 32, 2048 }));

// Without load(), process must leave every sample bit-identical and the engine must report that it
// is at rest.
TEST (LofiConvolution, WithoutAResponseLeavesTheSignalAlone)
{
    LofiConvolution engine;
    auto signal = makeStereoNoise (300);
    const auto input = signal;

    engine.process (signal.getArrayOfWritePointers(), signal.getNumSamples());

    EXPECT_TRUE (engine.isAtRest());
    for (int channel = 0; channel < 2; ++channel)
        for (int n = 0; n < signal.getNumSamples(); ++n)
            ASSERT_EQ (signal.getSample (channel, n), input.getSample (channel, n));
}
