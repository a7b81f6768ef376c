#pragma once

#include <cmath>

// Rounds x to the grid of 1/steps after adding triangular noise of one step, (u1 - u2) / steps.
// std::round takes halves away from zero.
inline float ditherToGrid (float x, float u1, float u2, float steps) noexcept
{
    return std::round ((x + (u1 - u2) / steps) * steps) / steps;
}
