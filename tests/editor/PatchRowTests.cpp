/*
 * Tests reordering rows by dragging their grips. While dragging, a row follows the mouse at a
 * fractional slot, and the processor's order word is already updated to the nearest whole slot. On
 * release the row snaps to that slot and one undo step is recorded. Hit tests for knobs and jacks
 * use the dragged row's position. A second thread keeps reading the routing and order words while
 * the UI edits them, and checks that each word it sees is well formed.
 */
#include "PatchViewFixture.h"

#include <atomic>
#include <thread>

namespace
{
// The start slot, the pixel offset of the drag and the slot the row must land in.
struct RowCase
{
    int startSlot;
    float pixelsDown;
    int expectedSlot;
};

void PrintTo (const RowCase& c, std::ostream* out)
{
    *out << "slot " << c.startSlot << " dragged " << c.pixelsDown << " px down";
}

class PatchRows : public PatchViewFixture,
                  public ::testing::WithParamInterface<RowCase>
{
};

// Gives the module's position in the decoded order. For 0x43120 (slots hold modules 0, 2, 1, 3,
// 4), Release, which is module 2, is in slot 1.
int slotOf (ModuleId module, std::uint32_t orderWord)
{
    const auto order = decodeModuleOrder (orderWord);
    return (int) (std::find (order.begin(), order.end(), (std::uint8_t) module) - order.begin());
}

// Default order: Release, Comp, Attack, Lofi, Sidechain.
constexpr ModuleId defaultOrder[] = { ModuleId::Release, ModuleId::Comp, ModuleId::Attack, ModuleId::Lofi, ModuleId::Sidechain };
} // namespace

TEST_P (PatchRows, GripDragRoundsToTheNearestSlot)
{
    const auto& c = GetParam();
    const auto module = defaultOrder[c.startSlot];
    const auto grip = gripAt (c.startSlot);

    press (grip);
    dragTo (grip.translated (0.0f, c.pixelsDown));

    EXPECT_EQ (slotOf (module, processor.moduleOrder.load()), c.expectedSlot);
    // The fractional slot is start + pixels / 48, 48 px being the row pitch. For example, slot 2
    // dragged −30 px gives 1.375, which rounds to slot 1.
    EXPECT_FLOAT_EQ (view.getRowSlot ((int) module), (float) c.startSlot + c.pixelsDown / 48.0f);

    release (grip.translated (0.0f, c.pixelsDown));
    EXPECT_FLOAT_EQ (view.getRowSlot ((int) module), (float) c.expectedSlot);
    // One whole grip drag is a single snapshot, however many order changes happened during it.
    EXPECT_EQ (undoAll(), 1);
    EXPECT_EQ (processor.moduleOrder.load(), defaultModuleOrder);
}

// The two half-way cases go to the even slot: 0.5 stays at 0 and 1.5 goes to 2. Drags far past
// either end clamp to slot 0 or slot 4.
INSTANTIATE_TEST_SUITE_P (
    Rounding, PatchRows,
    ::testing::Values (RowCase { 0, 24.0f, 0 },
                       RowCase { 1, 24.0f, 2 },
                       RowCase { 0, 48.0f, 1 },
                       RowCase { 2, -30.0f, 1 },
                       RowCase { 0, 1000.0f, 4 },
                       RowCase { 4, -1000.0f, 0 },
                       RowCase { 3, 0.0f, 3 }));

using PatchRowDrags = PatchViewFixture;

TEST_F (PatchRowDrags, OrderChangesDuringTheDrag)
{
    press (gripAt (0));
    dragTo (gripAt (0).translated (0.0f, 48.0f));

    // Comp, Release, Attack, Lofi, Sidechain, already in the processor before the release.
    EXPECT_EQ (processor.moduleOrder.load(), 0x43120u);
    EXPECT_FLOAT_EQ (view.getRowSlot ((int) ModuleId::Comp), 0.0f);
    EXPECT_FLOAT_EQ (view.getRowSlot ((int) ModuleId::Release), 1.0f);

    dragTo (gripAt (0).translated (0.0f, 150.0f));
    // 150 / 48 ≈ 3.1 slots, giving Comp, Attack, Lofi, Release, Sidechain, which is 0x42310.
    EXPECT_EQ (processor.moduleOrder.load(), 0x42310u);

    release (gripAt (0).translated (0.0f, 150.0f));
    EXPECT_EQ (processor.moduleOrder.load(), 0x42310u);
    EXPECT_FLOAT_EQ (view.getRowSlot ((int) ModuleId::Release), 3.0f);
}

TEST_F (PatchRowDrags, HitTestsFollowTheDraggedRow)
{
    press (gripAt (0));
    // A 10 px drag puts Release's row centre at y 190, so points at that height must hit Release.
    dragTo (gripAt (0).translated (0.0f, 10.0f));

    EXPECT_EQ (view.findKnobAt ({ 128.0f, 190.0f }), (int) ModuleId::Release);
    EXPECT_EQ (view.findJackAt ({ 162.0f, 190.0f }).row, (int) ModuleId::Release);
    release (gripAt (0).translated (0.0f, 10.0f));
}

TEST_F (PatchRowDrags, AudioThreadOnlyEverSeesValidRoutingWords)
{
    std::atomic<bool> running { true };
    std::atomic<int> invalidMasks { 0 };
    std::atomic<int> invalidOrders { 0 };
    std::atomic<int> reads { 0 };

    // The two loads are not a matched pair, so each word is checked on its own. A mask bit outside
    // routingMaskBits, or an order word that does not repack to itself, counts as invalid.
    std::thread audio ([&]
    {
        while (running.load())
        {
            const auto mask = processor.routingMask.load();
            const auto word = processor.moduleOrder.load();
            const auto order = decodeModuleOrder (word);

            if ((mask & ~routingMaskBits) != 0)
                ++invalidMasks;

            if (packModuleOrder (order) != word)
                ++invalidOrders;

            ++reads;
        }
    });

    // Slot cycles 0 to 4, and ±200 px grip drags reach the end slots. Each round also plugs, moves
    // and pulls a cable, polls, and sometimes clears, resets or undoes.
    for (int round = 0; round < 200; ++round)
    {
        const int slot = round % 5;
        drag (gripAt (slot), gripAt (slot).translated (0.0f, round % 2 == 0 ? 200.0f : -200.0f));
        drag (sourceJackAt (slot), bandJackAt (slot, round % 5));
        drag (bandJackAt (slot, round % 5), bandJackAt (slot, (round + 2) % 5));
        view.timerCallback();
        drag (bandJackAt (slot, (round + 2) % 5), emptySpace);

        if (round % 7 == 0)
            view.clearRouting();

        if (round % 11 == 0)
            view.resetToDefault();

        if (round % 3 == 0)
            view.undo();
    }

    // Waits for at least 1000 reads so that the zero counts are not reached with too few samples.
    while (reads.load() < 1000)
        std::this_thread::yield();

    running.store (false);
    audio.join();

    EXPECT_EQ (invalidMasks.load(), 0);
    EXPECT_EQ (invalidOrders.load(), 0);
}
