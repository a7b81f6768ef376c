/*
 * Implements the shared painting helpers. drawRecessedWell fills a dark rounded shape and hands it
 * to drawInnerShadow, and drawSilverThumb fills with makeSilverGradient over a drop shadow. Both
 * text helpers draw an offset copy first and the main text over it.
 */
#include "editor/Drawing.h"

#include "editor/Colours.h"

namespace vx::ui
{
void drawRecessedWell (juce::Graphics& g, juce::Rectangle<float> area, float cornerRadius, bool deep)
{
    // The light copy is drawn 1 pixel lower first, so once the well covers it only a strip along
    // the bottom edge stays visible as the lip.
    g.setColour (juce::Colour (0x80ffffffu));
    g.fillRoundedRectangle (area.translated (0.0f, 1.0f), cornerRadius);

    juce::Path well;
    well.addRoundedRectangle (area, cornerRadius);
    g.setColour (juce::Colour (0xff161616u));
    g.fillPath (well);

    // Deep wells get a darker shadow (alpha 0xe6) with radius 4, the others alpha 0xbf with radius
    // 3, both offset 2 pixels down.
    if (deep)
        drawInnerShadow (g, well, colours::black.withAlpha ((juce::uint8) 0xe6), 4, { 0, 2 });
    else
        drawInnerShadow (g, well, colours::black.withAlpha ((juce::uint8) 0xbf), 3, { 0, 2 });
}

void drawInnerShadow (juce::Graphics& g, const juce::Path& shape, juce::Colour colour, int radius, juce::Point<int> offset)
{
    // Restores the caller's clip when the function returns, so the reduction below does not leak
    // out.
    const juce::Graphics::ScopedSaveState savedState (g);
    g.reduceClipRegion (shape);

    // The shadow of a frame around the shape falls inwards over the shape's edges.
    const auto bounds = shape.getBounds();
    // For example, radius 4 gives a 32-pixel margin. The blur of the frame's outer edge then ends
    // well before it reaches the clipped shape.
    const auto extent = (float) (radius * 3 + 20);
    juce::Path frame;
    frame.addRectangle (bounds.getX() - extent,
                        bounds.getY() - extent,
                        juce::jmax (0.0f, bounds.getWidth() + 2.0f * extent),
                        juce::jmax (0.0f, bounds.getHeight() + 2.0f * extent));
    frame.addPath (shape);
    // With even-odd filling the shape becomes a hole in the frame, so only the hole's edge casts
    // shadow into the clip.
    frame.setUsingNonZeroWinding (false);

    juce::DropShadow (colour, radius, offset).drawForPath (g, frame);
}

juce::ColourGradient makeSilverGradient (float top, float bottom)
{
    // Both gradient points share x, so the colour depends only on y, from top to bottom.
    juce::ColourGradient silver (juce::Colour (0xffd4d4d4u), 0.0f, top, juce::Colour (0xff8e8e8eu), 0.0f, bottom, false);
    silver.addColour (0.5, juce::Colour (0xffbbbbbbu));
    return silver;
}

void drawSilverThumb (juce::Graphics& g, juce::Rectangle<float> area)
{
    juce::Path thumb;
    thumb.addRoundedRectangle (area, 2.0f);

    // The shadow is drawn first, so the fill covers it and it shows only around the thumb.
    juce::DropShadow (colours::black.withAlpha ((juce::uint8) 0xb2), 4, { 0, 3 }).drawForPath (g, thumb);

    g.setGradientFill (makeSilverGradient (area.getY(), area.getBottom()));
    g.fillPath (thumb);
}

void drawEngravedText (juce::Graphics& g, const juce::String& text, float x, float y,
                       juce::Justification justification, float alpha)
{
    // The highlight uses 60 % of the text's alpha.
    g.setColour (colours::white.withAlpha (alpha * 0.6f));
    g.drawSingleLineText (text, juce::roundToInt (x), juce::roundToInt (y + 1.0f), justification);

    g.setColour (colours::ink.withAlpha (alpha));
    g.drawSingleLineText (text, juce::roundToInt (x), juce::roundToInt (y), justification);
}

void drawShadowedText (juce::Graphics& g, const juce::String& text, float x, float y,
                       juce::Justification justification, juce::Colour colour)
{
    g.setColour (juce::Colour (0xff0a0a0au));
    g.drawSingleLineText (text, juce::roundToInt (x), juce::roundToInt (y + 1.0f), justification);

    g.setColour (colour);
    g.drawSingleLineText (text, juce::roundToInt (x), juce::roundToInt (y), justification);
}

juce::Font makeMonoFont (float height, float spacing)
{
    // The kerning factor is relative to the height, so this adds spacing pixels to every advance.
    juce::Font font (juce::Font::getDefaultMonospacedFontName(), height, juce::Font::plain);
    // For example, height 12 and spacing 1.5 give a factor of 0.125.
    font.setExtraKerningFactor (spacing / height);
    return font;
}
} // namespace vx::ui
