/*
 * Feeds walkRouting a routing mask and a module-order word, then checks each band's modules, their
 * order, and where Lofi sits relative to Comp. bitsFor builds masks from routingBit, and
 * expectRoute compares every field of a BandRoute. Lofi never appears in the module list; it only
 * sets lofiBeforeComp or lofiAfterComp, and a band without Comp counts it as after.
 */
#include "processor/RoutingWalk.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
constexpr auto Comp = ModuleId::Comp;
constexpr auto Attack = ModuleId::Attack;
constexpr auto Release = ModuleId::Release;
constexpr auto Lofi = ModuleId::Lofi;
constexpr auto Sidechain = ModuleId::Sidechain;

// ORs one routingBit per listed module for a single band, so a case enables exactly those modules
// there and nothing elsewhere.
std::uint32_t bitsFor (std::initializer_list<ModuleId> modules, int band)
{
    std::uint32_t mask = 0;
    for (auto module : modules)
        mask |= routingBit (module, band);
    return mask;
}

struct ExpectedRoute
{
    std::vector<ModuleId> modules;
    bool hasComp, hasAttack, hasRelease, lofiBeforeComp, lofiAfterComp;
};

struct WalkCase
{
    const char* name;
    std::uint32_t mask, order;
    int band;
    ExpectedRoute expected;
};

void expectRoute (const BandRoute& route, const ExpectedRoute& expected)
{
    // An ASSERT here stops the helper on a count mismatch, so the loop never reads past either
    // list.
    ASSERT_EQ (route.count, (int) expected.modules.size());
    for (int i = 0; i < route.count; ++i)
        EXPECT_EQ (route.modules[(size_t) i], expected.modules[(size_t) i]) << "position " << i;

    EXPECT_EQ (route.hasComp, expected.hasComp);
    EXPECT_EQ (route.hasAttack, expected.hasAttack);
    EXPECT_EQ (route.hasRelease, expected.hasRelease);
    EXPECT_EQ (route.lofiBeforeComp, expected.lofiBeforeComp);
    EXPECT_EQ (route.lofiAfterComp, expected.lofiAfterComp);
}

TEST (RoutingWalk, TableOfMasksAndOrders)
{
    // Traced for the first case: 0x43102 decodes to 2, 0, 1, 3, 4, so the plain Comp, Attack,
    // Release, Lofi, Sidechain becomes Release, Comp, Attack, Lofi, Sidechain. The default mask
    // leaves Lofi out of band 0.
    const WalkCase cases[] = {
        { "default band 0: Release, Comp, Attack, Sidechain", 0x3C7FFF, 0x43102, 0,
          { { Release, Comp, Attack, Sidechain }, true, true, true, false, false } },
        { "default band 2: no Lofi, no Sidechain", 0x3C7FFF, 0x43102, 2, { { Release, Comp, Attack }, true, true, true, false, false } },
        { "default band 4: Lofi after Comp", 0x3C7FFF, 0x43102, 4, { { Release, Comp, Attack }, true, true, true, false, true } },
        { "Lofi before Comp", bitsFor ({ Comp, Lofi }, 1), 0x20143, 1, { { Comp }, true, false, false, true, false } },
        { "Lofi without Comp runs after", bitsFor ({ Lofi, Attack }, 3), 0x43210, 3, { { Attack }, false, true, false, false, true } },
        { "Lofi first without Comp runs after", bitsFor ({ Lofi, Sidechain }, 0), 0x01243, 0, { { Sidechain }, false, false, false, false, true } },
        { "Lofi alone", bitsFor ({ Lofi }, 2), 0x43210, 2, { {}, false, false, false, false, true } },
        { "plain order, all modules", 0x1FFFFFF, 0x43210, 3, { { Comp, Attack, Release, Sidechain }, true, true, true, false, true } },
        { "reversed order", 0x1FFFFFF, 0x01234, 1, { { Sidechain, Release, Attack, Comp }, true, true, true, true, false } },
        { "invalid order decodes plain", 0x1FFFFFF, 0x11111, 0, { { Comp, Attack, Release, Sidechain }, true, true, true, false, true } },
        { "bits of another band do not count", bitsFor ({ Comp, Attack }, 2), 0x43210, 1, { {}, false, false, false, false, false } },
        { "empty mask", 0, 0x43102, 0, { {}, false, false, false, false, false } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // walkRouting returns routes for every band at once; each case checks only its own band.
        expectRoute (walkRouting (c.mask, c.order)[(size_t) c.band], c.expected);
    }
}

TEST (RoutingWalk, EmptyMaskCompressesNoBand)
{
    const auto routes = walkRouting (0, 0x43102);

    EXPECT_FALSE (anyBandCompressed (routes));
    for (const auto& route : routes)
        expectRoute (route, { {}, false, false, false, false, false });
}

TEST (RoutingWalk, OneCompressedBandIsEnough)
{
    // Comp in band 4 alone is enough, while clearing only the low five bits leaves no band
    // compressed even with every other module routed.
    EXPECT_TRUE (anyBandCompressed (walkRouting (routingBit (Comp, 4), 0x43210)));
    EXPECT_FALSE (anyBandCompressed (walkRouting (0x1FFFFFF & ~0x1Fu, 0x43210)));
}
} // namespace
