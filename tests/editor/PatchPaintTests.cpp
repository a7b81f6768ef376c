/*
 * Renders the patch page into images and checks single pixels at jack centres. A plugged jack must
 * show its module's row colour and an empty one the hole colour. The cases cover the default
 * routing, cleared routing, a cable lifted mid-drag and a row dragged to a fractional slot. The
 * last test checks that the page keeps one cached static layer per display scale and that resizing
 * drops it. Jack positions come from the fixture's slot geometry, so these tests move with any
 * layout change.
 */
#include "PatchViewFixture.h"
#include "support/Snapshots.h"

namespace
{
// Colour expected at the centre of any jack without a plug, on the source side and the band side
// alike.
const juce::Colour holeColour { 0xff030303 };

// Indexed by module id, not by slot, so a row keeps its colour wherever it is reordered to.
const juce::Colour rowColours[] = { juce::Colour (0xfff2b8c6), juce::Colour (0xfff6d2a8), juce::Colour (0xffb9e4c9),
                                    juce::Colour (0xffcdbdf0), juce::Colour (0xffacd6f2) };

class PatchPainting : public PatchViewFixture
{
protected:
    juce::Image paintPage()
    {
        // Same size as the fixture's bounds, cleared to transparent, so only what the page draws
        // ends up in it.
        juce::Image image (juce::Image::ARGB, 760, 420, true);
        juce::Graphics g (image);
        view.paintEntireComponent (g, true);
        return image;
    }

    static juce::Colour centreOf (const juce::Image& image, juce::Point<float> jack)
    {
        // Coordinates are truncated, so the jack at (241.0, 180.0) samples pixel (241, 180).
        return image.getPixelAt ((int) jack.x, (int) jack.y);
    }
};

// Default order: Release, Comp, Attack, Lofi, Sidechain.
constexpr int defaultOrder[] = { 2, 0, 1, 3, 4 };
} // namespace

TEST_F (PatchPainting, DefaultRoutingDrawsCablesWithPlugsOnBothEnds)
{
    const auto image = paintPage();
    saveSnapshotIfRequested (image, "patch-default");

    // Indexed by module, and counts the set bits in each module's 5-bit band field of the default
    // mask.
    const int expectedCables[] = { 5, 5, 5, 2, 2 };

    for (int slot = 0; slot < numModules; ++slot)
    {
        const int module = defaultOrder[slot];
        const auto bands = view.getDrawnCableBands (module);
        EXPECT_EQ (juce::countNumberOfBits (bands), expectedCables[module]) << "module " << module;
        // Module m owns bits 5m to 5m+4 of the routing word. For example, module 3 reads (mask >>
        // 15) & 31.
        EXPECT_EQ (bands, (defaultRoutingMask >> (5 * module)) & 31u) << "module " << module;

        // Every default row has at least two cables, so its source jack must carry a plug.
        EXPECT_EQ (centreOf (image, sourceJackAt (slot)), rowColours[module]) << "module " << module;

        for (int band = 0; band < numBands; ++band)
        {
            const bool plugged = (bands & (1u << band)) != 0;
            EXPECT_EQ (centreOf (image, bandJackAt (slot, band)), plugged ? rowColours[module] : holeColour)
                << "module " << module << " band " << band;
        }
    }
}

TEST_F (PatchPainting, RowsWithoutCablesShowNoPlugs)
{
    // With no cables at all, the source jacks must be empty too, so a source plug is drawn only
    // for rows that have cables.
    view.clearRouting();
    const auto image = paintPage();

    for (int slot = 0; slot < numModules; ++slot)
    {
        EXPECT_EQ (centreOf (image, sourceJackAt (slot)), holeColour);

        for (int band = 0; band < numBands; ++band)
            EXPECT_EQ (centreOf (image, bandJackAt (slot, band)), holeColour);
    }
}

TEST_F (PatchPainting, MovedCableLeavesItsJackWhileDragged)
{
    // Band 3 of the Lofi row is one of its two default cables. The image is painted before the
    // release, so it shows the drag in progress.
    press (bandJackAt (lofiSlot, 3));
    dragTo ({ 470.0f, 300.0f });
    const auto image = paintPage();
    saveSnapshotIfRequested (image, "patch-cable-drag");
    release ({ 470.0f, 300.0f });

    EXPECT_EQ (centreOf (image, bandJackAt (lofiSlot, 3)), holeColour);
    // The other Lofi cable and another row's cable on the same band must stay drawn.
    EXPECT_EQ (centreOf (image, bandJackAt (lofiSlot, 4)), rowColours[(int) ModuleId::Lofi]);
    EXPECT_EQ (centreOf (image, bandJackAt (compSlot, 3)), rowColours[(int) ModuleId::Comp]);
}

TEST_F (PatchPainting, DraggedRowIsDrawnOverTheOthersAtItsFractionalSlot)
{
    press (gripAt (0));
    // A drag of 70 px from slot 0 is 70 / 48 ≈ 1.46 slots, so the row sits between whole slots.
    dragTo (gripAt (0).translated (0.0f, 70.0f));
    const auto image = paintPage();
    saveSnapshotIfRequested (image, "patch-row-drag");
    release (gripAt (0).translated (0.0f, 70.0f));

    // Release follows the mouse to y 250, over Attack's row at 276.
    EXPECT_EQ (centreOf (image, { 241.0f, 250.0f }), rowColours[(int) ModuleId::Release]);
}

namespace
{
// Returns the view's static layer, not the target image, so callers see what the paint cached for
// that scale. The target is at least 1×1; at scale 1.25 it is 950×525.
juce::Image paintAtScale (vx::ui::PatchView& view, float scale)
{
    juce::Image target (juce::Image::ARGB, std::max (1, juce::roundToInt (760.0f * scale)),
                        std::max (1, juce::roundToInt (420.0f * scale)), true);
    juce::Graphics g (target);
    g.addTransform (juce::AffineTransform::scale (scale));
    view.paint (g);
    return view.getStaticLayer();
}
} // namespace

// juce::Image equality compares the shared image data, not pixels. Here EQ means the cached layer
// was reused and NE means it was rendered again.
TEST (PatchStaticLayer, IsRenderedPerDisplayScaleAndDroppedByResized)
{
    VX1Processor processor;
    vx::ui::PatchView view { processor };
    view.setBounds (0, 0, 760, 420);
    EXPECT_FALSE (view.getStaticLayer().isValid());

    // Scales below one still produce a layer of page size.
    const auto belowOne = paintAtScale (view, 0.5f);
    EXPECT_EQ (belowOne.getBounds(), juce::Rectangle<int> (0, 0, 760, 420));
    EXPECT_EQ (paintAtScale (view, 1.0f), belowOne);

    const auto atScale = paintAtScale (view, 1.25f);
    EXPECT_EQ (atScale.getBounds(), juce::Rectangle<int> (0, 0, 950, 525));
    EXPECT_NE (atScale, belowOne);
    // A scale this close to 1.25 reuses the 1.25 layer instead of rendering a new one.
    EXPECT_EQ (paintAtScale (view, 1.255f), atScale);

    const auto larger = paintAtScale (view, 1.3f);
    EXPECT_EQ (larger.getBounds(), juce::Rectangle<int> (0, 0, 988, 546));
    EXPECT_NE (larger, atScale);

    // After resized the layer is gone, and the next paint builds a new image of the same size.
    view.resized();
    EXPECT_FALSE (view.getStaticLayer().isValid());

    const auto again = paintAtScale (view, 1.3f);
    EXPECT_EQ (again.getBounds(), larger.getBounds());
    EXPECT_NE (again, larger);
}
