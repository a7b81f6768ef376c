#pragma once

#include <array>

// Coefficients of a topology-preserving (trapezoidal) state-variable filter. The integrator
// states live apart from them so several channels and stages can share one record.
struct SvfCoefficients
{
    float k = 1.4142135f;
    float a1 = 1.0f;
    float a2 = 0.0f;
    float a3 = 0.0f;
};

// Integrator states ic1, ic2 of one channel of a filter. Double: at the oversampled rate a low
// filter's integrators move by a few parts in a million per sample, which float would round away.
using SvfState = std::array<double, 2>;

// Integrator states of the input, low and high stages of one Linkwitz-Riley split, double like SvfState.
struct LinkwitzRileyState
{
    double inputIc1 = 0.0, inputIc2 = 0.0;
    double lowIc1 = 0.0, lowIc2 = 0.0;
    double highIc1 = 0.0, highIc2 = 0.0;
};

// Designs in double and stores in float; the frequency is held between 10 Hz and 0.45 x rate.
void computeSvfCoefficients (SvfCoefficients& coefficients, double rate, double frequency, double q) noexcept;

struct SvfOutputs
{
    double low, band, high;
};

// One sample through the filter; band is the unity-gain band-pass k x b.
inline SvfOutputs processSvf (const SvfCoefficients& c, double& ic1, double& ic2, double x) noexcept
{
    const double d = x - ic2;
    const double b = c.a1 * ic1 + c.a2 * d;
    const double l = ic2 + c.a2 * ic1 + c.a3 * d;
    ic1 = 2.0 * b - ic1;
    ic2 = 2.0 * l - ic2;
    return { l, c.k * b, x - c.k * b - l };
}

// Fourth-order Linkwitz-Riley split; low + high is an all-pass of x.
inline void splitLinkwitzRiley (LinkwitzRileyState& s, const SvfCoefficients& c, double x, double& low, double& high) noexcept
{
    const auto input = processSvf (c, s.inputIc1, s.inputIc2, x);
    low = processSvf (c, s.lowIc1, s.lowIc2, input.low).low;
    high = processSvf (c, s.highIc1, s.highIc2, input.high).high;
}
