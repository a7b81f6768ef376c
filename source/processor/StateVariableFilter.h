#pragma once

// Coefficients of a topology-preserving (trapezoidal) state-variable filter. The integrator
// states live apart from them so several channels and stages can share one record.
struct SvfCoefficients
{
    float k = 1.4142135f;
    float a1 = 1.0f;
    float a2 = 0.0f;
    float a3 = 0.0f;
};

// Integrator states of the input, low and high stages of one Linkwitz-Riley split. Sample is float,
// or a vector of floats when several channels run side by side through the same filter.
template <typename Sample>
struct BasicLinkwitzRileyState
{
    Sample inputIc1 {}, inputIc2 {};
    Sample lowIc1 {}, lowIc2 {};
    Sample highIc1 {}, highIc2 {};
};

using LinkwitzRileyState = BasicLinkwitzRileyState<float>;

// Designs in double and stores in float; the frequency is held between 10 Hz and 0.45 x rate.
void computeSvfCoefficients (SvfCoefficients& coefficients, double rate, double frequency, double q) noexcept;

template <typename Sample>
struct BasicSvfOutputs
{
    Sample low, band, high;
};

using SvfOutputs = BasicSvfOutputs<float>;

// One sample through the filter; band is the unity-gain band-pass k x b.
template <typename Sample>
inline BasicSvfOutputs<Sample> processSvf (const SvfCoefficients& c, Sample& ic1, Sample& ic2, Sample x) noexcept
{
    const Sample d = x - ic2;
    const Sample b = c.a1 * ic1 + c.a2 * d;
    const Sample l = ic2 + c.a2 * ic1 + c.a3 * d;
    ic1 = 2.0f * b - ic1;
    ic2 = 2.0f * l - ic2;
    return { l, c.k * b, x - c.k * b - l };
}

// Fourth-order Linkwitz-Riley split; low + high is an all-pass of x.
template <typename Sample>
inline void splitLinkwitzRiley (BasicLinkwitzRileyState<Sample>& s, const SvfCoefficients& c, Sample x, Sample& low, Sample& high) noexcept
{
    const auto input = processSvf (c, s.inputIc1, s.inputIc2, x);
    low = processSvf (c, s.lowIc1, s.lowIc2, input.low).low;
    high = processSvf (c, s.highIc1, s.highIc2, input.high).high;
}
