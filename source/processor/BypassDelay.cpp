/*
 * Keeps a power-of-two ring of recent input per main channel, so bypassed output can be the input
 * delayed by a fixed count of samples. write only records input; process records it and swaps in
 * older samples. Both advance the shared writePosition by the whole block, so recorded and read
 * positions stay aligned whichever path a block takes.
 */
#include "processor/BypassDelay.h"

#include "processor/SampleGuard.h"

#include <algorithm>

void BypassDelay::prepare (int longestDelay)
{
    // Smallest power of two above longestDelay, so mask covers it: 100 gives 128 (mask 127), 128
    // gives 256.
    int length = 1;
    while (length <= longestDelay)
        length *= 2;

    for (auto& channel : history)
        channel.assign ((size_t) length, 0.0f);

    mask = length - 1;
    writePosition = 0;
}

void BypassDelay::clear() noexcept
{
    for (auto& channel : history)
        std::fill (channel.begin(), channel.end(), 0.0f);
}

void BypassDelay::write (const float* const* channels, int numChannels, int numSamples) noexcept
{
    // Only the newest samples can ever be read back.
    const int kept = std::min (numSamples, mask + 1);
    // Samples more than a ring length back would be overwritten anyway; writePosition still
    // advances by numSamples.
    const int skipped = numSamples - kept;

    for (int channel = 0; channel < std::min (numChannels, 2); ++channel)
    {
        float* ring = history[(size_t) channel].data();

        for (int i = 0; i < kept; ++i)
            ring[(writePosition + skipped + i) & mask] = silenceIfNonAudio (channels[channel][skipped + i]);
    }

    writePosition = (writePosition + numSamples) & mask;
}

void BypassDelay::process (float* const* channels, int numChannels, int numSamples, int delay) noexcept
{
    // A delay above mask is served as mask.
    const int readOffset = std::clamp (delay, 0, mask);

    for (int channel = 0; channel < std::min (numChannels, 2); ++channel)
    {
        float* ring = history[(size_t) channel].data();
        float* samples = channels[channel];

        for (int i = 0, position = writePosition; i < numSamples; ++i, position = (position + 1) & mask)
        {
            // Stored before it is read, so a delay of 0 returns the same sample.
            ring[position] = silenceIfNonAudio (samples[i]);
            samples[i] = ring[(position - readOffset) & mask];
        }
    }

    writePosition = (writePosition + numSamples) & mask;
}
