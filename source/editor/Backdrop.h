#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>

namespace vx::ui
{
// Logical size of every page backdrop.
constexpr int backdropWidth = 760;
constexpr int backdropHeight = 420;

// Paints the brushed-metal backdrop of a page over (0, 0) to (760, 420). Each seed is rendered once
// per display scale into a process-wide cache and drawn from there afterwards (message thread only).
void drawBackdrop (juce::Graphics& g, int seed);

// Paints the backdrop procedurally into g; the same seed always gives the same picture.
void paintBackdrop (juce::Graphics& g, int seed);

// The 32-bit linear congruential generator behind every random choice of the backdrop.
class BackdropRandom
{
public:
    explicit BackdropRandom (int seed) noexcept : state (static_cast<std::uint32_t> (seed)) {}

    // Advances the state, then returns it as a fraction of 2^32.
    float next() noexcept
    {
        state = state * 1664525u + 1013904223u;
        return static_cast<float> (static_cast<double> (state) / 4294967296.0);
    }

private:
    std::uint32_t state;
};

// What the backdrop cache holds and what the last drawBackdrop call did.
struct BackdropCacheStatus
{
    int numEntries = 0;
    bool lastDrawRendered = false;
    juce::Image lastImage;
};

BackdropCacheStatus getBackdropCacheStatus();
} // namespace vx::ui
