#pragma once

#include <cmath>
#include <complex>

// Exact transfer value of a finite response at one frequency, summed in double precision.
inline std::complex<double> transferAt (const float* response, int length, double frequency, double rate)
{
    const double w = 2.0 * 3.14159265358979323846 * frequency / rate;
    std::complex<double> sum;
    for (int n = 0; n < length; ++n)
        sum += (double) response[n] * std::polar (1.0, -w * n);
    return sum;
}

inline double magnitudeInDecibelsAt (const float* response, int length, double frequency, double rate)
{
    return 20.0 * std::log10 (std::abs (transferAt (response, length, frequency, rate)));
}
