/*
 * Turns a cutoff and Q into the trapezoidal SVF coefficients at one rate: g is the prewarped
 * tangent of the normalised cutoff, and a2 and a3 are a1 times g and g squared.
 */
#include "processor/StateVariableFilter.h"

#include <algorithm>
#include <cmath>

void computeSvfCoefficients (SvfCoefficients& coefficients, double rate, double frequency, double q) noexcept
{
    // The upper clamp keeps pi f / rate below pi/2, where tan diverges: at 44100 Hz a 30000 Hz
    // request becomes 19845 Hz.
    const double f = frequency < 10.0 ? 10.0 : std::min (frequency, 0.45 * rate);
    constexpr double pi = 3.14159265358979323846;
    const double g = std::tan (pi * f / rate);
    coefficients.k = static_cast<float> (1.0 / q);
    coefficients.a1 = static_cast<float> (1.0 / ((1.0 / q + g) * g + 1.0));
    coefficients.a2 = static_cast<float> (static_cast<double> (coefficients.a1) * g);
    coefficients.a3 = static_cast<float> (static_cast<double> (coefficients.a2) * g);
}
