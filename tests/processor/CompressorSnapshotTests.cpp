/*
 * computeCompressorSnapshot turns CompressorParameterValues and a sample rate into the threshold,
 * slope, make-up, knee width, one-pole coefficients, fractions and stereo mode. Each test checks
 * one of these mappings. The expected values fit a threshold of -0.4 x comp and a ratio term of 1
 * + 7 x (comp / 100)^1.5. Comp 100 gives a ratio term of 8, a slope of 1/8 - 1 = -0.875 and a
 * make-up of 0.5 x 40 x 0.875 = 17.5.
 */
#include "processor/CompressorSnapshot.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr float rate = 176400.0f;

double expectedCoefficient (double seconds)
{
    // For example, 10 ms gives e^(-1 / 1764).
    return std::exp (-1.0 / (seconds * rate));
}

TEST (CompressorSnapshot, CompZeroLeavesTheSignalAlone)
{
    CompressorParameterValues values;
    values.comp = 0.0f;

    const auto snapshot = computeCompressorSnapshot (values, rate);

    EXPECT_EQ (snapshot.threshold, 0.0f);
    EXPECT_EQ (snapshot.slope, 0.0f);
    EXPECT_EQ (snapshot.makeUp, 0.0f);
}

TEST (CompressorSnapshot, CompHundredIsEightToOneAtMinusFortyWithSeventeenAndAHalfDecibelsMakeUp)
{
    CompressorParameterValues values;
    values.comp = 100.0f;

    const auto snapshot = computeCompressorSnapshot (values, rate);

    EXPECT_FLOAT_EQ (snapshot.threshold, -40.0f);
    EXPECT_FLOAT_EQ (snapshot.slope, -0.875f);
    EXPECT_FLOAT_EQ (snapshot.makeUp, 17.5f);

    values.autogain = 0.0f;
    // With autogain at 0, the same comp yields no make-up.
    EXPECT_EQ (computeCompressorSnapshot (values, rate).makeUp, 0.0f);
}

TEST (CompressorSnapshot, DefaultCompAmount)
{
    // a = 0.29: ratio term 1 + 7 x 0.29^1.5.
    const double ratioTerm = 1.0 + 7.0 * std::pow (0.29, 1.5);
    // A default-constructed struct implies comp 29 (threshold -11.6).
    const auto snapshot = computeCompressorSnapshot (CompressorParameterValues {}, rate);

    EXPECT_FLOAT_EQ (snapshot.threshold, -11.6f);
    EXPECT_FLOAT_EQ (snapshot.slope, (float) (1.0 / ratioTerm - 1.0));
    EXPECT_FLOAT_EQ (snapshot.makeUp, (float) (0.5 * 11.6 * (1.0 - 1.0 / ratioTerm)));
}

// Out-of-range comp acts like its nearer end: 150 like 100, and -20 like 0.
TEST (CompressorSnapshot, CompIsClampedToItsRange)
{
    CompressorParameterValues values;
    values.comp = 150.0f;
    EXPECT_FLOAT_EQ (computeCompressorSnapshot (values, rate).threshold, -40.0f);

    values.comp = -20.0f;
    EXPECT_EQ (computeCompressorSnapshot (values, rate).threshold, 0.0f);
}

TEST (CompressorSnapshot, KneeChoices)
{
    CompressorParameterValues values;
    values.knee = 0.0f;
    // Knee choice 0 gives a 12 dB knee and choice 1 a hard knee.
    EXPECT_EQ (computeCompressorSnapshot (values, rate).kneeWidth, 12.0f);

    values.knee = 1.0f;
    EXPECT_EQ (computeCompressorSnapshot (values, rate).kneeWidth, 0.0f);
}

TEST (CompressorSnapshot, CoefficientsAreTimeConstantsAtTheOversampledRate)
{
    CompressorParameterValues values;
    values.attack = 15.0f;
    values.release = 270.0f;
    values.dynamic = 21.0f;
    values.scamount = 40.0f;

    const auto snapshot = computeCompressorSnapshot (values, rate);

    EXPECT_DOUBLE_EQ (snapshot.attackCoefficient, expectedCoefficient (0.015));
    EXPECT_DOUBLE_EQ (snapshot.releaseCoefficient, expectedCoefficient (0.270));
    EXPECT_DOUBLE_EQ (snapshot.coefficient10ms, expectedCoefficient (0.010));
    EXPECT_DOUBLE_EQ (snapshot.coefficient200ms, expectedCoefficient (0.200));
    EXPECT_DOUBLE_EQ (snapshot.coefficient2s, expectedCoefficient (2.0));
    EXPECT_DOUBLE_EQ (snapshot.coefficient12ms, expectedCoefficient (0.012));
    EXPECT_DOUBLE_EQ (snapshot.coefficient1500us, expectedCoefficient (0.0015));
    // Percent parameters become fractions: 21 becomes 0.21 and 40 becomes 0.4.
    EXPECT_FLOAT_EQ (snapshot.dynamic, 0.21f);
    EXPECT_FLOAT_EQ (snapshot.sidechainAmount, 0.4f);
}

TEST (CompressorSnapshot, AttackAndReleaseHaveFloors)
{
    CompressorParameterValues values;
    values.attack = 0.01f;
    values.release = 0.2f;

    const auto snapshot = computeCompressorSnapshot (values, rate);

    // The floors are the float parameter values 0.05 and 1 ms.
    EXPECT_DOUBLE_EQ (snapshot.attackCoefficient, expectedCoefficient (0.05f * 0.001));
    EXPECT_DOUBLE_EQ (snapshot.releaseCoefficient, expectedCoefficient (0.001));
}

TEST (CompressorSnapshot, StereoModeIsTruncatedAndClamped)
{
    // 1.7 truncates to Dual. Values below 0 clamp to Stereo, and values above 2 clamp to MidSide.
    const std::pair<float, StereoMode> cases[] = {
        { -1.0f, StereoMode::Stereo }, { 0.0f, StereoMode::Stereo }, { 1.7f, StereoMode::Dual },
        { 2.0f, StereoMode::MidSide }, { 5.0f, StereoMode::MidSide },
    };

    for (const auto& [stereo, expected] : cases)
    {
        CompressorParameterValues values;
        values.stereo = stereo;
        EXPECT_EQ (computeCompressorSnapshot (values, rate).stereoMode, expected) << stereo;
    }
}
} // namespace
