/*
 * Paints a page backdrop by layering a gradient base, streaks, a sheen, scratches, arcs and a
 * border, drawing every random choice from one seeded BackdropRandom. Because the layers always
 * run in the same order, a given seed always produces the same picture. drawBackdrop looks the
 * seed and display scale up in a process-wide cache. On a miss it renders the backdrop at physical
 * pixel size into an RGB image, and it then draws the cached image scaled back to logical size.
 * Each call also records whether it rendered and which image it drew, which getBackdropCacheStatus
 * reports.
 */
#include "editor/Backdrop.h"

#include "editor/Colours.h"

#include <cmath>

namespace vx::ui
{
namespace
{
// Keyed by seed and display scale; image holds the backdrop at that scale's pixel size.
struct BackdropCacheEntry
{
    int seed;
    float scale;
    juce::Image image;
};

// One store for every editor in the process, filled on the message thread and never pruned.
struct BackdropCache
{
    juce::Array<BackdropCacheEntry> entries;
    // Describes only the most recent drawBackdrop call, for getBackdropCacheStatus.
    bool lastDrawRendered = false;
    juce::Image lastImage;
};

BackdropCache& getBackdropCache()
{
    // Function-local static, constructed on first use and shared by every caller.
    static BackdropCache cache;
    return cache;
}

// A linear scan that returns the first entry with the same seed and a scale within 0.01. For
// example, a context at 1.995 reuses an entry rendered at 2.0. The returned pointer points into
// entries.
const BackdropCacheEntry* findCachedBackdrop (const BackdropCache& cache, int seed, float scale)
{
    for (const auto& entry : cache.entries)
        if (entry.seed == seed && std::abs (entry.scale - scale) < 0.01f)
            return &entry;

    return nullptr;
}

// At scale 2, the image is 1520 × 840 pixels; the transform lets paintBackdrop draw in logical 760
// × 420 coordinates.
juce::Image renderBackdrop (int seed, float scale)
{
    // The base gradient covers every pixel, so the image needs no clearing.
    juce::Image image (juce::Image::RGB,
                       juce::roundToInt ((float) backdropWidth * scale),
                       juce::roundToInt ((float) backdropHeight * scale),
                       false,
                       juce::NativeImageType());

    juce::Graphics imageGraphics (image);
    imageGraphics.addTransform (juce::AffineTransform::scale (scale));
    paintBackdrop (imageGraphics, seed);
    return image;
}

// A diagonal gradient from light at the top left, through mid grey, to dark at the bottom right.
void paintBase (juce::Graphics& g, const juce::Rectangle<float>& page)
{
    juce::ColourGradient base (juce::Colour (0xffe4e4e4u), 0.0f, 0.0f,
                               juce::Colour (0xff9c9c9cu), page.getWidth(), page.getHeight(), false);
    base.addColour (0.5, juce::Colour (0xffbdbdbdu));
    g.setGradientFill (base);
    g.fillRect (page);
}

// One 0.7-pixel band every 1.5 pixels, which gives 280 bands on a 420-high page. Each band takes
// two random draws: an alpha in [0.02, 0.08) and an even choice between white and black.
void paintStreaks (juce::Graphics& g, BackdropRandom& random, const juce::Rectangle<float>& page)
{
    for (float y = 0.0f; y < page.getHeight(); y += 1.5f)
    {
        const auto alpha = random.next() * 0.06f + 0.02f;
        const auto colour = random.next() < 0.5f ? colours::white : colours::black;
        g.setColour (colour.withAlpha (alpha));
        g.fillRect (juce::Rectangle<float> (0.0f, y, page.getWidth(), 0.7f));
    }
}

// Both ends are fully transparent. The gradient runs from the top left to a point 30 % of the way
// down the right edge, so the light bands lie on a slant.
void paintSheen (juce::Graphics& g, const juce::Rectangle<float>& page)
{
    juce::ColourGradient sheen (juce::Colour (0x00ffffffu), 0.0f, 0.0f,
                                juce::Colour (0x00ffffffu), page.getWidth(), 0.3f * page.getHeight(), false);
    sheen.addColour (0.3, juce::Colour (0x59ffffffu));
    sheen.addColour (0.45, juce::Colour (0x00ffffffu));
    sheen.addColour (0.75, juce::Colour (0x2effffffu));
    g.setGradientFill (sheen);
    g.fillRect (page);
}

// Each of the 150 scratches takes exactly nine random draws, whichever branches it takes. That
// keeps the sequence the arcs draw from the same for a given seed.
void paintScratches (juce::Graphics& g, BackdropRandom& random, const juce::Rectangle<float>& page)
{
    for (int scratch = 0; scratch < 150; ++scratch)
    {
        const auto x = random.next() * page.getWidth();
        const auto y = random.next() * page.getHeight();

        const auto kind = random.next();
        const auto direction = random.next();
        const auto extent = random.next();
        const auto isLong = kind < 0.75f;
        // 75 % of scratches are long and nearly horizontal, within ±0.125 rad and 15 to 155 long.
        // The rest are short, at any angle in [0, π), and 6 to 56 long.
        const auto angle = isLong ? (direction - 0.5f) * 0.25f : direction * 3.1415927f;
        const auto length = isLong ? extent * 140.0f + 15.0f : extent * 50.0f + 6.0f;

        const auto thickness = random.next() * 0.6f + 0.35f;
        const auto light = random.next() < 0.6f;
        const auto alpha = light ? random.next() * 0.3f + 0.16f : random.next() * 0.1f + 0.05f;
        // The control point sits this far off the midpoint, perpendicular to the scratch, up to
        // ±7.5 % of its length.
        const auto bend = (random.next() - 0.5f) * length * 0.15f;

        const auto c = std::cos (angle);
        const auto s = std::sin (angle);
        juce::Path path;
        path.startNewSubPath (x, y);
        path.quadraticTo (x + 0.5f * length * c - bend * s,
                          y + 0.5f * length * s + bend * c,
                          x + length * c,
                          y + length * s);

        g.setColour ((light ? colours::white : colours::black).withAlpha (alpha));
        g.strokePath (path, juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
}

// Seven faint hairline arcs, five draws each, with radius 150 to 600 and a sweep of 10 to 25
// degrees, converted to radians.
void paintArcs (juce::Graphics& g, BackdropRandom& random, const juce::Rectangle<float>& page)
{
    for (int arc = 0; arc < 7; ++arc)
    {
        const auto radius = random.next() * 450.0f + 150.0f;
        const auto centreX = random.next() * page.getWidth();
        const auto centreY = random.next() * page.getHeight();
        const auto start = random.next() * 6.2831855f;
        const auto sweepDegrees = random.next() * 15.0f + 10.0f;

        // Arc angles run clockwise from twelve o'clock, hence the quarter turn.
        juce::Path path;
        path.addCentredArc (centreX, centreY, radius, radius, 0.0f,
                            start + 1.5707964f,
                            (sweepDegrees * 0.017453292f + start) + 1.5707964f,
                            true);

        g.setColour (juce::Colour (0x38ffffffu));
        g.strokePath (path, juce::PathStrokeType (0.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }
}

// A half-pixel inset keeps the whole 1-pixel line inside the page.
void paintBorder (juce::Graphics& g, const juce::Rectangle<float>& page)
{
    g.setColour (juce::Colour (0xb2ffffffu));
    g.drawRect (page.reduced (0.5f), 1.0f);
}
} // namespace

void drawBackdrop (juce::Graphics& g, int seed)
{
    auto& cache = getBackdropCache();
    // Never below 1, so low-density contexts still get a full logical-size image.
    const auto scale = juce::jmax (1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());

    const auto* entry = findCachedBackdrop (cache, seed, scale);
    // Set before any rendering, so the status tells whether this very call rendered.
    cache.lastDrawRendered = entry == nullptr;

    if (entry == nullptr)
    {
        cache.entries.add ({ seed, scale, renderBackdrop (seed, scale) });
        // The new entry is the last one after add.
        entry = &cache.entries.getReference (cache.entries.size() - 1);
    }

    // The entry's own scale, not the context's, makes an image reused within 0.01 still cover the whole page.
    cache.lastImage = entry->image;
    g.drawImageTransformed (entry->image, juce::AffineTransform::scale (1.0f / entry->scale));
}

// Changing the order of these calls, or how many draws any layer takes, changes every later shape
// for the same seed.
void paintBackdrop (juce::Graphics& g, int seed)
{
    const juce::Rectangle<float> page (0.0f, 0.0f, (float) backdropWidth, (float) backdropHeight);
    BackdropRandom random (seed);

    paintBase (g, page);
    paintStreaks (g, random, page);
    paintSheen (g, page);
    paintScratches (g, random, page);
    paintArcs (g, random, page);
    paintBorder (g, page);
}

// numEntries counts every seed and scale rendered so far.
BackdropCacheStatus getBackdropCacheStatus()
{
    const auto& cache = getBackdropCache();
    return { cache.entries.size(), cache.lastDrawRendered, cache.lastImage };
}
} // namespace vx::ui
