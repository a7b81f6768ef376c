#pragma once

#include <array>

// The two lo-fi impulse responses as recorded at 44.1 kHz. Only their magnitude responses reach
// the output; the chain designs minimum-phase versions of them for its oversampled rate.
constexpr double storedResponseRate = 44100.0;

extern const std::array<float, 4096> samplerResponse;
extern const std::array<float, 16384> tapeResponse;
