/*
 * Checks the page's static text formatters without building a page. formatModuleValue turns a
 * module's value into text with units, formatCompactNumber shortens a frequency with a K suffix,
 * and makeCrossoverRangeText joins neighbouring crossover frequencies into one band column's range
 * label.
 */
#include "editor/PatchView.h"
#include "processor/VX1Processor.h"

#include <gtest/gtest.h>

namespace
{
// One row of the value table: the module, its plain value, and the exact text expected.
struct ValueTextCase
{
    ModuleId module;
    float value;
    const char* text;
};

struct CompactCase
{
    float value;
    const char* text;
};

// These give gtest readable parameter names in failure output.
void PrintTo (const ValueTextCase& c, std::ostream* out) { *out << c.text; }
void PrintTo (const CompactCase& c, std::ostream* out) { *out << c.text; }

class PatchValueTexts : public ::testing::TestWithParam<ValueTextCase>
{
};

class PatchCompactNumbers : public ::testing::TestWithParam<CompactCase>
{
};
} // namespace

TEST_P (PatchValueTexts, FormatsTheRowValue)
{
    const auto& c = GetParam();
    EXPECT_EQ (vx::ui::PatchView::formatModuleValue ((int) c.module, c.value), juce::String (c.text));
}

// Release 999.6 shows "1000 MS", so the switch to seconds depends on the unrounded value. Lofi
// 62.5 and 63.5 show 62 and 64: halves go to the even integer.
INSTANTIATE_TEST_SUITE_P (
    Table, PatchValueTexts,
    ::testing::Values (ValueTextCase { ModuleId::Attack, 0.1f, "0.1 MS" },
                       ValueTextCase { ModuleId::Attack, 0.3f, "0.3 MS" },
                       ValueTextCase { ModuleId::Attack, 15.0f, "15 MS" },
                       ValueTextCase { ModuleId::Attack, 100.0f, "100 MS" },
                       ValueTextCase { ModuleId::Release, 999.6f, "1000 MS" },
                       ValueTextCase { ModuleId::Release, 1000.0f, "1 S" },
                       ValueTextCase { ModuleId::Release, 1200.0f, "1.2 S" },
                       ValueTextCase { ModuleId::Release, 2000.0f, "2 S" },
                       ValueTextCase { ModuleId::Comp, 29.0f, "29 %" },
                       ValueTextCase { ModuleId::Lofi, 62.5f, "62 %" },
                       ValueTextCase { ModuleId::Lofi, 63.5f, "64 %" },
                       ValueTextCase { ModuleId::Sidechain, 100.0f, "100 %" }));

TEST_P (PatchCompactNumbers, FormatsTheFrequency)
{
    const auto& c = GetParam();
    EXPECT_EQ (vx::ui::formatCompactNumber (c.value), juce::String (c.text));
}

// 216.00002 must lose its float noise. 999.4 stays below the K form, while 1500 and 2500 keep one
// decimal.
INSTANTIATE_TEST_SUITE_P (
    Table, PatchCompactNumbers,
    ::testing::Values (CompactCase { 50.0f, "50" },
                       CompactCase { 216.00002f, "216" },
                       CompactCase { 999.4f, "999" },
                       CompactCase { 1000.0f, "1K" },
                       CompactCase { 1500.0f, "1.5K" },
                       CompactCase { 2500.0f, "2.5K" },
                       CompactCase { 6000.0f, "6K" },
                       CompactCase { 10000.0f, "10K" },
                       CompactCase { 14000.0f, "14K" },
                       CompactCase { 20000.0f, "20K" }));

// Column c runs from crossover c − 1 to crossover c. The first column starts at 0 and the last
// ends at 20K.
TEST (PatchRangeTexts, DefaultCrossoversGiveTheFiveBandRanges)
{
    VX1Processor processor;
    std::array<float, numCrossovers> frequencies {};

    for (int crossover = 0; crossover < numCrossovers; ++crossover)
        frequencies[(size_t) crossover] = processor.getCrossoverFrequency (crossover);

    const char* expected[] = { "0 - 50 HZ", "50 - 300 HZ", "300 - 2.5K HZ", "2.5K - 14K HZ", "14K - 20K HZ" };

    for (int column = 0; column < numBands; ++column)
        EXPECT_EQ (vx::ui::PatchView::makeCrossoverRangeText (column, frequencies), juce::String (expected[column]));
}

// Parameter xoN drives crossover N − 1, so xo4 moves the bound shared by columns 3 and 4.
TEST (PatchRangeTexts, FourthCrossoverAtTenKilohertz)
{
    VX1Processor processor;
    auto* xo4 = processor.parameters.getParameter ("xo4");
    xo4->setValueNotifyingHost (xo4->convertTo0to1 (4.0f));
    std::array<float, numCrossovers> frequencies {};

    for (int crossover = 0; crossover < numCrossovers; ++crossover)
        frequencies[(size_t) crossover] = processor.getCrossoverFrequency (crossover);

    EXPECT_EQ (vx::ui::PatchView::makeCrossoverRangeText (3, frequencies), "2.5K - 10K HZ");
    EXPECT_EQ (vx::ui::PatchView::makeCrossoverRangeText (4, frequencies), "10K - 20K HZ");
}
