/*
 * Maps the panel's design coordinates, which are four times the page scale, onto component
 * coordinates offset by (63, 92). It also holds a table of five controls' outlines, built once on
 * first request. designToComponent, componentToDesign and getDesignTransform apply the same scale
 * and offset. makePolygonPath turns a design-space point list into a closed path in component
 * space.
 */
#include "editor/PanelGeometry.h"

namespace vx::ui
{
namespace
{
// Design (171, 974) maps to (105.75, 335.5); componentToDesign multiplies by 4, the inverse of
// this scale.
constexpr float designScale = 0.25f;
constexpr float pageOffsetX = 63.0f;
constexpr float pageOffsetY = 92.0f;

using Points = std::vector<juce::Point<float>>;
using Line = juce::Line<float>;

// The first three controls are axis-aligned rectangles whose inner polygon is inset by 12 on every
// side, for example 171 × 974 at (0, 0) against 147 × 950 at (12, 12). The last two are
// quadrilaterals given corner by corner.
std::array<PanelControlGeometry, numPanelControls> makePanelControlGeometry()
{
    return { { { makeRectPolygon (0.0f, 0.0f, 171.0f, 974.0f),
                 makeRectPolygon (12.0f, 12.0f, 147.0f, 950.0f),
                 { 85.5f, 904.0f },
                 { 85.5f, 70.0f },
                 0.0f,
                 { Line { -40.0f, 40.0f, -40.0f, 934.0f }, Line { 211.0f, 40.0f, 211.0f, 934.0f } },
                 { 85.5f, 1053.6f },
                 "COMP",
                 0.0f },
               { makeRectPolygon (401.0f, 0.0f, 171.0f, 487.0f),
                 makeRectPolygon (413.0f, 12.0f, 147.0f, 463.0f),
                 { 486.5f, 417.0f },
                 { 486.5f, 70.0f },
                 0.0f,
                 { Line { 361.0f, 40.0f, 361.0f, 447.0f }, Line { 612.0f, 40.0f, 612.0f, 447.0f } },
                 { 486.5f, 566.4f },
                 "RELEASE",
                 0.0f },
               { makeRectPolygon (785.0f, 0.0f, 171.0f, 487.0f),
                 makeRectPolygon (797.0f, 12.0f, 147.0f, 463.0f),
                 { 870.5f, 417.0f },
                 { 870.5f, 70.0f },
                 0.0f,
                 { Line { 745.0f, 40.0f, 745.0f, 447.0f }, Line { 996.0f, 40.0f, 996.0f, 447.0f } },
                 { 870.5f, 566.4f },
                 "ATTACK",
                 0.0f },
               { Points { { 1457.0f, 0.0f }, { 1600.41f, 93.13f }, { 1028.37f, 974.0f }, { 884.96f, 880.87f } },
                 Points { { 1460.5f, 16.6f }, { 1583.8f, 96.7f }, { 1024.8f, 957.4f }, { 901.6f, 877.3f } },
                 { 994.8f, 868.7f },
                 { 1490.6f, 105.3f },
                 33.0f,
                 { Line { 1083.7f, 962.2f, 1612.2f, 148.5f }, Line { 873.2f, 825.5f, 1401.7f, 11.8f } },
                 { 956.8f, 1052.4f },
                 "SIDECHAIN",
                 0.0f },
               { Points { { 1591.98f, 369.08f }, { 2536.0f, 829.51f }, { 2442.17f, 974.0f }, { 1498.15f, 513.57f } },
                 Points { { 1596.3f, 384.5f }, { 2518.5f, 834.3f }, { 2437.9f, 958.6f }, { 1515.6f, 508.7f } },
                 { 1608.0f, 472.0f },
                 { 2426.2f, 871.1f },
                 -64.0f,
                 { Line { 1526.0f, 571.7f, 2398.1f, 997.0f }, Line { 1636.0f, 346.1f, 2508.1f, 771.4f } },
                 { 1558.0f, 741.9f },
                 "LOFI",
                 7.0f } } };
}
} // namespace

const std::array<PanelControlGeometry, numPanelControls>& getPanelControlGeometry()
{
    // Built on the first call and shared by every later caller.
    static const auto geometry = makePanelControlGeometry();
    return geometry;
}

juce::Point<float> designToComponent (juce::Point<float> designPoint) noexcept
{
    return { designScale * designPoint.x + pageOffsetX, designScale * designPoint.y + pageOffsetY };
}

juce::Point<float> componentToDesign (juce::Point<float> pagePoint) noexcept
{
    return { (pagePoint.x - pageOffsetX) * 4.0f, (pagePoint.y - pageOffsetY) * 4.0f };
}

juce::AffineTransform getDesignTransform() noexcept
{
    // Scale first, then translate, which is the same formula as designToComponent.
    return juce::AffineTransform::scale (designScale).translated (pageOffsetX, pageOffsetY);
}

juce::Path makePolygonPath (const std::vector<juce::Point<float>>& designPoints)
{
    juce::Path path;

    // An empty list gives an empty path without applying the transform.
    if (designPoints.empty())
        return path;

    path.startNewSubPath (designPoints.front());

    for (size_t index = 1; index < designPoints.size(); ++index)
        path.lineTo (designPoints[index]);

    // Joins the last point back to the first. The transform comes after building, so callers give
    // points in design units.
    path.closeSubPath();
    path.applyTransform (getDesignTransform());
    return path;
}

std::vector<juce::Point<float>> makeRectPolygon (float x, float y, float width, float height)
{
    // Corners run from the top left around through the top right, bottom right and bottom left.
    return { { x, y }, { x + width, y }, { x + width, y + height }, { x, y + height } };
}
} // namespace vx::ui
