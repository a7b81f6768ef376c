#pragma once

// Transposed direct-form II biquad, normalised so that a0 = 1. Coefficients and states are double:
// at the oversampled rate a low-frequency section's poles sit so near z = 1 that float rounding
// moves them onto or past it.
struct BiquadSection
{
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    double z1 = 0.0, z2 = 0.0;

    inline double processSample (double x) noexcept
    {
        const double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }

    void clearState() noexcept { z1 = z2 = 0.0; }
};
