/*
 * Fills one channel of a buffer with seeded uniform noise or a sine, so every run of a test sees
 * the same samples.
 */
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

// Deterministic test signals.
inline void fillWithNoise (juce::AudioBuffer<float>& buffer, int channel, juce::int64 seed, float amplitude)
{
    juce::Random random (seed);
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        buffer.setSample (channel, i, amplitude * (2.0f * random.nextFloat() - 1.0f));
}

inline void fillWithSine (juce::AudioBuffer<float>& buffer, int channel, double frequency, double rate, float amplitude,
                          int firstSampleIndex = 0)
{
    // firstSampleIndex lets a later buffer carry the phase on: 480 samples, then firstSampleIndex
    // 480, give one unbroken sine.
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        buffer.setSample (channel, i, amplitude * (float) std::sin (2.0 * 3.14159265358979323846 * frequency * (firstSampleIndex + i) / rate));
}
