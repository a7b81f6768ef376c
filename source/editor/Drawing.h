#pragma once

#include <juce_graphics/juce_graphics.h>

// The painting vocabulary every page and control shares. All of it paints in logical coordinates.
namespace vx::ui
{
// A dark rounded well with a light lip below it; deep gives the darker, wider inner shadow.
void drawRecessedWell (juce::Graphics& g, juce::Rectangle<float> area, float cornerRadius, bool deep);

// A shadow cast inwards from the edges of the shape and confined to it.
void drawInnerShadow (juce::Graphics& g, const juce::Path& shape, juce::Colour colour, int radius, juce::Point<int> offset);

// The silver top-to-bottom gradient of thumbs and selected segments.
juce::ColourGradient makeSilverGradient (float top, float bottom);

// A silver rounded key with a drop shadow.
void drawSilverThumb (juce::Graphics& g, juce::Rectangle<float> area);

// Text engraved into the metal, in the current font: a light copy 1 px lower, then dark ink.
void drawEngravedText (juce::Graphics& g, const juce::String& text, float x, float y,
                       juce::Justification justification, float alpha);

// Coloured text over a near-black copy 1 px lower, in the current font.
void drawShadowedText (juce::Graphics& g, const juce::String& text, float x, float y,
                       juce::Justification justification, juce::Colour colour);

// The default monospaced face at the height, with spacing pixels of extra advance per character.
juce::Font makeMonoFont (float height, float spacing);
} // namespace vx::ui
