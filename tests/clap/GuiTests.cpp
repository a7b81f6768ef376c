/*
 * Embeds the plug-in's editor in a real X11 window and checks the CLAP gui extension against the
 * server's window tree. It covers supported APIs, fixed and scaled sizes, show, hide and destroy,
 * reopening, and the host timer's lifetime. The fixture opens a display, maps a parent window and
 * only then builds the plug-in. Helpers read the parent's children and pump the host's timers,
 * which drive the editor, until a condition on that tree holds. A test calls create before
 * set_parent, show or get_size. TearDown destroys the plug-in before the parent window and the
 * display connection.
 */
#include "TestHost.h"

#include <gtest/gtest.h>

// After gtest: Xlib's macros (None, Bool, ...) would otherwise break its headers.
#include <X11/Xlib.h>

#include <chrono>
#include <functional>
#include <thread>
#include <utility>

namespace
{
// A host window on the X server the test runs on (Xvfb under CTest), with the plug-in inside it.
class GuiEmbedding : public ::testing::Test
{
protected:
    void SetUp() override
    {
        display = XOpenDisplay (nullptr);
        ASSERT_NE (display, nullptr) << "no X display (CTest runs these tests under Xvfb)";

        // A desktop's window manager has made these atoms; JUCE's windows look them up but never make
        // them, and a bare X server answers their use with a fatal BadAtom.
        for (const char* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE",
                                  "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN" })
            XInternAtom (display, name, False);

        // The parent is 800x500 with no border, larger than the 760x420 editor at scale 1.
        parent = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 800, 500, 0, 0, 0);
        XMapWindow (display, parent);
        // XSync makes the server create and map the parent before the plug-in can be handed its
        // id.
        XSync (display, False);

        plugin = std::make_unique<PluginInstance> (host);
        gui = plugin->extension<clap_plugin_gui_t> (CLAP_EXT_GUI);
        ASSERT_NE (gui, nullptr);
    }

    void TearDown() override
    {
        // The plug-in goes first, so its editor windows are gone before the parent and the
        // connection they live on.
        plugin.reset();

        // display is null when SetUp's assertion failed; the X calls are skipped then.
        if (display != nullptr)
        {
            XDestroyWindow (display, parent);
            XCloseDisplay (display);
        }
    }

    std::vector<Window> childrenOfParent()
    {
        Window root = 0;
        Window parentOfParent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        // XQueryTree allocates the child list, so it is copied into a vector and freed here.
        XQueryTree (display, parent, &root, &parentOfParent, &children, &count);
        std::vector<Window> result (children, children + count);

        // children is null when the parent has no children, so XFree runs only on a real list.
        if (children != nullptr)
            XFree (children);

        return result;
    }

    // Runs the host's timers (and so JUCE's message loop) until `done` holds or two seconds pass.
    bool pumpUntil (const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (2);

        while (std::chrono::steady_clock::now() < deadline)
        {
            plugin->fireTimers();
            // XSync flushes the requests made while the timers ran, so done() reads the server's
            // current tree.
            XSync (display, False);

            if (done())
                return true;

            // With 10 ms between rounds, the two-second limit allows roughly 200 rounds.
            std::this_thread::sleep_for (std::chrono::milliseconds (10));
        }

        return false;
    }

    bool childIsMapped (bool mapped)
    {
        const auto children = childrenOfParent();

        // Anything other than exactly one child, whether none yet or a second window, does not
        // count as the wanted state.
        if (children.size() != 1)
            return false;

        XWindowAttributes attributes {};
        XGetWindowAttributes (display, children[0], &attributes);
        // IsViewable and IsUnviewable both count as mapped; only IsUnmapped counts as hidden.
        return (attributes.map_state != IsUnmapped) == mapped;
    }

    // Embeds the created editor in the host window, shows it and waits until it is mapped there.
    ::testing::AssertionResult showInHostWindow()
    {
        const auto window = hostWindow();

        // set_parent must succeed before show is called; if it fails, show is never reached.
        if (! gui->set_parent (plugin->get(), &window) || ! gui->show (plugin->get()))
            return ::testing::AssertionFailure() << "the editor was not embedded and shown";

        if (! pumpUntil ([this] { return childIsMapped (true); }))
            return ::testing::AssertionFailure() << "the editor's window was never mapped";

        return ::testing::AssertionSuccess();
    }

    std::pair<int, int> embeddedSize()
    {
        XWindowAttributes attributes {};
        // front() needs a child to exist, so this is called only after showInHostWindow has
        // succeeded.
        XGetWindowAttributes (display, childrenOfParent().front(), &attributes);
        return { attributes.width, attributes.height };
    }

    // Describes the parent window in the form set_parent expects.
    clap_window_t hostWindow() const
    {
        clap_window_t window {};
        window.api = CLAP_WINDOW_API_X11;
        window.x11 = parent;
        return window;
    }

    Display* display = nullptr;
    Window parent = 0;
    TestHost host;
    std::unique_ptr<PluginInstance> plugin;
    const clap_plugin_gui_t* gui = nullptr;
};
} // namespace

TEST_F (GuiEmbedding, OffersEmbeddedX11Only)
{
    EXPECT_TRUE (gui->is_api_supported (plugin->get(), CLAP_WINDOW_API_X11, false));
    // Floating windows are refused, so embedding into the host's window is the only mode offered.
    EXPECT_FALSE (gui->is_api_supported (plugin->get(), CLAP_WINDOW_API_X11, true));
    EXPECT_FALSE (gui->is_api_supported (plugin->get(), "wayland", false));
    EXPECT_FALSE (gui->create (plugin->get(), "wayland", false));

    const char* api = nullptr;
    bool isFloating = true;
    ASSERT_TRUE (gui->get_preferred_api (plugin->get(), &api, &isFloating));
    EXPECT_STREQ (api, CLAP_WINDOW_API_X11);
    EXPECT_FALSE (isFloating);
}

TEST_F (GuiEmbedding, EditorHasItsFixedSize)
{
    uint32_t width = 0;
    uint32_t height = 0;
    // There is no editor before create, so get_size fails.
    EXPECT_FALSE (gui->get_size (plugin->get(), &width, &height));

    ASSERT_TRUE (gui->create (plugin->get(), CLAP_WINDOW_API_X11, false));
    // At scale 1.0 the editor reports its own 760x420.
    ASSERT_TRUE (gui->set_scale (plugin->get(), 1.0));
    ASSERT_TRUE (gui->get_size (plugin->get(), &width, &height));
    EXPECT_EQ (width, 760u);
    EXPECT_EQ (height, 420u);

    EXPECT_FALSE (gui->can_resize (plugin->get()));
    clap_gui_resize_hints_t hints {};
    EXPECT_FALSE (gui->get_resize_hints (plugin->get(), &hints));
    EXPECT_TRUE (gui->set_size (plugin->get(), 760, 420));
    // The size is fixed: the same size is accepted, any other is refused, and can_resize is false.
    EXPECT_FALSE (gui->set_size (plugin->get(), 800, 600));
    gui->destroy (plugin->get());
}

TEST_F (GuiEmbedding, EditorLivesInsideTheHostWindow)
{
    ASSERT_TRUE (gui->create (plugin->get(), CLAP_WINDOW_API_X11, false));
    ASSERT_TRUE (showInHostWindow());
    EXPECT_EQ (embeddedSize(), std::make_pair (760, 420));

    ASSERT_TRUE (gui->hide (plugin->get()));
    // hide unmaps the child but keeps it. destroy then removes it from the tree altogether.
    EXPECT_TRUE (pumpUntil ([this] { return childIsMapped (false); }));

    gui->destroy (plugin->get());
    EXPECT_TRUE (pumpUntil ([this] { return childrenOfParent().empty(); }));
}

TEST_F (GuiEmbedding, HostScaleEnlargesTheWindow)
{
    ASSERT_TRUE (gui->create (plugin->get(), CLAP_WINDOW_API_X11, false));
    ASSERT_TRUE (gui->set_scale (plugin->get(), 2.0));
    // A zero scale is refused and leaves the earlier 2.0 in place.
    EXPECT_FALSE (gui->set_scale (plugin->get(), 0.0));

    uint32_t width = 0;
    uint32_t height = 0;
    ASSERT_TRUE (gui->get_size (plugin->get(), &width, &height));
    // At scale 2.0 the size doubles: 760 x 2 = 1520 and 420 x 2 = 840.
    EXPECT_EQ (width, 1520u);
    EXPECT_EQ (height, 840u);

    ASSERT_TRUE (showInHostWindow());
    EXPECT_EQ (embeddedSize(), std::make_pair (1520, 840));
    gui->destroy (plugin->get());
}

TEST_F (GuiEmbedding, EditorCanBeOpenedAgainAndOutlivedByProcessing)
{
    // Two rounds show that a second create after destroy embeds again.
    for (int round = 0; round < 2; ++round)
    {
        ASSERT_TRUE (gui->create (plugin->get(), CLAP_WINDOW_API_X11, false));
        ASSERT_TRUE (showInHostWindow());
        gui->destroy (plugin->get());
    }

    // With the editor gone, the same instance still activates and processes a 128-frame block.
    ASSERT_TRUE (plugin->activate (48000.0, 128));
    AudioBuses buses (2, 2, 128);
    InputEvents in;
    OutputEvents out;
    EXPECT_EQ (buses.process (*plugin, 0, 128, in, out), CLAP_PROCESS_CONTINUE);
}

TEST_F (GuiEmbedding, HostTimerRunsOnlyWhileTheEditorExists)
{
    EXPECT_TRUE (host.timers.empty());

    for (int round = 0; round < 2; ++round)
    {
        ASSERT_TRUE (gui->create (plugin->get(), CLAP_WINDOW_API_X11, false));
        // create registers exactly one timer with a positive period, and destroy removes it. The
        // second round shows the timer is neither leaked nor doubled.
        ASSERT_EQ (host.timers.size(), 1u);
        EXPECT_GT (host.timers[0].periodMs, 0u);

        gui->destroy (plugin->get());
        EXPECT_TRUE (host.timers.empty());
    }
}

TEST_F (GuiEmbedding, CreateFailsCleanlyWhenTheHostRefusesATimer)
{
    host.grantsTimers = false;
    EXPECT_TRUE (gui->is_api_supported (plugin->get(), CLAP_WINDOW_API_X11, false));
    // A refused timer makes create fail even though the API is supported. It leaves no editor, so
    // get_size fails, and no timer.
    EXPECT_FALSE (gui->create (plugin->get(), CLAP_WINDOW_API_X11, false));

    uint32_t width = 0;
    uint32_t height = 0;
    EXPECT_FALSE (gui->get_size (plugin->get(), &width, &height));
    EXPECT_TRUE (host.timers.empty());

    host.grantsTimers = true;
    // Once the host grants timers again, the same instance creates and shows its editor normally.
    ASSERT_TRUE (gui->create (plugin->get(), CLAP_WINDOW_API_X11, false));
    EXPECT_TRUE (showInHostWindow());
    gui->destroy (plugin->get());
}

TEST_F (GuiEmbedding, PluginDestroyedWithItsEditorOpen)
{
    ASSERT_TRUE (gui->create (plugin->get(), CLAP_WINDOW_API_X11, false));
    ASSERT_TRUE (showInHostWindow());

    // Destroying the plug-in with its editor shown must take the window and the timer with it; one
    // XSync is enough, with no pumping.
    plugin.reset();
    XSync (display, False);
    EXPECT_TRUE (childrenOfParent().empty());
    EXPECT_TRUE (host.timers.empty());
}
