/*
 * Builds a page from the backdrop, engraved and shadowed text, a recessed well, a silver thumb and
 * the three controls. It snapshots the page at scales 1 and 2 and probes the brightness of logical
 * points: light metal outside the controls, dark well floors inside them.
 */
#include "editor/Backdrop.h"
#include "editor/Colours.h"
#include "editor/Drawing.h"
#include "editor/RecessButton.h"
#include "editor/Segmented.h"
#include "editor/WellFader.h"

#include "support/ParameterFixture.h"
#include "support/Snapshots.h"

#include <gtest/gtest.h>

namespace
{
// A page built from the shared helpers and the three controls, to look at and to probe.
class SamplePage : public juce::Component
{
public:
    // The selector is bound to the fixture's shape parameter with four labels, and the fader to
    // its level parameter.
    explicit SamplePage (ParameterFixtureProcessor& processor)
        : selector (processor.getShape(), { "OFF", "SOFT", "HARD", "FOLD" }),
          fader (&processor.getLevel())
    {
        addAndMakeVisible (key);
        addAndMakeVisible (selector);
        addAndMakeVisible (fader);
        setSize (760, 420);
        key.setBounds (630, 28, 102, 26);
        selector.setBounds (28, 112, 152, 26);
        fader.setBounds (212, 112, 152, 26);
    }

    void paint (juce::Graphics& g) override
    {
        vx::ui::drawBackdrop (g, 11);

        g.setFont (vx::ui::makeMonoFont (11.0f, 3.0f));
        vx::ui::drawEngravedText (g, "VX.1", 28.0f, 45.0f, juce::Justification::left, 0.6f);

        g.setFont (vx::ui::makeMonoFont (10.0f, 2.0f));
        vx::ui::drawEngravedText (g, "SHAPE", 28.0f, 104.0f, juce::Justification::left, 1.0f);
        vx::ui::drawEngravedText (g, "LEVEL", 212.0f, 104.0f, juce::Justification::left, 1.0f);

        // The free-standing well spans x 396–548 and y 112–232, so the probe at (470, 160) falls
        // on its floor.
        vx::ui::drawRecessedWell (g, { 396.0f, 112.0f, 152.0f, 120.0f }, 4.0f, true);
        g.setFont (vx::ui::makeMonoFont (10.0f, 3.0f));
        vx::ui::drawShadowedText (g, "LOW", 412.0f, 140.0f, juce::Justification::left, vx::ui::colours::legend);
        // The thumb covers x 460–500 and y 180–205, where the probe at (480, 183) must be bright.
        vx::ui::drawSilverThumb (g, { 460.0f, 180.0f, 40.0f, 25.0f });
    }

private:
    vx::ui::RecessButton key { "ZE.RIVODI" };
    vx::ui::Segmented selector;
    vx::ui::WellFader fader;
};
} // namespace

TEST (SamplePage, BrushedMetalWithRecessedControls)
{
    ParameterFixtureProcessor processor;
    SamplePage page (processor);

    for (const auto scale : { 1.0f, 2.0f })
    {
        // At scale 2 the snapshot is 1520×840 pixels.
        const auto image = page.createComponentSnapshot (page.getLocalBounds(), true, scale);
        saveSnapshotIfRequested (image, "sample-page-x" + juce::String (juce::roundToInt (scale)));

        // Maps logical points to pixels: (300, 118) reads pixel (600, 236) at scale 2.
        const auto at = [&image, scale] (float x, float y) { return image.getPixelAt ((int) (x * scale), (int) (y * scale)); };

        // Light metal around the controls, dark well floors inside them, a silver thumb at the fader's value.
        EXPECT_GT (at (300.0f, 300.0f).getBrightness(), 0.5f);
        EXPECT_LT (at (470.0f, 160.0f).getBrightness(), 0.15f);
        // Both (300, 118) and (255, 118) lie inside the fader (x 212–364). One must read dark
        // floor and the other the bright thumb, which depends on the level parameter's value.
        EXPECT_LT (at (300.0f, 118.0f).getBrightness(), 0.15f);
        EXPECT_GT (at (255.0f, 118.0f).getBrightness(), 0.5f);
        EXPECT_GT (at (70.0f, 117.0f).getBrightness(), 0.5f);
        EXPECT_GT (at (480.0f, 183.0f).getBrightness(), 0.5f);
    }
}
