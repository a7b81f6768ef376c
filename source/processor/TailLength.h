#pragma once

#include "processor/LofiResponses.h"

#include <algorithm>
#include <tuple>

// After the longest lo-fi response has played out, the return low-pass, the oversamplers' filters and the output
// stage's 5 Hz DC blocker still ring: measured at most 0.075 s more until the output stays below -90 dBFS, at 44.1
// to 192 kHz, with full-scale noise and the input and output gains at their top.
constexpr double ringOutAfterResponseSeconds = 0.1;

// How long the output can go on once the input stops, the same at every rate.
constexpr double tailLengthSeconds =
    (double) std::max (std::tuple_size_v<decltype (samplerResponse)>, std::tuple_size_v<decltype (tapeResponse)>)
        / storedResponseRate
    + ringOutAfterResponseSeconds;
