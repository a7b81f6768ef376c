/*
 * Text helpers for the patch bay's knob values and crossover ranges, working on real parameter
 * values.
 */
#include "editor/PatchView.h"

#include <cstdio>

// The value and range texts of the patch bay.
namespace vx::ui
{
namespace
{
// Always renders exactly one decimal place through printf.
juce::String formatWithOneDecimal (float value)
{
    char text[64];
    std::snprintf (text, sizeof (text), "%.1f", static_cast<double> (value));
    return text;
}

// "2.0" becomes "2", "2.5" stays.
juce::String formatThousands (float value)
{
    return formatWithOneDecimal (value / 1000.0f).trimCharactersAtEnd ("0").trimCharactersAtEnd (".");
}
} // namespace

// Below 1000 a rounded integer. Up to 9999, thousands with one decimal and trailing zeros dropped,
// so 2500 gives "2.5K" and 2000 gives "2K". From 10000 on the %g form, so 12000 gives "12K".
juce::String formatCompactNumber (float value)
{
    if (value < 1000.0f)
        return juce::String (juce::roundToInt (value));

    if (value < 10000.0f)
        return formatThousands (value) + "K";

    char text[64];
    std::snprintf (text, sizeof (text), "%gK", static_cast<double> (value / 1000.0f));
    return text;
}

juce::String PatchView::formatModuleValue (int module, float value)
{
    // Attack and release are times; every other module is shown as a rounded percentage.
    const bool isTime = module == static_cast<int> (ModuleId::Attack) || module == static_cast<int> (ModuleId::Release);

    if (! isTime)
        return juce::String (juce::roundToInt (value)) + " %";

    // 1500 gives "1.5 S", 0.3 gives "0.3 MS" and 20 gives "20 MS".
    if (value >= 1000.0f)
        return formatThousands (value) + " S";

    if (value < 1.0f)
        return formatWithOneDecimal (value) + " MS";

    return juce::String (juce::roundToInt (value)) + " MS";
}

// Column i spans crossovers i - 1 and i; the first column starts at "0" and the last ends at
// "20K". With crossovers 1 and 2 at 800 and 3000, column 2 reads "800 - 3K HZ".
juce::String PatchView::makeCrossoverRangeText (int column, const std::array<float, numCrossovers>& frequencies)
{
    const auto lower = column == 0 ? juce::String ("0") : formatCompactNumber (frequencies[(size_t) (column - 1)]);
    const auto upper = column == numBands - 1 ? juce::String ("20K") : formatCompactNumber (frequencies[(size_t) column]);
    return lower + " - " + upper + " HZ";
}
} // namespace vx::ui
