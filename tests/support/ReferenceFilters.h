#pragma once

#include <cmath>

// Plain textbook filters, written apart from the processor's code, to compute expected outputs.

// Trapezoidal state-variable filter for a cutoff and Q at a rate, in double precision.
struct ReferenceSvf
{
    ReferenceSvf (double frequency, double q, double rate)
    {
        const double g = std::tan (3.14159265358979323846 * frequency / rate);
        k = 1.0 / q;
        a1 = 1.0 / (1.0 + g * (g + k));
        a2 = g * a1;
        a3 = g * a2;
    }

    struct Outputs
    {
        double low, band, high;
    };

    Outputs process (double x)
    {
        const double v3 = x - ic2;
        const double v1 = a1 * ic1 + a2 * v3;
        const double v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2.0 * v1 - ic1;
        ic2 = 2.0 * v2 - ic2;
        return { v2, k * v1, x - k * v1 - v2 };
    }

    double k, a1, a2, a3, ic1 = 0.0, ic2 = 0.0;
};

// Direct-form I biquad with a0 = 1.
struct ReferenceBiquad
{
    double process (double x)
    {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }

    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
};

// y[n] = x[n] - x[n-1] + r y[n-1]: a one-pole high-pass (DC blocker) with its pole at r.
struct ReferenceDcBlocker
{
    explicit ReferenceDcBlocker (double poleIn) : pole (poleIn) {}

    double process (double x)
    {
        const double y = x - previousInput + pole * previousOutput;
        previousInput = x;
        previousOutput = y;
        return y;
    }

    double pole, previousInput = 0.0, previousOutput = 0.0;
};
