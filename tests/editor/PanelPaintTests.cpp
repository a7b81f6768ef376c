/*
 * Renders the `PanelView` into images and checks several things. The cached static layer must be
 * rebuilt only for a new scale or size. Value text must appear for the dragged control alone.
 * Colours are sampled at 1x and 2x. The two key buttons must route clicks to their callbacks.
 * `paintAt` draws through a scale transform, so the panel reads the physical scale from the
 * graphics context, as it would on a high-density display.
 */
#include "PanelFixture.h"

#include "support/Snapshots.h"

namespace
{
class PanelPaint : public PanelFixture
{
protected:
    // Paints the page alone into an image whose context reports `scale` as its physical pixel scale.
    juce::Image paintAt (float scale)
    {
        // The panel is 760 by 420 here, so at scale 1 the image is 760 by 420, and at 1.02 it is
        // round(775.2) by round(428.4), which is 775 by 428.
        juce::Image target (juce::Image::ARGB, juce::roundToInt ((float) panel.getWidth() * scale),
                            juce::roundToInt ((float) panel.getHeight() * scale), true);
        juce::Graphics g (target);
        g.addTransform (juce::AffineTransform::scale (scale));
        panel.paint (g);
        return target;
    }

    // Counts exact pixel mismatches inside `area`. Both images must cover it.
    static int countDifferentPixels (const juce::Image& first, const juce::Image& second, juce::Rectangle<int> area)
    {
        int count = 0;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (first.getPixelAt (x, y) != second.getPixelAt (x, y))
                    ++count;

        return count;
    }

    // The box around a control's label: centred on its anchor, from above the capitals to below the light copy.
    static juce::Rectangle<int> getLabelBox (int controlIndex)
    {
        const auto anchor = vx::ui::designToComponent (vx::ui::getPanelControlGeometry()[(size_t) controlIndex].labelAnchor);
        // The box is 90 by 16, centred 1.5 px right of the anchor. It reaches 12 px above the
        // anchor and 4 px below it.
        return juce::Rectangle<int> (juce::roundToInt (anchor.x + 1.5f) - 45, juce::roundToInt (anchor.y) - 12, 90, 16);
    }

    static void expectColourNear (juce::Colour actual, juce::uint32 expected, int tolerance)
    {
        const juce::Colour expectedColour (expected);
        EXPECT_NEAR (actual.getRed(), expectedColour.getRed(), tolerance);
        EXPECT_NEAR (actual.getGreen(), expectedColour.getGreen(), tolerance);
        EXPECT_NEAR (actual.getBlue(), expectedColour.getBlue(), tolerance);
    }
};

TEST_F (PanelPaint, StaticLayerIsRenderedAgainOnlyForANewScaleOrSize)
{
    // Nothing is cached until the first paint.
    EXPECT_TRUE (panel.getStaticLayer().isNull());

    paintAt (1.0f);
    const auto first = panel.getStaticLayer();
    EXPECT_EQ (first.getBounds(), juce::Rectangle<int> (760, 420));

    // By this sequence, a 1% rise or a drop to 0.5 reuses the cached layer, while a 2% rise
    // renders it again.
    paintAt (1.01f);
    EXPECT_TRUE (panel.getStaticLayer() == first);
    paintAt (0.5f);
    EXPECT_TRUE (panel.getStaticLayer() == first);

    paintAt (1.02f);
    const auto second = panel.getStaticLayer();
    EXPECT_FALSE (second == first);
    EXPECT_EQ (second.getBounds(), juce::Rectangle<int> (775, 428));

    paintAt (2.0f);
    const auto third = panel.getStaticLayer();
    EXPECT_FALSE (third == second);
    EXPECT_EQ (third.getBounds(), juce::Rectangle<int> (1520, 840));
    // Going back down from 2.0 to 1.995 also keeps the 1520 by 840 layer.
    paintAt (1.995f);
    EXPECT_TRUE (panel.getStaticLayer() == third);

    // Resizing drops the cached layer at once, so the next paint renders at the new size: 700 by
    // 400 times 2 is 1400 by 800.
    panel.setSize (700, 400);
    EXPECT_TRUE (panel.getStaticLayer().isNull());
    paintAt (2.0f);
    EXPECT_EQ (panel.getStaticLayer().getBounds(), juce::Rectangle<int> (1400, 800));
}

TEST_F (PanelPaint, OnlyTheDraggedControlShowsItsValueText)
{
    for (int dragged = 0; dragged < vx::ui::numPanelControls; ++dragged)
    {
        SCOPED_TRACE (dragged);
        const auto idle = paintAt (1.0f);
        const auto handle = panel.getHandlePosition (dragged);

        press (handle);
        const auto dragging = paintAt (1.0f);
        release (handle);
        const auto released = paintAt (1.0f);

        for (int index = 0; index < vx::ui::numPanelControls; ++index)
        {
            SCOPED_TRACE (index);
            const auto box = getLabelBox (index);

            // More than 20 changed pixels shows that value text replaced the dragged control's
            // label. The other label boxes must be pixel-identical.
            if (index == dragged)
                EXPECT_GT (countDifferentPixels (idle, dragging, box), 20);
            else
                EXPECT_EQ (countDifferentPixels (idle, dragging, box), 0);

            // After release, every label box must match the idle image exactly.
            EXPECT_EQ (countDifferentPixels (idle, released, box), 0);
        }
    }
}

TEST_F (PanelPaint, PageShowsPlatesWellsAndKeysAtEachScale)
{
    for (const float scale : { 1.0f, 2.0f })
    {
        SCOPED_TRACE (scale);
        const auto snapshot = panel.createComponentSnapshot (panel.getLocalBounds(), true, scale);
        saveSnapshotIfRequested (snapshot, "panel-" + juce::String (juce::roundToInt (scale)) + "x");
        ASSERT_EQ (snapshot.getBounds(), juce::Rectangle<int> (juce::roundToInt (760 * scale), juce::roundToInt (420 * scale)));

        // Sample points are given in page coordinates and multiplied by the scale, so both scales
        // read the same page spot.
        const auto pixelAt = [&] (float x, float y) { return snapshot.getPixelAt ((int) (x * scale), (int) (y * scale)); };
        expectColourNear (pixelAt (64.5f, 150.0f), 0xff8c8c8c, 2);
        expectColourNear (pixelAt (94.0f, 150.0f), 0xff1c1c1c, 3);
        expectColourNear (pixelAt (84.375f, 150.0f), 0xff050505, 3);
        expectColourNear (pixelAt (164.5f, 105.0f), 0xff8c8c8c, 2);
        // (525, 41) and (635, 41) lie inside the patch key (x 520 to 622) and the settings key (x
        // 630 to 732), which both span y 28 to 54.
        EXPECT_LT (pixelAt (525.0f, 41.0f).getBrightness(), 0.2f);
        EXPECT_LT (pixelAt (635.0f, 41.0f).getBrightness(), 0.2f);
        // (20, 400) is outside every plate, on the bright page.
        EXPECT_GT (pixelAt (20.0f, 400.0f).getBrightness(), 0.5f);
    }

    press (panel.getHandlePosition (3));
    // A dragging snapshot is only saved when requested. No assertions depend on it.
    saveSnapshotIfRequested (panel.createComponentSnapshot (panel.getLocalBounds(), true, 2.0f), "panel-dragging-2x");
    release (panel.getHandlePosition (3));
}

TEST_F (PanelPaint, PageKeysCallTheirCallbacksWhenSet)
{
    // Child order matters: the settings key is child 0 and the patch key is child 1.
    ASSERT_EQ (panel.getNumChildComponents(), 2);
    auto* settingsKey = dynamic_cast<vx::ui::RecessButton*> (panel.getChildComponent (0));
    auto* patchKey = dynamic_cast<vx::ui::RecessButton*> (panel.getChildComponent (1));
    ASSERT_NE (settingsKey, nullptr);
    ASSERT_NE (patchKey, nullptr);

    EXPECT_EQ (settingsKey->getButtonText(), "ZE.RIVODI");
    EXPECT_EQ (patchKey->getButtonText(), "ZI.ZER");
    EXPECT_EQ (settingsKey->getBounds(), juce::Rectangle<int> (630, 28, 102, 26));
    EXPECT_EQ (patchKey->getBounds(), juce::Rectangle<int> (520, 28, 102, 26));
    EXPECT_TRUE (settingsKey->isVisible());
    EXPECT_TRUE (patchKey->isVisible());

    // Clicks made before any callback is assigned must be harmless.
    settingsKey->onClick();
    patchKey->onClick();

    int settingsOpened = 0;
    int patchOpened = 0;
    panel.onOpenSettings = [&] { ++settingsOpened; };
    panel.onOpenPatch = [&] { ++patchOpened; };
    // Once assigned, each key calls only its own callback, exactly once per click.
    settingsKey->onClick();
    EXPECT_EQ (settingsOpened, 1);
    EXPECT_EQ (patchOpened, 0);
    patchKey->onClick();
    EXPECT_EQ (patchOpened, 1);
}
} // namespace
