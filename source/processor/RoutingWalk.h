#pragma once

#include "processor/ChunkSnapshot.h"

#include <array>
#include <cstdint>

// Turns the routing word and the order word into each band's module list for one chunk.
std::array<BandRoute, numBands> walkRouting (std::uint32_t mask, std::uint32_t orderWord) noexcept;

bool anyBandCompressed (const std::array<BandRoute, numBands>& routes) noexcept;
