/*
 * Checks the biquad designs for the output stage against formulas of the audio EQ cookbook. It
 * covers a 1.5 dB low shelf at 90 Hz, a 2.5 dB peak at 3 kHz with Q 0.9, and first- and
 * second-order all-passes. Coefficients are compared to formulas with a0 divided out. Magnitudes
 * and phases are evaluated on the unit circle at rates from 88.2 kHz to 6.144 MHz.
 * limitPhaseFrequency is checked for its 5 Hz floor and its ceiling at 0.45 of the rate.
 */
#include "processor/OutputFilterDesigns.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

namespace
{
constexpr double pi = 3.14159265358979323846;

std::complex<double> responseAt (const BiquadSection& s, double frequency, double rate)
{
    // z1 is e^(−jω), standing for z⁻¹; the section's denominator has a0 already divided out to 1.
    const auto z1 = std::polar (1.0, -2.0 * pi * frequency / rate);
    const auto z2 = z1 * z1;
    return ((double) s.b0 + (double) s.b1 * z1 + (double) s.b2 * z2) / (1.0 + (double) s.a1 * z1 + (double) s.a2 * z2);
}

double decibelsAt (const BiquadSection& s, double frequency, double rate)
{
    return 20.0 * std::log10 (std::abs (responseAt (s, frequency, rate)));
}

double degreesAt (const BiquadSection& s, double frequency, double rate)
{
    // std::arg wraps to ±180°, so a phase of exactly 180 may come back with either sign.
    return std::arg (responseAt (s, frequency, rate)) * 180.0 / pi;
}

// The coefficients are all of order 1; the formulas here round differently from the design's own.
void expectCoefficients (const BiquadSection& s, double b0, double b1, double b2, double a0, double a1, double a2)
{
    // Absolute tolerance suits coefficients of order 1; it would be too loose for tiny
    // coefficients.
    constexpr double tolerance = 1.0e-14;
    EXPECT_NEAR (s.b0, b0 / a0, tolerance);
    EXPECT_NEAR (s.b1, b1 / a0, tolerance);
    EXPECT_NEAR (s.b2, b2 / a0, tolerance);
    EXPECT_NEAR (s.a1, a1 / a0, tolerance);
    EXPECT_NEAR (s.a2, a2 / a0, tolerance);
    // A new section must start with empty state.
    EXPECT_EQ (s.z1, 0.0);
    EXPECT_EQ (s.z2, 0.0);
}

class OutputFilterDesign : public ::testing::TestWithParam<double> {};
} // namespace

// Low shelf of the audio EQ cookbook, gain 1.5 dB, shelf slope S = 1.
TEST_P (OutputFilterDesign, LoudShelfIsTheCookbookLowShelf)
{
    const double rate = GetParam();
    // A = 10^(gain / 40) is the cookbook's amplitude for shelving and peaking filters.
    const double A = std::sqrt (std::pow (10.0, 1.5 / 20.0));
    const double w = 2.0 * pi * 90.0 / rate;
    // With S = 1 the term (A + 1/A)(1/S − 1) + 2 reduces to 2, giving alpha = sin(w) / 2 × √2; the
    // full form mirrors the cookbook.
    const double alpha = std::sin (w) / 2.0 * std::sqrt ((A + 1.0 / A) * (1.0 / 1.0 - 1.0) + 2.0);
    const double c = std::cos (w), r = 2.0 * std::sqrt (A) * alpha;
    const auto shelf = designLoudShelf (rate);

    expectCoefficients (shelf, A * ((A + 1) - (A - 1) * c + r), 2 * A * ((A - 1) - (A + 1) * c), A * ((A + 1) - (A - 1) * c - r),
                        (A + 1) + (A - 1) * c + r, -2 * ((A - 1) + (A + 1) * c), (A + 1) + (A - 1) * c - r);
}

// Peaking EQ of the audio EQ cookbook, gain 2.5 dB, Q 0.9.
TEST_P (OutputFilterDesign, LoudPeakIsTheCookbookPeak)
{
    const double rate = GetParam();
    const double A = std::sqrt (std::pow (10.0, 2.5 / 20.0));
    const double w = 2.0 * pi * 3000.0 / rate;
    const double alpha = std::sin (w) / (2.0 * 0.9);
    const auto peak = designLoudPeak (rate);

    expectCoefficients (peak, 1 + alpha * A, -2 * std::cos (w), 1 - alpha * A, 1 + alpha / A, -2 * std::cos (w), 1 - alpha / A);
}

TEST_P (OutputFilterDesign, AllPassCoefficientsFollowTheirFormulas)
{
    const double rate = GetParam();
    const double frequency = 80.0;
    const double t = std::tan (pi * frequency / rate);
    // First-order all-pass (c + z⁻¹) / (1 + c·z⁻¹) with c = (tan − 1) / (tan + 1), which turns the
    // phase by 90° at the frequency.
    const double c = (t - 1.0) / (t + 1.0);
    const double w = 2.0 * pi * frequency / rate;
    // 0.70710678 is Q = 1/√2 for the second-order all-pass.
    const double alpha = std::sin (w) / (2.0 * 0.70710678);

    expectCoefficients (designFirstOrderAllPass (frequency, rate), c, 1.0, 0.0, 1.0, c, 0.0);
    expectCoefficients (designSecondOrderAllPass (frequency, rate), 1.0 - alpha, -2.0 * std::cos (w), 1.0 + alpha,
                        1.0 + alpha, -2.0 * std::cos (w), 1.0 - alpha);
}

// Responses at every oversampled rate, 2X of 44.1 kHz to 16X of 384 kHz: with double coefficients even
// the lowest frequencies keep their shape where the poles crowd z = 1.
TEST_P (OutputFilterDesign, LoudFiltersLiftTheirBands)
{
    const double rate = GetParam();
    const auto shelf = designLoudShelf (rate);
    const auto peak = designLoudPeak (rate);

    // The shelf gives its full 1.5 dB at 1 Hz, half of it (0.75 dB) at its 90 Hz corner, and none
    // at 10 kHz.
    EXPECT_NEAR (decibelsAt (shelf, 1.0, rate), 1.5, 0.05);
    EXPECT_NEAR (decibelsAt (shelf, 90.0, rate), 0.75, 0.05);
    EXPECT_NEAR (decibelsAt (shelf, 10000.0, rate), 0.0, 0.01);
    EXPECT_NEAR (decibelsAt (peak, 3000.0, rate), 2.5, 0.01);
    EXPECT_NEAR (decibelsAt (peak, 20.0, rate), 0.0, 0.01);
}

TEST_P (OutputFilterDesign, AllPassesTurnThePhaseAtTheirFrequencyAndKeepTheLevel)
{
    const double rate = GetParam();

    for (double frequency : { 20.0, 80.0, 141.0, 1000.0 })
    {
        const auto first = designFirstOrderAllPass (frequency, rate);
        const auto second = designSecondOrderAllPass (frequency, rate);

        EXPECT_NEAR (degreesAt (first, frequency, rate), -90.0, 0.1);
        // The absolute value accepts either sign of the wrapped 180°.
        EXPECT_NEAR (std::abs (degreesAt (second, frequency, rate)), 180.0, 0.1);

        for (double probe : { 5.0, frequency / 3.0, frequency, 3.0 * frequency, 15000.0 })
        {
            // All-passes must keep the level within 0.001 dB at every probe, from 5 Hz to 15 kHz.
            EXPECT_NEAR (decibelsAt (first, probe, rate), 0.0, 1.0e-3);
            EXPECT_NEAR (decibelsAt (second, probe, rate), 0.0, 1.0e-3);
        }
    }
}

INSTANTIATE_TEST_SUITE_P (OutputStage, OutputFilterDesign, ::testing::Values (88200.0, 176400.0, 768000.0, 6144000.0));

TEST (OutputFilterDesign, PhaseFrequencyStaysBetween5HzAndNearlyHalfTheRate)
{
    // Frequencies below 5 Hz, negative ones included, are raised to 5.
    EXPECT_EQ (limitPhaseFrequency (4.9f, 88200.0), 5.0);
    EXPECT_EQ (limitPhaseFrequency (-20.0f, 88200.0), 5.0);
    EXPECT_EQ (limitPhaseFrequency (80.0f, 88200.0), 80.0);
    // The ceiling is 0.45 × 88200 = 39690 Hz.
    EXPECT_EQ (limitPhaseFrequency (50000.0f, 88200.0), 0.45 * 88200.0);
}
