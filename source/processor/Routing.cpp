/*
 * Packs and unpacks the module order word, one module index per 4-bit field with position 0 in the
 * lowest bits. Decoding rejects any invalid word as a whole rather than repairing it.
 */
#include "processor/Routing.h"

#include <cstddef>

ModuleOrder decodeModuleOrder (std::uint32_t word) noexcept
{
    ModuleOrder order {};
    bool taken[numModules] {};

    for (int position = 0; position < numModules; ++position)
    {
        const auto field = (word >> (4 * position)) & 15u;

        // An index of 5 or more, or a module already placed, makes the whole word fall back to the
        // plain order.
        if (field >= static_cast<std::uint32_t> (numModules) || taken[field])
            return { 0, 1, 2, 3, 4 };

        order[(std::size_t) position] = static_cast<std::uint8_t> (field);
        taken[field] = true;
    }

    return order;
}

std::uint32_t packModuleOrder (const std::array<std::int8_t, numModules>& order) noexcept
{
    std::uint32_t word = 0;

    for (int position = 0; position < numModules; ++position)
        word |= static_cast<std::uint32_t> (static_cast<std::int32_t> (order[(std::size_t) position])) << (4 * position);

    return word;
}

std::uint32_t packModuleOrder (const ModuleOrder& order) noexcept
{
    std::array<std::int8_t, numModules> signedOrder {};

    for (std::size_t position = 0; position < signedOrder.size(); ++position)
        signedOrder[position] = static_cast<std::int8_t> (order[position]);

    return packModuleOrder (signedOrder);
}
