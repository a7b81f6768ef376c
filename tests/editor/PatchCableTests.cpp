/*
 * Tests cable drags in the patch view. A press on a module's source jack or on a band jack is
 * followed by a drag and a release. The test then compares `processor.routingMask`, which holds
 * one bit per module and band, with the bits each table row expects. Every row also checks that
 * module order stays untouched and how many undo steps the drag left. The drag-level tests cover
 * which cables are drawn during a drag, and show that routing changed directly in the processor
 * reaches the view only through its timer poll.
 */
#include "PatchViewFixture.h"

namespace
{
enum class Jack
{
    source,
    band
};

// `startBand` is used only when the press starts on a band jack; source presses pass -1.
// `snapshot` says whether exactly one undo step is expected.
struct CableCase
{
    const char* name;
    int startSlot;
    Jack startJack;
    int startBand;
    juce::Point<float> releasePoint;
    std::uint32_t bitsCleared;
    std::uint32_t bitsSet;
    bool snapshot;
};

// `PrintTo` makes gtest show the case name instead of raw struct bytes.
void PrintTo (const CableCase& c, std::ostream* out) { *out << c.name; }

constexpr std::uint32_t compBit (int band) { return routingBit (ModuleId::Comp, band); }
constexpr std::uint32_t lofiBit (int band) { return routingBit (ModuleId::Lofi, band); }

// Default order: Release 0, Comp 1, Attack 2, Lofi 3, Sidechain 4; Lofi is routed to bands 3 and 4.
const CableCase cableCases[] = {
    { "SourceOntoOpenBandJackConnects", 3, Jack::source, -1, PatchViewFixture::bandJackAt (3, 0), 0, lofiBit (0), true },
    { "SourceOntoConnectedBandJackDisconnects", 1, Jack::source, -1, PatchViewFixture::bandJackAt (1, 2), compBit (2), 0, true },
    { "SourceIntoEmptySpaceDoesNothing", 1, Jack::source, -1, PatchViewFixture::emptySpace, 0, 0, false },
    { "SourceOntoOtherRowsBandJackDoesNothing", 3, Jack::source, -1, PatchViewFixture::bandJackAt (2, 0), 0, 0, false },
    { "SourceOntoOtherSourceJackDoesNothing", 1, Jack::source, -1, PatchViewFixture::sourceJackAt (2), 0, 0, false },
    { "SourceOntoItselfDoesNothing", 1, Jack::source, -1, PatchViewFixture::sourceJackAt (1), 0, 0, false },
    { "BandJackOntoItselfDoesNothing", 3, Jack::band, 3, PatchViewFixture::bandJackAt (3, 3), 0, 0, false },
    { "BandJackOntoOpenBandJackMovesTheCable", 3, Jack::band, 3, PatchViewFixture::bandJackAt (3, 0), lofiBit (3), lofiBit (0), true },
    { "BandJackOntoConnectedBandJackOnlyClearsTheFirst", 3, Jack::band, 3, PatchViewFixture::bandJackAt (3, 4), lofiBit (3), 0, true },
    { "BandJackOntoOwnSourceJackUnplugs", 3, Jack::band, 3, PatchViewFixture::sourceJackAt (3), lofiBit (3), 0, true },
    { "BandJackIntoEmptySpaceUnplugs", 3, Jack::band, 4, PatchViewFixture::emptySpace, lofiBit (4), 0, true },
    { "BandJackOntoOtherRowUnplugs", 3, Jack::band, 3, PatchViewFixture::bandJackAt (1, 3), lofiBit (3), 0, true },
    { "OpenBandJackStartsNothing", 3, Jack::band, 0, PatchViewFixture::bandJackAt (3, 1), 0, 0, false },
};

class PatchCables : public PatchViewFixture,
                    public ::testing::WithParamInterface<CableCase>
{
};
} // namespace

TEST_P (PatchCables, ReleaseFollowsTheCableTable)
{
    const auto& c = GetParam();
    const auto before = processor.routingMask.load();
    // `startSlot` is the module's row in the default order, not its `ModuleId`.
    const auto start = c.startJack == Jack::source ? sourceJackAt (c.startSlot) : bandJackAt (c.startSlot, c.startBand);

    press (start);
    // The intermediate drag makes every case a real drag, even when it releases on its own start
    // jack.
    dragTo ({ 400.0f, 60.0f });
    release (c.releasePoint);

    // For BandJackOntoOpenBandJackMovesTheCable, Lofi's band bits 0b11000 lose band 3 and gain
    // band 0, giving 0b10001.
    EXPECT_EQ (processor.routingMask.load(), (before & ~c.bitsCleared) | c.bitsSet);
    EXPECT_EQ (processor.moduleOrder.load(), defaultModuleOrder);
    // A release that changes nothing must leave no undo step. Any change leaves exactly one.
    EXPECT_EQ (undoAll(), c.snapshot ? 1 : 0);
    // Undoing every step must restore the mask exactly as it was before the press.
    EXPECT_EQ (processor.routingMask.load(), before);
}

INSTANTIATE_TEST_SUITE_P (Table, PatchCables, ::testing::ValuesIn (cableCases),
                          [] (const auto& testCase) { return std::string (testCase.param.name); });

using PatchCableDrags = PatchViewFixture;

TEST_F (PatchCableDrags, ReleaseRunsThePollAndRepaints)
{
    press (sourceJackAt (lofiSlot));
    release (bandJackAt (lofiSlot, 1));

    // Connecting Lofi to band 1 adds it to bands 3 and 4, so 0b11010 is drawn, and at least one
    // repaint is asked for.
    EXPECT_EQ (view.getDrawnCableBands ((int) ModuleId::Lofi), 0b11010u);
    EXPECT_GE (repaints, 1);
}

TEST_F (PatchCableDrags, JackConnectedElsewhereCanBeGrabbedOnlyAfterThePoll)
{
    // The bit is written straight into the processor, bypassing the view.
    processor.routingMask.store (processor.routingMask.load() | bit (ModuleId::Lofi, 0));

    // The view's copy still shows band 0 as open, so the drag starts nothing and leaves no undo
    // step.
    drag (bandJackAt (lofiSlot, 0), emptySpace);
    EXPECT_NE (processor.routingMask.load() & bit (ModuleId::Lofi, 0), 0u);
    EXPECT_FALSE (canUndo());

    // After the poll the view sees the cable, so the same drag unplugs it.
    view.timerCallback();
    drag (bandJackAt (lofiSlot, 0), emptySpace);
    EXPECT_EQ (processor.routingMask.load() & bit (ModuleId::Lofi, 0), 0u);
}

TEST_F (PatchCableDrags, MovedCableIsLeftOutOfTheDrawnCablesWhileItIsDragged)
{
    press (bandJackAt (lofiSlot, 3));
    dragTo ({ 500.0f, 250.0f });

    // While band 3's cable is dragged, Lofi draws only band 4. Comp, which is on all five bands,
    // is unaffected.
    EXPECT_EQ (view.getDrawnCableBands ((int) ModuleId::Lofi), 0b10000u);
    EXPECT_EQ (view.getDrawnCableBands ((int) ModuleId::Comp), 0b11111u);

    release ({ 500.0f, 250.0f });
    // Releasing into empty space unplugs the dragged cable, so only band 4 stays drawn.
    EXPECT_EQ (view.getDrawnCableBands ((int) ModuleId::Lofi), 0b10000u);
}

TEST_F (PatchCableDrags, NewCableKeepsEveryExistingCableDrawn)
{
    press (sourceJackAt (lofiSlot));
    dragTo ({ 300.0f, 340.0f });

    // A cable dragged from a source jack hides nothing: Lofi's bands 3 and 4 stay drawn.
    EXPECT_EQ (view.getDrawnCableBands ((int) ModuleId::Lofi), 0b11000u);
    release ({ 300.0f, 340.0f });
}
