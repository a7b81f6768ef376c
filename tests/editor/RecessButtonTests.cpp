/*
 * Compares the pixels of a RecessButton with a reference drawn from the shared helpers: a recessed
 * well, then centred text in the mono font. The tests show that letter spacing follows the number
 * of code points, that hover changes only the text colour, that pressing swaps the deep well for a
 * shallow one, and that the key shows a pointing-hand cursor.
 */
#include "editor/RecessButton.h"

#include "editor/Colours.h"
#include "editor/Drawing.h"

#include <gtest/gtest.h>

namespace
{
constexpr int keyWidth = 102;
constexpr int keyHeight = 26;

juce::Image paintKey (vx::ui::RecessButton& key, bool highlighted, bool down)
{
    // One row taller than the key, so both images also include the row just below the key's
    // bounds.
    juce::Image image (juce::Image::ARGB, keyWidth, keyHeight + 1, true);
    juce::Graphics g (image);
    key.paintButton (g, highlighted, down);
    return image;
}

// The key as it should look: well, then the text centred in the bounds moved (1.5, 0.5).
juce::Image paintExpectedKey (const juce::String& text, float spacing, juce::Colour textColour, bool deep)
{
    juce::Image image (juce::Image::ARGB, keyWidth, keyHeight + 1, true);
    juce::Graphics g (image);
    // Deep for the resting look, shallow while the key is held down.
    vx::ui::drawRecessedWell (g, { 0.0f, 0.0f, (float) keyWidth, (float) keyHeight }, 4.0f, deep);
    g.setFont (vx::ui::makeMonoFont (11.0f, spacing));
    g.setColour (textColour);
    g.drawText (text, juce::Rectangle<float> (1.5f, 0.5f, (float) keyWidth, (float) keyHeight), juce::Justification::centred, false);
    return image;
}

// Assumes both images have the same size and stops at the first differing pixel.
bool samePixels (const juce::Image& a, const juce::Image& b)
{
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;

    return true;
}
} // namespace

// Nine code points get spacing 1.5, while eight or fewer get 3.0: "ZE.RIVODI" gives 1.5 and
// "ABCDEFG°" gives 3.0.
TEST (RecessButton, LongTextsGetTighterSpacing)
{
    struct Case
    {
        const char* utf8Text;
        float spacing;
        float otherSpacing;
    };

    // Spacing depends on code points, not bytes: "90°90°90°" has 9 of them in 12 bytes, "ABCDEFG°" 8 in 9.
    for (const auto& c : { Case { "ZE.RIVODI", 1.5f, 3.0f }, Case { "ZI.ZER", 3.0f, 1.5f }, Case { "DEFAULT", 3.0f, 1.5f },
                           Case { "90\xc2\xb0" "90\xc2\xb0" "90\xc2\xb0", 1.5f, 3.0f }, Case { "ABCDEFG\xc2\xb0", 3.0f, 1.5f } })
    {
        const auto text = juce::String::fromUTF8 (c.utf8Text);
        vx::ui::RecessButton key (text);
        key.setSize (keyWidth, keyHeight);

        const auto painted = paintKey (key, false, false);
        EXPECT_TRUE (samePixels (painted, paintExpectedKey (text, c.spacing, vx::ui::colours::legend, true))) << c.utf8Text;
        // The mismatch with the other spacing proves that spacing changes the pixels, so the match
        // above is not by chance.
        EXPECT_FALSE (samePixels (painted, paintExpectedKey (text, c.otherSpacing, vx::ui::colours::legend, true))) << c.utf8Text;
    }
}

TEST (RecessButton, HoverChangesTheTextColourAndPressTheShadow)
{
    struct Case
    {
        bool highlighted;
        bool down;
        juce::Colour textColour;
        bool deep;
    };

    const auto hoverColour = juce::Colour (0xe6ffffffu);
    vx::ui::RecessButton key ("ZI.ZER");
    key.setSize (keyWidth, keyHeight);

    // Hover picks the text colour and press picks the well depth, independently of each other.
    for (const auto& c : { Case { false, false, vx::ui::colours::legend, true }, Case { true, false, hoverColour, true },
                           Case { false, true, vx::ui::colours::legend, false }, Case { true, true, hoverColour, false } })
        EXPECT_TRUE (samePixels (paintKey (key, c.highlighted, c.down), paintExpectedKey ("ZI.ZER", 3.0f, c.textColour, c.deep)))
            << "highlighted " << c.highlighted << ", down " << c.down;

    // Each state must visibly differ from the resting key.
    EXPECT_FALSE (samePixels (paintKey (key, false, false), paintKey (key, true, false)));
    EXPECT_FALSE (samePixels (paintKey (key, false, false), paintKey (key, false, true)));
}

TEST (RecessButton, ShowsThePointingHand)
{
    vx::ui::RecessButton key ("VX.1");
    EXPECT_TRUE (key.getMouseCursor() == juce::MouseCursor::PointingHandCursor);
}
