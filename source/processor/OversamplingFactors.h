#pragma once

#include <array>

// Exponent of the oversampling factor for oversampling index 0 to 2 (2X, 4X, 16X).
constexpr std::array<int, 3> oversamplingExponents { 1, 2, 4 };

constexpr int oversamplingFactor (size_t index) noexcept
{
    return 1 << oversamplingExponents[index];
}
