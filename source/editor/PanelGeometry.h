#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <vector>

namespace vx::ui
{
// Where one of the main panel's controls sits, in the design space (four times finer than the page).
struct PanelControlGeometry
{
    std::vector<juce::Point<float>> outline;
    std::vector<juce::Point<float>> well;
    juce::Point<float> trackStart;
    juce::Point<float> trackEnd;
    float handleAngle;
    std::array<juce::Line<float>, 2> scaleLines;
    juce::Point<float> labelAnchor;
    const char* label;
    float handleShear;
};

constexpr int numPanelControls = 5;

constexpr std::array<const char*, numPanelControls> panelParameterIds { "comp", "release", "attack", "scfreq", "lofiamt" };

const std::array<PanelControlGeometry, numPanelControls>& getPanelControlGeometry();

juce::Point<float> designToComponent (juce::Point<float> designPoint) noexcept;
juce::Point<float> componentToDesign (juce::Point<float> pagePoint) noexcept;
juce::AffineTransform getDesignTransform() noexcept;

// A closed path through the design points, in page coordinates.
juce::Path makePolygonPath (const std::vector<juce::Point<float>>& designPoints);

std::vector<juce::Point<float>> makeRectPolygon (float x, float y, float width, float height);
} // namespace vx::ui
