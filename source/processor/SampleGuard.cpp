#include "processor/SampleGuard.h"

#include <cmath>
#include <limits>

// Both loops are branch-free so that the compiler vectorises them: a NaN fails every comparison.

void silenceNonAudioSamples (float* samples, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
        samples[i] = std::abs (samples[i]) <= largestAudioMagnitude ? samples[i] : 0.0f;
}

bool containsNonFiniteSample (const float* samples, int numSamples) noexcept
{
    int nonFinite = 0;

    for (int i = 0; i < numSamples; ++i)
        nonFinite |= ! (std::abs (samples[i]) <= std::numeric_limits<float>::max());

    return nonFinite != 0;
}
