#pragma once

#include <cmath>

// 10 log10(p + 1e-12): the offset keeps silence finite.
inline float powerToDecibels (float power) noexcept
{
    return 10.0f * std::log10 (power + 1.0e-12f);
}

// Exact silence at or below -59.9 dB, so a fader at its bottom mutes.
inline float decibelsToGainFloored (float decibels) noexcept
{
    if (decibels <= -59.9f || ! (decibels > -100.0f))
        return 0.0f;

    return std::pow (10.0f, decibels * 0.05f);
}

// Gain computer in dB for a level `over` the threshold; slope is negative or zero.
inline float computeSoftKneeGain (float over, float slope, float knee) noexcept
{
    if (knee > 0.0f && knee >= 2.0f * std::abs (over))
    {
        const float x = over + knee / 2.0f;
        return x * x * slope / (2.0f * knee);
    }

    if (over <= 0.0f)
        return 0.0f;

    return over * slope;
}
