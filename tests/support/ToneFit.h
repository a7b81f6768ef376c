#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

// Least-squares fit, in double, of a tone and its harmonics below 0.45 x rate to a run of samples
// (no DC term, so an offset counts as residual).
struct ToneFit
{
    double amplitude = 0.0;   // of the fundamental
    double residualRms = 0.0; // what the fit leaves
};

inline ToneFit fitTone (const float* samples, int count, double frequency, double rate, int maxHarmonics)
{
    const int harmonics = std::max (1, std::min (maxHarmonics, (int) (0.45 * rate / frequency)));
    const int columns = 2 * harmonics;
    // Row n of the basis: cos and sin of each harmonic, the harmonics as powers of the fundamental's phasor.
    std::vector<double> row ((size_t) columns);
    const auto fillRow = [&] (int n)
    {
        const auto fundamental = std::polar (1.0, 2.0 * 3.14159265358979323846 * frequency * n / rate);
        auto phasor = fundamental;
        for (int harmonic = 0; harmonic < harmonics; ++harmonic, phasor *= fundamental)
        {
            row[(size_t) (2 * harmonic)] = phasor.real();
            row[(size_t) (2 * harmonic + 1)] = phasor.imag();
        }
    };

    // Normal equations [A^T A | A^T y], solved by Gauss-Jordan elimination with partial pivoting.
    std::vector<std::vector<double>> system ((size_t) columns, std::vector<double> ((size_t) columns + 1, 0.0));
    for (int n = 0; n < count; ++n)
    {
        fillRow (n);
        for (int i = 0; i < columns; ++i)
        {
            for (int j = 0; j < columns; ++j)
                system[(size_t) i][(size_t) j] += row[(size_t) i] * row[(size_t) j];
            system[(size_t) i][(size_t) columns] += row[(size_t) i] * samples[n];
        }
    }

    for (int pivot = 0; pivot < columns; ++pivot)
    {
        const auto largest = std::max_element (system.begin() + pivot, system.end(), [pivot] (const auto& a, const auto& b)
                                               { return std::abs (a[(size_t) pivot]) < std::abs (b[(size_t) pivot]); });
        std::swap (system[(size_t) pivot], *largest);
        for (int i = 0; i < columns; ++i)
        {
            if (i == pivot)
                continue;
            const double factor = system[(size_t) i][(size_t) pivot] / system[(size_t) pivot][(size_t) pivot];
            for (int j = pivot; j <= columns; ++j)
                system[(size_t) i][(size_t) j] -= factor * system[(size_t) pivot][(size_t) j];
        }
    }

    std::vector<double> weights ((size_t) columns);
    for (int i = 0; i < columns; ++i)
        weights[(size_t) i] = system[(size_t) i][(size_t) columns] / system[(size_t) i][(size_t) i];

    double sumOfSquares = 0.0;
    for (int n = 0; n < count; ++n)
    {
        fillRow (n);
        double fitted = 0.0;
        for (int column = 0; column < columns; ++column)
            fitted += weights[(size_t) column] * row[(size_t) column];
        sumOfSquares += (samples[n] - fitted) * (samples[n] - fitted);
    }

    return { std::hypot (weights[0], weights[1]), std::sqrt (sumOfSquares / count) };
}
