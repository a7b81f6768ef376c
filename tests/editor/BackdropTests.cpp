/*
 * Tests for the backdrop painter, its seeded random source and its cache of rendered images.
 * Reference images come from paintBackdrop at the page's 760 by 420 pixels. Cached drawing goes
 * through drawBackdrop into a target enlarged by a scale transform, after which
 * getBackdropCacheStatus reports whether that draw rendered, how many entries the cache holds and
 * which image it used. Each cache test uses its own seed and counts entries against the number
 * read at its start, so entries left by earlier tests do not affect the counts.
 */
#include "editor/Backdrop.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{
// The unscaled reference: a cleared RGB software image painted directly, with no cache involved.
juce::Image paintBackdropImage (int seed)
{
    juce::Image image (juce::Image::RGB, 760, 420, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    vx::ui::paintBackdrop (g, seed);
    return image;
}

// Draws the backdrop into a context whose physical pixel scale is the given one.
juce::Image drawBackdropAtScale (int seed, float scale)
{
    // The target is the page size times the scale, rounded, so 1.255 gives 954 by 527 pixels; the
    // transform then maps page coordinates onto it.
    juce::Image target (juce::Image::ARGB, juce::roundToInt (760.0f * scale), juce::roundToInt (420.0f * scale), true);
    juce::Graphics g (target);
    g.addTransform (juce::AffineTransform::scale (scale));
    vx::ui::drawBackdrop (g, seed);
    return target;
}

// Exact colour comparison over a's bounds; both images are expected to be the same size.
int countDifferingPixels (const juce::Image& a, const juce::Image& b)
{
    int differing = 0;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                ++differing;

    return differing;
}
} // namespace

TEST (BackdropRandom, FollowsTheLinearCongruentialRecurrence)
{
    for (const int seed : { 11, 23, 37, -1 })
    {
        vx::ui::BackdropRandom random (seed);
        // The seed is reinterpreted as 32 bits, so -1 starts from 4294967295; 64 bits keep the
        // product below 2^52 before the modulo.
        std::uint64_t state = static_cast<std::uint32_t> (seed);

        for (int draw = 0; draw < 1000; ++draw)
        {
            state = (state * 1664525u + 1013904223u) % 4294967296u;
            // Dividing by 2^32 gives a value in [0, 1); it goes through double to float, and
            // next() must match that rounding exactly.
            const auto expected = static_cast<float> (static_cast<double> (state) / 4294967296.0);
            ASSERT_EQ (random.next(), expected) << "seed " << seed << ", draw " << draw;
        }
    }
}

TEST (BackdropRandom, FirstDrawsOfSeedElevenMatchHandComputedValues)
{
    // 11 * 1664525 + 1013904223 = 1032213998; then 1032213998 * 1664525 + 1013904223 mod 2^32 = 1186735221.
    vx::ui::BackdropRandom random (11);
    EXPECT_EQ (random.next(), static_cast<float> (1032213998.0 / 4294967296.0));
    EXPECT_EQ (random.next(), static_cast<float> (1186735221.0 / 4294967296.0));
}

TEST (Backdrop, SameSeedGivesIdenticalPixels)
{
    const auto first = paintBackdropImage (11);
    const auto second = paintBackdropImage (11);
    EXPECT_EQ (countDifferingPixels (first, second), 0);
}

TEST (Backdrop, PageSeedsGiveDifferentGrain)
{
    const auto main = paintBackdropImage (11);
    const auto settings = paintBackdropImage (23);
    const auto patch = paintBackdropImage (37);
    // 79800 pixels: different seeds must change at least a quarter of the page.
    const auto quarter = 760 * 420 / 4;

    EXPECT_GT (countDifferingPixels (main, settings), quarter);
    EXPECT_GT (countDifferingPixels (main, patch), quarter);
    EXPECT_GT (countDifferingPixels (settings, patch), quarter);
}

TEST (Backdrop, BrushedMetalStaysWithinTheGreysOfItsPalette)
{
    const auto image = paintBackdropImage (11);
    juce::int64 brightness = 0;

    // The one-pixel border is skipped, so the mean is taken over the 758 by 418 interior.
    for (int y = 1; y < 419; ++y)
        for (int x = 1; x < 759; ++x)
        {
            const auto pixel = image.getPixelAt (x, y);
            brightness += pixel.getRed();
            // Red, green and blue being equal is what keeps every interior pixel a grey.
            ASSERT_EQ (pixel.getRed(), pixel.getGreen());
            ASSERT_EQ (pixel.getRed(), pixel.getBlue());
        }

    // The base runs from 0xe4 to 0x9c through 0xbd; streaks, sheen and scratches only nudge it.
    const auto meanBrightness = (double) brightness / (758.0 * 418.0);
    EXPECT_GT (meanBrightness, 0x9c);
    EXPECT_LT (meanBrightness, 0xe4);
}

TEST (BackdropCache, DrawsTheRenderedBackdropOneToOneAtScaleOne)
{
    // At scale 1 the cached image is drawn pixel for pixel, so it must equal the direct paint.
    const auto drawn = drawBackdropAtScale (101, 1.0f);
    EXPECT_EQ (countDifferingPixels (drawn, paintBackdropImage (101)), 0);
}

TEST (BackdropCache, ScaleBelowOneRendersAtOne)
{
    const auto entriesBefore = vx::ui::getBackdropCacheStatus().numEntries;

    // Half scale does not render a 380 by 210 image: it renders and caches one at 760 by 420 in
    // RGB.
    drawBackdropAtScale (102, 0.5f);
    const auto small = vx::ui::getBackdropCacheStatus();
    EXPECT_TRUE (small.lastDrawRendered);
    EXPECT_EQ (small.numEntries, entriesBefore + 1);
    EXPECT_EQ (small.lastImage.getWidth(), 760);
    EXPECT_EQ (small.lastImage.getHeight(), 420);
    EXPECT_EQ (small.lastImage.getFormat(), juce::Image::RGB);

    // Scale 1 then finds that same entry: nothing is rendered, no entry is added, and the image is
    // the one shared by both draws.
    drawBackdropAtScale (102, 1.0f);
    const auto unit = vx::ui::getBackdropCacheStatus();
    EXPECT_FALSE (unit.lastDrawRendered);
    EXPECT_EQ (unit.numEntries, entriesBefore + 1);
    EXPECT_TRUE (unit.lastImage == small.lastImage);
}

TEST (BackdropCache, ReusesAnEntryWithinOneHundredthOfItsScale)
{
    const auto entriesBefore = vx::ui::getBackdropCacheStatus().numEntries;

    // 760 × 1.25 = 950 and 420 × 1.25 = 525.
    drawBackdropAtScale (103, 1.25f);
    const auto first = vx::ui::getBackdropCacheStatus();
    EXPECT_TRUE (first.lastDrawRendered);
    EXPECT_EQ (first.lastImage.getWidth(), 950);
    EXPECT_EQ (first.lastImage.getHeight(), 525);

    // 1.255 is 0.005 away from 1.25, so the 950 by 525 image is reused instead of rendering at 954
    // by 527.
    const auto nearTarget = drawBackdropAtScale (103, 1.255f);
    const auto near = vx::ui::getBackdropCacheStatus();
    EXPECT_FALSE (near.lastDrawRendered);
    EXPECT_TRUE (near.lastImage == first.lastImage);

    // Stretched over the page's 953.8 by 527.1 physical pixels, the reused 950 px image leaves no strip bare.
    EXPECT_EQ (nearTarget.getPixelAt (952, 200).getAlpha(), 255);
    // The last column, 953, is only partly covered, but its alpha must still be above zero.
    EXPECT_GT (nearTarget.getPixelAt (953, 200).getAlpha(), 0);
    EXPECT_EQ (nearTarget.getPixelAt (400, 526).getAlpha(), 255);

    // 1.3 is 0.05 away, too far: a new 988 by 546 entry is rendered, and the cache now holds two
    // entries for this seed.
    drawBackdropAtScale (103, 1.3f);
    const auto far = vx::ui::getBackdropCacheStatus();
    EXPECT_TRUE (far.lastDrawRendered);
    EXPECT_EQ (far.numEntries, entriesBefore + 2);
    EXPECT_EQ (far.lastImage.getWidth(), 988);
    EXPECT_EQ (far.lastImage.getHeight(), 546);

    // Going back to 1.25 finds the first entry again, so earlier scales stay cached next to later
    // ones.
    drawBackdropAtScale (103, 1.25f);
    const auto back = vx::ui::getBackdropCacheStatus();
    EXPECT_FALSE (back.lastDrawRendered);
    EXPECT_EQ (back.numEntries, entriesBefore + 2);
    EXPECT_TRUE (back.lastImage == first.lastImage);
}

TEST (BackdropCache, RoundsImageSizeHalvesToEven)
{
    // 420 x 1.125 = 472.5, which goes to the even neighbour.
    drawBackdropAtScale (104, 1.125f);
    const auto status = vx::ui::getBackdropCacheStatus();
    EXPECT_TRUE (status.lastDrawRendered);
    // The width, 760 × 1.125 = 855, is exact; only the height has a half to round.
    EXPECT_EQ (status.lastImage.getWidth(), 855);
    EXPECT_EQ (status.lastImage.getHeight(), 472);
}

TEST (BackdropCache, SecondEditorPaintsFromTheCache)
{
    // Scale 2 renders once; a second editor at the same seed and scale must draw identical pixels
    // from that entry.
    const auto firstEditor = drawBackdropAtScale (105, 2.0f);
    const auto afterFirst = vx::ui::getBackdropCacheStatus();
    EXPECT_TRUE (afterFirst.lastDrawRendered);

    const auto secondEditor = drawBackdropAtScale (105, 2.0f);
    const auto afterSecond = vx::ui::getBackdropCacheStatus();
    EXPECT_FALSE (afterSecond.lastDrawRendered);
    EXPECT_EQ (afterSecond.numEntries, afterFirst.numEntries);
    EXPECT_TRUE (afterSecond.lastImage == afterFirst.lastImage);
    EXPECT_EQ (countDifferingPixels (firstEditor, secondEditor), 0);
}

TEST (BackdropCache, KeepsOneEntryPerSeedAtTheSameScale)
{
    const auto entriesBefore = vx::ui::getBackdropCacheStatus().numEntries;

    // The second round of seeds hits the cache, so only two entries are added.
    for (const int seed : { 106, 107, 106, 107 })
        drawBackdropAtScale (seed, 1.0f);

    EXPECT_EQ (vx::ui::getBackdropCacheStatus().numEntries, entriesBefore + 2);
}
