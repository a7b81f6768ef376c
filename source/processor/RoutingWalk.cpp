/*
 * Builds each band's chain from the routing mask and the module order. Modules are visited in the
 * decoded order and skipped unless their bit for that band is set. Lofi is recorded as a flag
 * placed before or after the compressor rather than as a list entry, and anyBandCompressed reports
 * whether any band has a compressor.
 */
#include "processor/RoutingWalk.h"

#include <algorithm>

std::array<BandRoute, numBands> walkRouting (std::uint32_t mask, std::uint32_t orderWord) noexcept
{
    const auto order = decodeModuleOrder (orderWord);
    std::array<BandRoute, numBands> routes {};

    for (int band = 0; band < numBands; ++band)
    {
        auto& route = routes[(size_t) band];

        for (const auto index : order)
        {
            const auto module = static_cast<ModuleId> (index);

            if ((mask & routingBit (module, band)) == 0)
                continue;

            // Lofi counts as before the compressor only if Comp has not yet appeared in the order
            // for this band.
            if (module == ModuleId::Lofi)
            {
                (route.hasComp ? route.lofiAfterComp : route.lofiBeforeComp) = true;
                continue;
            }

            // Decoding lists each module once, so a band gets at most four entries here, with Lofi
            // kept out of the list.
            route.modules[(size_t) route.count++] = module;
            route.hasComp = route.hasComp || module == ModuleId::Comp;
            route.hasAttack = route.hasAttack || module == ModuleId::Attack;
            route.hasRelease = route.hasRelease || module == ModuleId::Release;
        }

        // Without a compressor section there is nothing to run before, so the lo-fi pass runs after it.
        if (! route.hasComp && route.lofiBeforeComp)
        {
            route.lofiBeforeComp = false;
            route.lofiAfterComp = true;
        }
    }

    return routes;
}

bool anyBandCompressed (const std::array<BandRoute, numBands>& routes) noexcept
{
    return std::any_of (routes.begin(), routes.end(), [] (const BandRoute& route) { return route.hasComp; });
}
