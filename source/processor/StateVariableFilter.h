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

// Integrator states of the input, low and high stages of one Linkwitz-Riley split.
struct LinkwitzRileyState
{
    float inputIc1 = 0.0f, inputIc2 = 0.0f;
    float lowIc1 = 0.0f, lowIc2 = 0.0f;
    float highIc1 = 0.0f, highIc2 = 0.0f;
};
