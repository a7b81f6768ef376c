/*
 * Checks the static panel layout that the editor geometry header exposes. It covers where each
 * control's outline lands on the page, the labels and parameter ids that share one control order,
 * and the design-to-page mapping with its inverse. It also checks the rectangle and polygon
 * helpers. Every test reads `getPanelControlGeometry()`, which hands back the same object on each
 * call.
 */
#include "editor/PanelGeometry.h"

#include <gtest/gtest.h>

namespace
{
using vx::ui::getPanelControlGeometry;

struct PlateBounds
{
    float left, right, top, bottom;
};

TEST (PanelGeometry, PlatesLandOnTheirPageRectangles)
{
    // Page-pixel bounds in control order: COMP, RELEASE, ATTACK, SIDECHAIN, LOFI. The 0.005
    // tolerance absorbs float rounding from mapping design coordinates onto the page.
    const PlateBounds expected[] { { 63.0f, 105.75f, 92.0f, 335.5f },
                                   { 163.25f, 206.0f, 92.0f, 213.75f },
                                   { 259.25f, 302.0f, 92.0f, 213.75f },
                                   { 284.24f, 463.1f, 92.0f, 335.5f },
                                   { 437.54f, 697.0f, 184.27f, 335.5f } };

    for (int index = 0; index < vx::ui::numPanelControls; ++index)
    {
        SCOPED_TRACE (index);
        // The bounds come from the closed path that `makePolygonPath` builds, so every outline
        // point counts, not just the first corner.
        const auto bounds = vx::ui::makePolygonPath (getPanelControlGeometry()[(size_t) index].outline).getBounds();
        EXPECT_NEAR (bounds.getX(), expected[index].left, 0.005f);
        EXPECT_NEAR (bounds.getRight(), expected[index].right, 0.005f);
        EXPECT_NEAR (bounds.getY(), expected[index].top, 0.005f);
        EXPECT_NEAR (bounds.getBottom(), expected[index].bottom, 0.005f);
    }
}

TEST (PanelGeometry, LabelsAndParameterIdsRunInControlOrder)
{
    const char* labels[] { "COMP", "RELEASE", "ATTACK", "SIDECHAIN", "LOFI" };
    const char* ids[] { "comp", "release", "attack", "scfreq", "lofiamt" };

    for (int index = 0; index < vx::ui::numPanelControls; ++index)
    {
        EXPECT_STREQ (getPanelControlGeometry()[(size_t) index].label, labels[index]);
        EXPECT_STREQ (vx::ui::panelParameterIds[(size_t) index], ids[index]);
    }

    // Equal addresses show that the function returns one shared instance rather than building a
    // fresh table per call.
    EXPECT_EQ (&getPanelControlGeometry(), &getPanelControlGeometry());
}

TEST (PanelGeometry, DesignSpaceIsFourTimesFinerThanThePage)
{
    const juce::Point<float> designPoint { 1490.6f, 105.3f };
    // The page point is a quarter of the design point plus the page origin (63, 92). For example,
    // x = 0.25 * 1490.6 + 63 = 435.65 and y = 0.25 * 105.3 + 92 = 118.325.
    const juce::Point<float> pagePoint { 0.25f * 1490.6f + 63.0f, 0.25f * 105.3f + 92.0f };

    EXPECT_EQ (vx::ui::designToComponent (designPoint), pagePoint);
    // The free function and the `AffineTransform` must agree exactly. The inverse is checked only
    // to 1e-3 because undoing the scale rounds.
    EXPECT_EQ (designPoint.transformedBy (vx::ui::getDesignTransform()), pagePoint);
    EXPECT_NEAR (vx::ui::componentToDesign (pagePoint).x, designPoint.x, 1.0e-3f);
    EXPECT_NEAR (vx::ui::componentToDesign (pagePoint).y, designPoint.y, 1.0e-3f);
}

TEST (PanelGeometry, RectPolygonRunsClockwiseFromTheTopLeft)
{
    // Corners of x 12, y 12, width 147, height 950, listed clockwise from the top left: (12,12),
    // (159,12), (159,962), (12,962).
    const std::vector<juce::Point<float>> expected { { 12.0f, 12.0f }, { 159.0f, 12.0f }, { 159.0f, 962.0f }, { 12.0f, 962.0f } };
    EXPECT_EQ (vx::ui::makeRectPolygon (12.0f, 12.0f, 147.0f, 950.0f), expected);
    // COMP's well holds these corners unmapped, so wells stay in design units until drawn.
    EXPECT_EQ (getPanelControlGeometry()[0].well, expected);
}

TEST (PanelGeometry, PolygonPathIsClosedThroughEveryPoint)
{
    // The path maps each design point onto the page. For example, (400, 0) becomes (0.25 * 400 +
    // 63, 92) = (163, 92).
    const auto path = vx::ui::makePolygonPath ({ { 0.0f, 0.0f }, { 400.0f, 0.0f }, { 0.0f, 400.0f } });

    std::vector<juce::Path::Iterator::PathElementType> elements;
    std::vector<juce::Point<float>> points;

    for (juce::Path::Iterator iterator (path); iterator.next();)
    {
        elements.push_back (iterator.elementType);
        points.push_back ({ iterator.x1, iterator.y1 });
    }

    using Element = juce::Path::Iterator;
    // Three points give one start, two lines and a `closePath`. The return to the first point
    // comes from `closePath`, not from an extra `lineTo`.
    const std::vector<Element::PathElementType> expectedElements { Element::startNewSubPath, Element::lineTo, Element::lineTo, Element::closePath };
    // This is an `ASSERT`, so a wrong element count stops the test before `points` is indexed.
    ASSERT_EQ (elements, expectedElements);
    EXPECT_EQ (points[0], juce::Point<float> (63.0f, 92.0f));
    EXPECT_EQ (points[1], juce::Point<float> (163.0f, 92.0f));
    EXPECT_EQ (points[2], juce::Point<float> (63.0f, 192.0f));
}
} // namespace
