/*
 * Checks the two functions that turn a lofi mode, an amount and a sample rate into stage settings
 * and a filter shape. The values are compared against a hand-worked table at 88.2 kHz and against
 * single properties. Each call to makeLofiSettings or makeLofiFilterShape stands alone, so no
 * state carries between cases. Modes 1 and 2 (the test names call them sampler and tape) fill the
 * table. Mode 0 must keep the LofiSettings defaults with a flat filter. Modes outside 0 to 2 are
 * clamped.
 */
#include "processor/LofiStage.h"

#include <gtest/gtest.h>

namespace
{
// The oversampled rate the table was worked at; the envelope and hold columns depend on it.
constexpr float rate = 88200.0f;

// One expected row: the settings fields from wet to hiss, then the filter's cutoff and q, all for
// one mode and amount.
struct SettingsCase
{
    int mode;
    float amount;
    // Read across the rows: wet is min(1, amount / 25). Bias is 0.0005 × amount for mode 1 and
    // 0.0015 × amount for mode 2. Drive is 10^(amount / 200) for mode 1 (25 gives 10^0.125 =
    // 1.3335) and 10^(0.009 × amount) for mode 2 (100 gives 7.943). levelDrive is 0.03 × amount
    // for mode 1 only.
    float wet, drive, bias, levelDrive, envelopeAttack, envelopeRelease, crush, steps, holdStep, hiss;
    // Cutoff is 16000 × 0.28^(amount / 100) for mode 1 (25 gives 11638.8) and 20000 × 0.25^(amount
    // / 100) for mode 2 (55 gives 9330.3). Mode 1 q is 0.75 + 0.003 × amount; mode 2 q stays at
    // 1/√2.
    float cutoff, q;
};

// Worked out by hand at 88.2 kHz: envelope coefficients e^(-1/(0.002 fs)) and e^(-1/(0.08 fs)).
const SettingsCase settingsCases[] = {
    { 1, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.99434710f, 0.99985829f, 0.0f, 32768.0f, 0.5f, 0.0f, 16000.0f, 0.75f },
    { 1, 25.0f, 1.0f, 1.3335214f, 0.0125f, 0.75f, 0.99434710f, 0.99985829f, 0.0f, 32768.0f, 0.5f, 0.0f, 11638.834f, 0.825f },
    { 1, 55.0f, 1.0f, 1.8836491f, 0.0275f, 1.65f, 0.99434710f, 0.99985829f, 0.0f, 32768.0f, 0.5f, 0.0f, 7944.3231f, 0.915f },
    { 1, 100.0f, 1.0f, 3.1622777f, 0.05f, 3.0f, 0.99434710f, 0.99985829f, 1.0f, 2048.0f, 0.275f, 0.004f, 4480.0f, 1.05f },
    { 2, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 32768.0f, 1.0f, 0.0f, 20000.0f, 0.70710677f },
    { 2, 25.0f, 1.0f, 1.6788040f, 0.0375f, 0.0f, 0.0f, 0.0f, 0.0f, 32768.0f, 1.0f, 0.0f, 14142.136f, 0.70710677f },
    { 2, 55.0f, 1.0f, 3.1260794f, 0.0825f, 0.0f, 0.0f, 0.0f, 0.0f, 32768.0f, 1.0f, 0.0f, 9330.3299f, 0.70710677f },
    { 2, 100.0f, 1.0f, 7.9432823f, 0.15f, 0.0f, 0.0f, 0.0f, 0.0f, 32768.0f, 1.0f, 0.0f, 5000.0f, 0.70710677f },
};

// Tolerance is 2e-6 of the expected value, with a floor of 2e-6 for values below 1. A 16000 Hz
// cutoff may be off by 0.032 Hz, and a zero bias by 2e-6.
void expectRelativelyNear (float actual, float expected, const char* field)
{
    EXPECT_NEAR (actual, expected, 2.0e-6f * std::max (1.0f, std::abs (expected))) << field;
}
} // namespace

TEST (LofiSettings, FollowTheTableOfSamplerAndTape)
{
    for (const auto& c : settingsCases)
    {
        // Tags any failure inside the loop with the row's mode and amount, since all rows share
        // one test.
        SCOPED_TRACE (testing::Message() << "mode " << c.mode << ", amount " << c.amount);
        const auto settings = makeLofiSettings (c.mode, c.amount, rate);
        const auto shape = makeLofiFilterShape (c.mode, c.amount);

        EXPECT_EQ (settings.mode, c.mode);
        expectRelativelyNear (settings.wet, c.wet, "wet");
        expectRelativelyNear (settings.drive, c.drive, "drive");
        expectRelativelyNear (settings.bias, c.bias, "bias");
        expectRelativelyNear (settings.levelDrive, c.levelDrive, "levelDrive");
        expectRelativelyNear (settings.envelopeAttack, c.envelopeAttack, "envelopeAttack");
        expectRelativelyNear (settings.envelopeRelease, c.envelopeRelease, "envelopeRelease");
        // Crush and steps are compared exactly. The table's values (0, 1, 32768, 2048) must come
        // out bit for bit.
        EXPECT_EQ (settings.crush, c.crush);
        EXPECT_EQ (settings.steps, c.steps);
        // Hold step is 44100 / rate up to amount 55 (0.5 at 88.2 kHz) and 24255 / rate at full
        // amount (0.275).
        expectRelativelyNear (settings.holdStep, c.holdStep, "holdStep");
        expectRelativelyNear (settings.hiss, c.hiss, "hiss");
        expectRelativelyNear (shape.cutoff, c.cutoff, "cutoff");
        expectRelativelyNear (shape.q, c.q, "q");
    }
}

// At full amount the hold rate in samples per second must be 24255 at any rate. This includes 96
// and 768 kHz, which are not multiples of 44.1 kHz, so holdStep must scale as 1 / rate.
TEST (LofiSettings, SamplerHoldsAt24255PerSecondAtFullAmountWhateverTheFactor)
{
    for (const float oversampledRate : { 88200.0f, 176400.0f, 705600.0f, 96000.0f, 768000.0f })
        EXPECT_NEAR (makeLofiSettings (1, 100.0f, oversampledRate).holdStep * oversampledRate, 24255.0f, 0.01f)
            << oversampledRate;

    // Below 44.1 kHz the hold is capped at one per sample.
    EXPECT_EQ (makeLofiSettings (1, 0.0f, 16000.0f).holdStep, 1.0f);
}

TEST (LofiSettings, WetReachesOneAtAQuarterOfTheAmount)
{
    // 10 / 25 = 0.4 and 20 / 25 = 0.8; the same ramp applies to both modes.
    EXPECT_NEAR (makeLofiSettings (2, 10.0f, rate).wet, 0.4f, 1.0e-7f);
    EXPECT_NEAR (makeLofiSettings (1, 20.0f, rate).wet, 0.8f, 1.0e-7f);
    EXPECT_EQ (makeLofiSettings (1, 25.0f, rate).wet, 1.0f);
    EXPECT_EQ (makeLofiSettings (2, 63.0f, rate).wet, 1.0f);
}

TEST (LofiSettings, SamplerCrushesAndHissesOnlyAboveItsThresholds)
{
    // Crush is (amount − 55) / 45 above 55. At 77.5 that gives 0.5 and steps of 32768 / 4 = 8192,
    // halfway in octaves between 32768 and 2048.
    EXPECT_EQ (makeLofiSettings (1, 55.0f, rate).crush, 0.0f);
    EXPECT_GT (makeLofiSettings (1, 55.1f, rate).crush, 0.0f);
    EXPECT_NEAR (makeLofiSettings (1, 77.5f, rate).crush, 0.5f, 1.0e-6f);
    EXPECT_NEAR (makeLofiSettings (1, 77.5f, rate).steps, 8192.0f, 0.02f);
    // Hiss is 0.0002 × (amount − 80) above 80, so 90 gives 0.002 and 100 gives the table's 0.004.
    EXPECT_EQ (makeLofiSettings (1, 80.0f, rate).hiss, 0.0f);
    EXPECT_NEAR (makeLofiSettings (1, 90.0f, rate).hiss, 0.002f, 1.0e-8f);
}

TEST (LofiSettings, OffKeepsTheDefaultsAndAFlatFilter)
{
    // Even at full amount, mode 0 must change none of the listed fields from a default-built
    // LofiSettings.
    const auto settings = makeLofiSettings (0, 100.0f, rate);
    const LofiSettings defaults;

    EXPECT_EQ (settings.mode, 0);
    EXPECT_EQ (settings.drive, defaults.drive);
    EXPECT_EQ (settings.bias, defaults.bias);
    EXPECT_EQ (settings.crush, defaults.crush);
    EXPECT_EQ (settings.steps, defaults.steps);
    EXPECT_EQ (settings.holdStep, defaults.holdStep);
    EXPECT_EQ (settings.hiss, defaults.hiss);

    const auto shape = makeLofiFilterShape (0, 100.0f);
    EXPECT_EQ (shape.cutoff, 20000.0f);
    EXPECT_EQ (shape.q, 0.70710677f);
}

TEST (LofiSettings, ModeOutsideTheChoicesIsClamped)
{
    // Modes below 0 clamp to 0 and above 2 clamp to 2. The filter shape clamps too: mode 7 at 100
    // gives the mode 2 cutoff of 5000 Hz.
    EXPECT_EQ (makeLofiSettings (-1, 50.0f, rate).mode, 0);
    EXPECT_EQ (makeLofiSettings (7, 50.0f, rate).mode, 2);
    EXPECT_EQ (makeLofiFilterShape (7, 100.0f).cutoff, 5000.0f);
}
