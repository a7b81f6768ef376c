/*
 * Defines the patch bay tables declared in the header and maps crossover frequencies onto strip
 * positions. stepTables and moduleRowStyles share an index, so COMP and LOFI both use
 * percentSteps, ATTACK uses attackSteps, RELEASE releaseSteps and SIDECHAIN sidechainSteps.
 */
#include "editor/PatchLayout.h"

#include <cmath>

namespace vx::ui
{
namespace
{
constexpr float percentSteps[] = { 0, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60, 65, 70, 75, 80, 85, 90, 95, 100 };
constexpr float attackSteps[] = { 0.1f, 0.3f, 1, 3, 5, 10, 20, 30, 50, 100 };
constexpr float releaseSteps[] = { 20, 50, 100, 200, 300, 500, 800, 1200, 2000 };
constexpr float sidechainSteps[] = { 0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100 };

// Deduces the count from the array's size; the arrays are static, so the stored pointers stay
// valid.
template <size_t count>
constexpr StepTable makeSteps (const float (&values)[count])
{
    return { values, static_cast<int> (count) };
}
} // namespace

const std::array<StepTable, numModules> stepTables {
    makeSteps (percentSteps), makeSteps (attackSteps), makeSteps (releaseSteps), makeSteps (percentSteps), makeSteps (sidechainSteps)
};

const std::array<ModuleRowStyle, numModules> moduleRowStyles { {
    { "COMP", "comp", 0xFFF2B8C6 },
    { "ATTACK", "attack", 0xFFF6D2A8 },
    { "RELEASE", "release", 0xFFB9E4C9 },
    { "LOFI", "lofiamt", 0xFFCDBDF0 },
    { "SIDECHAIN", "scamount", 0xFFACD6F2 },
} };

const std::array<const char*, numBands> bandNames { "SUB", "LOW", "MID", "HIGH", "AIR" };

const std::array<CrossoverStripRange, numBands> crossoverStripRanges { {
    { 20.0f, 250.0f },
    { 30.0f, 900.0f },
    { 150.0f, 6000.0f },
    { 1000.0f, 16000.0f },
    { 4000.0f, 20000.0f },
} };

float patchGeometry::getStripPosition (int column, float frequency) noexcept
{
    const auto& range = crossoverStripRanges[(size_t) column];
    // Logarithmic position, clamped to the strip: in column 3 (1000 to 16000 Hz), 4000 Hz gives
    // log 4 / log 16 = 0.5, so x = getStripX (3) + 39 = 571.
    const float t = std::log (frequency / range.lowHz) / std::log (range.highHz / range.lowHz);
    return getStripX (column) + stripLength * juce::jlimit (0.0f, 1.0f, t);
}
} // namespace vx::ui
