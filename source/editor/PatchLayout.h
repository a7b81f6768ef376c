#pragma once

#include "processor/Parameters.h"
#include "processor/Routing.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstdint>

// Tables and page geometry of the patch bay, shared by its interaction and its painting.
namespace vx::ui
{
// The knob steps of one module row, ascending.
struct StepTable
{
    const float* values;
    int count;
};

// Label, parameter and tint of one module row.
struct ModuleRowStyle
{
    const char* label;
    const char* parameterId;
    std::uint32_t colour;
};

// The logarithmic frequency axis of one band column's crossover strip.
struct CrossoverStripRange
{
    float lowHz;
    float highHz;
};

constexpr int undoLimit = 64;
constexpr int numShownSteps = numModules + numCrossovers;

extern const std::array<StepTable, numModules> stepTables;
extern const std::array<ModuleRowStyle, numModules> moduleRowStyles;
extern const std::array<const char*, numBands> bandNames;
extern const std::array<CrossoverStripRange, numBands> crossoverStripRanges;

namespace patchGeometry
{
    constexpr float firstRowY = 180.0f;
    constexpr float rowSpacing = 48.0f;

    constexpr float gripLeft = 28.0f;
    constexpr float gripRight = 110.0f;
    constexpr float gripHalfHeight = 20.0f;

    constexpr float knobX = 128.0f;
    constexpr float knobHitRadius = 16.0f;

    constexpr float sourceJackX = 162.0f;
    constexpr float sourceJackHitRadius = 15.0f;
    constexpr float bandJackHitRadius = 14.0f;

    constexpr float columnWidth = 102.0f;
    constexpr float stripInset = 12.0f;
    constexpr float stripLength = 78.0f;
    constexpr float stripCentreY = 132.0f;
    constexpr float handleHitHalfHeight = 12.0f;
    constexpr float handleHitHalfWidth = 8.0f;

    constexpr float getRowY (float slot) noexcept { return firstRowY + rowSpacing * slot; }
    constexpr float getColumnX (int column) noexcept { return 190.0f + 110.0f * (float) column; }
    constexpr float getBandJackX (int band) noexcept { return 241.0f + 110.0f * (float) band; }
    constexpr float getStripX (int column) noexcept { return getColumnX (column) + stripInset; }

    // Where frequency f sits on the strip of a column; the ends hold whatever lies beyond the axis.
    float getStripPosition (int column, float frequency) noexcept;

    // Column i shows the handles of crossovers i - 1 and i, as far as they exist.
    constexpr bool columnShowsCrossover (int column, int crossover) noexcept
    {
        return crossover >= 0 && crossover < numCrossovers && (crossover == column - 1 || crossover == column);
    }

    const juce::Rectangle<int> defaultButtonBounds { 28, 70, 154, 22 };
    const juce::Rectangle<int> clearButtonBounds { 28, 100, 154, 22 };
    const juce::Rectangle<int> undoButtonBounds { 28, 130, 154, 22 };
    const juce::Rectangle<int> closeButtonBounds { 520, 28, 102, 26 };
    const juce::Rectangle<int> settingsButtonBounds { 630, 28, 102, 26 };
} // namespace patchGeometry
} // namespace vx::ui
