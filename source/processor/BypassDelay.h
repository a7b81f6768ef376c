#pragma once

#include <array>
#include <vector>

// The last few input samples of the two main channels, so that bypassed output can be the input delayed by
// exactly the latency the processed output has. Fed with every block, processed or bypassed, so bypass always
// starts from the input that came just before it.
class BypassDelay
{
public:
    // Room for delays up to longestDelay samples, cleared. Allocates when the room grows.
    void prepare (int longestDelay);

    void clear() noexcept;

    // Remembers the input of numChannels (at most two) channels.
    void write (const float* const* channels, int numChannels, int numSamples) noexcept;

    // Remembers the input and replaces it, in place, by the input `delay` samples earlier.
    void process (float* const* channels, int numChannels, int numSamples, int delay) noexcept;

private:
    // A power-of-two ring per channel; `mask` is its length less one, the longest delay it serves. Before
    // prepare, a single sample: no delay.
    std::array<std::vector<float>, 2> history { std::vector<float> (1), std::vector<float> (1) };
    int mask = 0;
    int writePosition = 0;
};
