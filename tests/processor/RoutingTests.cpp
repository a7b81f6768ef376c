/*
 * Checks that decodeModuleOrder reads one module index per nibble from the low end and ignores
 * higher bits. Words whose nibbles repeat or exceed 4 decode as the plain order 0 to 4, and
 * packModuleOrder sign-extends each index.
 */
#include "processor/Routing.h"

#include <gtest/gtest.h>

TEST (Routing, DecodesValidOrdersAndFallsBackToThePlainOrder)
{
    const struct
    {
        std::uint32_t word;
        ModuleOrder expected;
    } cases[] {
        { 0x43102, { 2, 0, 1, 3, 4 } },
        { 0x01234, { 4, 3, 2, 1, 0 } },
        { 0xFFF43102, { 2, 0, 1, 3, 4 } },
        { 0x00000, { 0, 1, 2, 3, 4 } },
        { 0x11111, { 0, 1, 2, 3, 4 } },
        { 0x53102, { 0, 1, 2, 3, 4 } },
        { 0x4310F, { 0, 1, 2, 3, 4 } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (decodeModuleOrder (c.word), c.expected) << std::hex << c.word;
}

TEST (Routing, PackingWidensEachIndexWithItsSign)
{
    EXPECT_EQ (packModuleOrder (std::array<std::int8_t, 5> { 2, 0, 1, 3, 4 }), 0x43102u);
    // The -1 widens to all ones from bit 8 up, so the low byte stays 0x10 while the high nibbles
    // force the plain order.
    const auto withNegative = packModuleOrder (std::array<std::int8_t, 5> { 0, 1, -1, 3, 4 });
    EXPECT_EQ (withNegative & 0xFFu, 0x10u);
    EXPECT_EQ (decodeModuleOrder (withNegative), (ModuleOrder { 0, 1, 2, 3, 4 }));
}
