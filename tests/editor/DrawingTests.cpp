/*
 * Tests for the editor's drawing helpers: the monospaced font, inner shadows, recessed wells and
 * engraved text. Each test paints onto a small ARGB canvas filled with a known colour, then checks
 * pixels against that background, against thresholds, or against a reference painted step by step
 * with plain Graphics calls.
 */
#include "editor/Colours.h"
#include "editor/Drawing.h"

#include <gtest/gtest.h>

namespace
{
// The temporary Graphics is destroyed at the end of the statement, so the fill is complete before
// the image is returned.
juce::Image makeCanvas (int width, int height, juce::Colour background)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics (image).fillAll (background);
    return image;
}

// Exact comparison, so even faint antialiased pixels count.
int countPixelsUnlike (const juce::Image& image, juce::Colour background)
{
    int count = 0;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y) != background)
                ++count;

    return count;
}
} // namespace

TEST (MonoFont, ResolvesToAMonospacedFaceWithVisibleGlyphs)
{
    const auto font = vx::ui::makeMonoFont (11.0f, 0.0f);

    // The face must be the default monospaced face at exactly the requested height, neither bold
    // nor italic.
    EXPECT_EQ (font.getTypefaceName(), juce::Font::getDefaultMonospacedFontName());
    EXPECT_EQ (font.getHeight(), 11.0f);
    EXPECT_FALSE (font.isBold() || font.isItalic());
    EXPECT_GT (font.getStringWidthFloat ("VX.1"), 0.0f);
    // In a monospaced face four wide letters and four narrow ones take the same width.
    EXPECT_FLOAT_EQ (font.getStringWidthFloat ("MMMM"), font.getStringWidthFloat ("iiii"));

    auto canvas = makeCanvas (80, 20, juce::Colours::black);
    {
        // The Graphics lives in its own block so it is destroyed before the canvas is read.
        juce::Graphics g (canvas);
        g.setFont (font);
        g.setColour (juce::Colours::white);
        g.drawSingleLineText ("VX.1", 4, 15);
    }
    EXPECT_GT (countPixelsUnlike (canvas, juce::Colours::black), 10);
}

TEST (MonoFont, SpacingAddsThatManyPixelsToEveryCharacter)
{
    struct Case
    {
        float height;
        float spacing;
        const char* text;
    };

    for (const auto& c : { Case { 11.0f, 3.0f, "ZI.ZER" }, Case { 11.0f, 1.5f, "ZE.RIVODI" },
                           Case { 9.0f, 0.5f, "STEREO" }, Case { 7.5f, 1.0f, "20 - 150 HZ" } })
    {
        // The difference must be spacing times character count, spaces included: "ZI.ZER" at 3 px
        // gains 18 px, and "20 - 150 HZ" at 1 px gains 11 px.
        const auto plainWidth = vx::ui::makeMonoFont (c.height, 0.0f).getStringWidthFloat (c.text);
        const auto spacedWidth = vx::ui::makeMonoFont (c.height, c.spacing).getStringWidthFloat (c.text);
        const auto length = (float) juce::String (c.text).length();
        EXPECT_NEAR (spacedWidth - plainWidth, c.spacing * length, 0.01f) << c.text;
    }
}

TEST (InnerShadow, DarkensOnlyInsideTheShapeAndMostlyUnderTheOffsetEdge)
{
    const auto background = juce::Colours::white;
    auto canvas = makeCanvas (100, 60, background);
    {
        juce::Graphics g (canvas);
        juce::Path shape;
        shape.addRectangle (20.0f, 20.0f, 60.0f, 20.0f);
        // A 60 by 20 rectangle from (20, 20); black at alpha 0xe6, radius 4, offset 2 px down.
        vx::ui::drawInnerShadow (g, shape, vx::ui::colours::black.withAlpha ((juce::uint8) 0xe6), 4, { 0, 2 });
    }

    for (int y = 0; y < 60; ++y)
    {
        for (int x = 0; x < 100; ++x)
        {
            // Every pixel outside the rectangle must stay exactly white: the shadow is clipped to
            // the shape.
            if (x < 20 || x >= 80 || y < 20 || y >= 40)
            {
                ASSERT_EQ (canvas.getPixelAt (x, y), background) << x << ", " << y;
            }
        }
    }

    // The shadow is pushed 2 px down, so it lies heavier along the top edge than along the bottom.
    EXPECT_LT (canvas.getPixelAt (50, 20).getBrightness(), canvas.getPixelAt (50, 39).getBrightness());
    EXPECT_LT (canvas.getPixelAt (50, 20).getBrightness(), 0.5f);
    // The centre row is 10 px from both long edges, beyond a radius-4 shadow, so it stays
    // untouched.
    EXPECT_EQ (canvas.getPixelAt (50, 30), background);
}

TEST (RecessedWell, DeepWellsCastTheDarkerWiderShadow)
{
    // The well covers 60 by 26 of a 30-pixel-high grey canvas, leaving rows below it for the lip.
    const auto paintWell = [] (bool deep)
    {
        auto canvas = makeCanvas (60, 30, juce::Colours::grey);
        juce::Graphics g (canvas);
        vx::ui::drawRecessedWell (g, { 0.0f, 0.0f, 60.0f, 26.0f }, 4.0f, deep);
        return canvas;
    };

    // The expected layering: a half-transparent white rounded rectangle 1 px lower for the lip,
    // the well filled with 0xff161616 over it, then the inner shadow with the given alpha and
    // radius.
    const auto paintReference = [] (juce::uint8 shadowAlpha, int shadowRadius)
    {
        auto canvas = makeCanvas (60, 30, juce::Colours::grey);
        juce::Graphics g (canvas);
        g.setColour (juce::Colour (0x80ffffffu));
        g.fillRoundedRectangle (0.0f, 1.0f, 60.0f, 26.0f, 4.0f);
        juce::Path well;
        well.addRoundedRectangle (0.0f, 0.0f, 60.0f, 26.0f, 4.0f);
        g.setColour (juce::Colour (0xff161616u));
        g.fillPath (well);
        vx::ui::drawInnerShadow (g, well, juce::Colours::black.withAlpha (shadowAlpha), shadowRadius, { 0, 2 });
        return canvas;
    };

    const auto deep = paintWell (true);
    const auto shallow = paintWell (false);
    // Deep wells match alpha 0xe6 at radius 4, shallow ones 0xbf at radius 3.
    const auto deepReference = paintReference (0xe6, 4);
    const auto shallowReference = paintReference (0xbf, 3);

    // Pixel-exact equality holds drawRecessedWell to this order of steps and these values.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 60; ++x)
        {
            ASSERT_EQ (deep.getPixelAt (x, y), deepReference.getPixelAt (x, y)) << x << ", " << y;
            ASSERT_EQ (shallow.getPixelAt (x, y), shallowReference.getPixelAt (x, y)) << x << ", " << y;
        }

    EXPECT_LE (deep.getPixelAt (30, 5).getBrightness(), shallow.getPixelAt (30, 5).getBrightness());
    EXPECT_NE (deep.getPixelAt (30, 2), shallow.getPixelAt (30, 2));
    // The lip shows as a light line just below the well.
    EXPECT_GT (deep.getPixelAt (30, 26).getBrightness(), juce::Colours::grey.getBrightness());
}

TEST (EngravedText, DrawsALightCopyOnePixelBelowTheInk)
{
    auto canvas = makeCanvas (120, 30, juce::Colours::grey);
    {
        juce::Graphics g (canvas);
        g.setFont (vx::ui::makeMonoFont (11.0f, 3.0f));
        // The baseline is fractional, so the test also covers glyphs that do not sit on whole
        // pixels.
        vx::ui::drawEngravedText (g, "VX.1", 10.0f, 20.4f, juce::Justification::left, 1.0f);
    }

    // The ink covers the light copy except along its lowest row, one pixel below the ink's.
    const auto grey = juce::Colours::grey.getBrightness();
    int inkPixels = 0;
    int lowestInkRow = -1;
    int lowestLightRow = -1;

    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 120; ++x)
        {
            const auto brightness = canvas.getPixelAt (x, y).getBrightness();

            // A pixel more than 0.1 darker than the grey counts as ink, more than 0.1 lighter as
            // the light copy; since rows run downward, the last row seen is the lowest.
            if (brightness < grey - 0.1f)
            {
                ++inkPixels;
                lowestInkRow = y;
            }

            if (brightness > grey + 0.1f)
                lowestLightRow = y;
        }

    EXPECT_GT (inkPixels, 10);
    EXPECT_EQ (lowestLightRow, lowestInkRow + 1);
}
