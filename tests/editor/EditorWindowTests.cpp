/*
 * Tests the editor's three pages: the main panel, always visible, with the settings and patch
 * pages shown over it. The editor comes from the processor's createEditor, and navigation is
 * driven by calling the pages' own callbacks directly, with no mouse clicks. pageOnScreen turns
 * the visibility of the pages into one Page value and checks the rules the editor keeps.
 */
#include "editor/VX1Editor.h"
#include "processor/VX1Processor.h"

#include <gtest/gtest.h>

namespace
{
enum class Page
{
    Main,
    Settings,
    Patch
};

Page pageOnScreen (const VX1Editor& editor)
{
    // The panel stays visible under the other pages, and the settings and patch pages are never
    // shown together.
    EXPECT_TRUE (editor.panel.isVisible());
    EXPECT_FALSE (editor.settings.isVisible() && editor.patch.isVisible());

    if (editor.patch.isVisible())
        return Page::Patch;

    return editor.settings.isVisible() ? Page::Settings : Page::Main;
}

struct EditorFixture
{
    VX1Processor processor;
    // The processor is declared first, so it is destroyed after the editor made from it; the cast
    // yields null if createEditor returns another editor type.
    std::unique_ptr<VX1Editor> editor { dynamic_cast<VX1Editor*> (processor.createEditor()) };
};
} // namespace

TEST (EditorWindow, OpensOnTheMainPanelAtItsFixedSize)
{
    EditorFixture fixture;
    ASSERT_NE (fixture.editor, nullptr);
    EXPECT_EQ (fixture.editor->getWidth(), 760);
    EXPECT_EQ (fixture.editor->getHeight(), 420);
    EXPECT_FALSE (fixture.editor->isResizable());
    EXPECT_EQ (pageOnScreen (*fixture.editor), Page::Main);

    // Child order sets the stacking: the settings and patch pages are added after the panel and so
    // lie in front of it.
    EXPECT_EQ (fixture.editor->getIndexOfChildComponent (&fixture.editor->panel), 0);
    EXPECT_EQ (fixture.editor->getIndexOfChildComponent (&fixture.editor->settings), 1);
    EXPECT_EQ (fixture.editor->getIndexOfChildComponent (&fixture.editor->patch), 2);
}

TEST (EditorWindow, PageKeysMoveBetweenThePages)
{
    const struct
    {
        const char* description;
        std::vector<std::function<void (VX1Editor&)>> clicks;
        Page expected;
    } cases[] {
        { "ZE.RIVODI", { [] (VX1Editor& e) { e.panel.onOpenSettings(); } }, Page::Settings },
        { "ZI.ZER", { [] (VX1Editor& e) { e.panel.onOpenPatch(); } }, Page::Patch },
        { "ZE.RIVODI, ZI.ZER, VX.1",
          { [] (VX1Editor& e) { e.panel.onOpenSettings(); }, [] (VX1Editor& e) { e.settings.onOpenPatch(); },
            [] (VX1Editor& e) { e.patch.onClose(); } },
          Page::Main },
        { "ZE.RIVODI, VX.1", { [] (VX1Editor& e) { e.panel.onOpenSettings(); }, [] (VX1Editor& e) { e.settings.onClose(); } }, Page::Main },
        { "ZI.ZER, ZE.RIVODI", { [] (VX1Editor& e) { e.panel.onOpenPatch(); }, [] (VX1Editor& e) { e.patch.onOpenSettings(); } }, Page::Settings },
        { "ZI.ZER, ZE.RIVODI, VX.1",
          { [] (VX1Editor& e) { e.panel.onOpenPatch(); }, [] (VX1Editor& e) { e.patch.onOpenSettings(); },
            [] (VX1Editor& e) { e.settings.onClose(); } },
          Page::Main },
    };

    for (const auto& c : cases)
    {
        // A fresh fixture for each case, so every sequence starts on the main page.
        EditorFixture fixture;

        for (const auto& click : c.clicks)
            click (*fixture.editor);

        EXPECT_EQ (pageOnScreen (*fixture.editor), c.expected) << c.description;
    }
}

TEST (EditorWindow, TheSettingsPageStaysHiddenAfterLeavingItForThePatchBay)
{
    EditorFixture fixture;
    auto& editor = *fixture.editor;

    // Leaving the settings page for the patch bay hides it, and closing the patch bay then returns
    // to the main page, not to the settings page.
    editor.panel.onOpenSettings();
    editor.settings.onOpenPatch();
    EXPECT_FALSE (editor.settings.isVisible());
    editor.patch.onClose();
    EXPECT_FALSE (editor.settings.isVisible());
    EXPECT_FALSE (editor.patch.isVisible());
}

TEST (EditorWindow, EveryPageGetsTheFullBoundsWhateverItsVisibility)
{
    EditorFixture fixture;
    // The editor is resized even though it is not resizable, to check that the hidden pages follow
    // the visible one.
    fixture.editor->setSize (800, 500);

    for (const juce::Component* page : { (juce::Component*) &fixture.editor->panel, (juce::Component*) &fixture.editor->settings,
                                         (juce::Component*) &fixture.editor->patch })
        EXPECT_EQ (page->getBounds(), juce::Rectangle<int> (0, 0, 800, 500));
}
