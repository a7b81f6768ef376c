#pragma once

#include <array>
#include <cstdint>

// The five patchable modules of a band.
enum class ModuleId : std::uint8_t
{
    Comp = 0,
    Attack = 1,
    Release = 2,
    Lofi = 3,
    Sidechain = 4
};

constexpr int numModules = 5;
constexpr int numBands = 5;

// Bit 5 x module + band of the routing word puts that module into that band.
constexpr std::uint32_t routingBitCount = 25;
constexpr std::uint32_t routingMaskBits = (1u << routingBitCount) - 1u;
constexpr std::uint32_t defaultRoutingMask = 0x3C7FFF;

// One module index per 4-bit field, position 0 first: Release, Comp, Attack, Lofi, Sidechain.
constexpr std::uint32_t defaultModuleOrder = 0x43102;
constexpr std::uint32_t plainModuleOrder = 0x43210;

using ModuleOrder = std::array<std::uint8_t, numModules>;

constexpr std::uint32_t routingBit (ModuleId module, int band) noexcept
{
    return 1u << (5 * static_cast<int> (module) + band);
}

// Unpacks an order word; a field of 5 or more or a repeated module gives the plain order.
ModuleOrder decodeModuleOrder (std::uint32_t word) noexcept;

// Packs five indices, each widened with its sign so that a negative index fails validation.
std::uint32_t packModuleOrder (const std::array<std::int8_t, numModules>& order) noexcept;
std::uint32_t packModuleOrder (const ModuleOrder& order) noexcept;
