/*
 * Closed-form designs for the output stage's biquads from bilinear-transform formulas. Each
 * section is returned as b0, b1, b2, a1, a2, already divided by a0. There is also a clamp for the
 * analog phase frequency.
 */
#include "processor/OutputFilterDesigns.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double pi = 3.14159265358979323846;
} // namespace

BiquadSection designLoudShelf (double rate) noexcept
{
    // A is 10^(dB/40), so +1.5 dB gives an exponent of 0.0375 and A of about 1.0902.
    const double A = std::pow (10.0, 0.0375);
    const double w = 2.0 * pi * 90.0 / rate;
    const double cosW = std::cos (w);
    // At a shelf slope of 1, the slope term under the root reduces to 2, which leaves sin(w)/2
    // times the square root of 2.
    const double alpha = std::sin (w) / 2.0 * std::sqrt (2.0);
    const double twoRootAAlpha = 2.0 * std::sqrt (A) * alpha;
    const double a0 = (A + 1.0) + (A - 1.0) * cosW + twoRootAAlpha;

    return BiquadSection { A * ((A + 1.0) - (A - 1.0) * cosW + twoRootAAlpha) / a0,
                           2.0 * A * ((A - 1.0) - (A + 1.0) * cosW) / a0,
                           A * ((A + 1.0) - (A - 1.0) * cosW - twoRootAAlpha) / a0,
                           -2.0 * ((A - 1.0) + (A + 1.0) * cosW) / a0,
                           ((A + 1.0) + (A - 1.0) * cosW - twoRootAAlpha) / a0 };
}

BiquadSection designLoudPeak (double rate) noexcept
{
    // +2.5 dB gives 2.5/40 = 0.0625. Q 0.9 makes sin(w)/(2Q) equal to sin(w)/1.8.
    const double A = std::pow (10.0, 0.0625);
    const double w = 2.0 * pi * 3000.0 / rate;
    const double alpha = std::sin (w) / 1.8;
    const double a0 = 1.0 + alpha / A;
    // For a peak filter the feedforward and feedback b1/a1 terms are equal, so one value fills
    // both slots.
    const double b1 = -2.0 * std::cos (w) / a0;

    return BiquadSection { (1.0 + alpha * A) / a0, b1, (1.0 - alpha * A) / a0, b1, (1.0 - alpha / A) / a0 };
}

BiquadSection designFirstOrderAllPass (double frequency, double rate) noexcept
{
    const double t = std::tan (pi * frequency / rate);
    // At a quarter of the rate, t is 1 and c is 0, so the section becomes a pure one-sample delay.
    const double c = (t - 1.0) / (t + 1.0);
    return BiquadSection { c, 1.0, 0.0, c, 0.0 };
}

BiquadSection designSecondOrderAllPass (double frequency, double rate) noexcept
{
    const double w = 2.0 * pi * frequency / rate;
    // The numerator is the denominator reversed (b0, b1, 1 against 1, b1, b0), and that is what
    // makes the magnitude flat.
    const double alpha = std::sin (w) / 1.41421356;
    const double b0 = (1.0 - alpha) / (1.0 + alpha);
    const double b1 = -2.0 * std::cos (w) / (1.0 + alpha);
    return BiquadSection { b0, b1, 1.0, b1, b0 };
}

double limitPhaseFrequency (float afreq, double rate) noexcept
{
    // For example, an afreq of 3 gives 5 Hz, and at 88200 Hz the value is capped at 39690 Hz.
    return afreq < 5.0f ? 5.0 : std::min ((double) afreq, 0.45 * rate);
}
