#pragma once

#include <cmath>

// Samples that no audio source produces: NaN, infinities and blow-ups of broken upstream processing.

// Float audio may run far above full scale, but nothing musical comes near +100 dBFS; a larger value is a
// broken upstream filter, and its square would swamp the detectors' 2 s levels (or overflow them) for minutes.
constexpr float largestAudioMagnitude = 1.0e5f;

// The sample, or silence for one that no audio source produces.
inline float silenceIfNonAudio (float sample) noexcept
{
    return std::abs (sample) <= largestAudioMagnitude ? sample : 0.0f;
}

// Replaces every sample that is not finite or lies beyond largestAudioMagnitude by silence.
void silenceNonAudioSamples (float* samples, int numSamples) noexcept;

// True when any of the samples is not finite or lies beyond largestAudioMagnitude.
bool containsNonAudioSample (const float* samples, int numSamples) noexcept;
