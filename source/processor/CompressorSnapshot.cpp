/*
 * Turns one chunk's plain parameter values into compressor settings: threshold, slope, knee width
 * and make-up gain, plus one-pole coefficients recomputed from the oversampled rate so each time
 * constant stays the same in seconds.
 */
#include "processor/CompressorSnapshot.h"
#include "processor/Parameters.h"

#include <algorithm>
#include <cmath>

double computeOnePoleCoefficient (double seconds, double oversampledRate) noexcept
{
    return std::exp (-1.0 / (seconds * oversampledRate));
}

CompressorSnapshot computeCompressorSnapshot (const CompressorParameterValues& values, float oversampledRate) noexcept
{
    const auto coefficientForMilliseconds = [oversampledRate] (float milliseconds)
    {
        return computeOnePoleCoefficient (milliseconds * 0.001, oversampledRate);
    };

    // Comp 29 gives amount 0.29, ratioTerm about 2.09 (a ratio range of 1 to 8), threshold -11.6
    // dB and slope about -0.52.
    const float amount = std::clamp (values.comp / 100.0f, 0.0f, 1.0f);
    const float ratioTerm = 1.0f + 7.0f * std::pow (amount, 1.5f);

    CompressorSnapshot snapshot;
    snapshot.threshold = -40.0f * amount;
    snapshot.slope = 1.0f / ratioTerm - 1.0f;
    snapshot.kneeWidth = readSwitch (values.knee, kneeHardSwitch) ? 0.0f : 12.0f;
    // Half the reduction at 0 dB in: comp 29 gives about 3 dB, comp 100 gives 17.5 dB, within the
    // 18 dB cap.
    snapshot.makeUp = readSwitch (values.autogain, autogainParameter)
                        ? std::min (0.5f * -snapshot.threshold * (1.0f - 1.0f / ratioTerm), 18.0f)
                        : 0.0f;
    // The floors keep the time from reaching zero, where the exponent would divide by zero.
    snapshot.attackCoefficient = coefficientForMilliseconds (std::max (values.attack, 0.05f));
    snapshot.releaseCoefficient = coefficientForMilliseconds (std::max (values.release, 1.0f));
    snapshot.coefficient10ms = coefficientForMilliseconds (10.0f);
    snapshot.coefficient200ms = coefficientForMilliseconds (200.0f);
    snapshot.dynamic = values.dynamic / 100.0f;
    snapshot.coefficient2s = computeOnePoleCoefficient (2.0, oversampledRate);
    snapshot.sidechainAmount = values.scamount / 100.0f;
    snapshot.stereoMode = static_cast<StereoMode> (readChoice (values.stereo, stereoParameter));
    snapshot.coefficient12ms = coefficientForMilliseconds (12.0f);
    snapshot.coefficient1500us = coefficientForMilliseconds (1.5f);
    return snapshot;
}
