#include "processor/SampleGuard.h"

#include <cmath>

// Both loops are branch-free so that the compiler vectorises them: a NaN fails every comparison.

void silenceNonAudioSamples (float* samples, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
        samples[i] = silenceIfNonAudio (samples[i]);
}

bool containsNonAudioSample (const float* samples, int numSamples) noexcept
{
    int nonAudio = 0;

    for (int i = 0; i < numSamples; ++i)
        nonAudio |= ! (std::abs (samples[i]) <= largestAudioMagnitude);

    return nonAudio != 0;
}
