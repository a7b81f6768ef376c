/*
 * Exercises the extension table of one created instance. Every implemented id must answer, and
 * unknown or null ids must give null. The small extensions must act like a plug-in with no notes
 * that can render in either mode and accepts track-info notices.
 */
#include "TestHost.h"

#include <gtest/gtest.h>

namespace
{
class ClapExtensions : public ::testing::Test
{
protected:
    TestHost host;
    // Declared after host, so it is built after the host it points to and destroyed before it.
    PluginInstance plugin { host };
};
} // namespace

TEST_F (ClapExtensions, OffersEveryExtensionItImplements)
{
    for (const char* id : { CLAP_EXT_PARAMS, CLAP_EXT_STATE, CLAP_EXT_AUDIO_PORTS, CLAP_EXT_AUDIO_PORTS_CONFIG,
                            CLAP_EXT_LATENCY, CLAP_EXT_TAIL, CLAP_EXT_RENDER, CLAP_EXT_TRACK_INFO,
                            CLAP_EXT_TRACK_INFO_COMPAT, CLAP_EXT_NOTE_PORTS, CLAP_EXT_NOTE_NAME,
                            CLAP_EXT_TIMER_SUPPORT, CLAP_EXT_GUI })
        EXPECT_NE (plugin.get()->get_extension (plugin.get(), id), nullptr) << id;
}

TEST_F (ClapExtensions, UnknownIdsGiveNull)
{
    for (const char* id : { "", "clap.params.draft", "clap.voice-info", "clap.posix-fd-support", "clap.thread-pool",
                            "clap.preset-load" })
        EXPECT_EQ (plugin.get()->get_extension (plugin.get(), id), nullptr) << id;

    // A null id gives null, just like an unknown one.
    EXPECT_EQ (plugin.get()->get_extension (plugin.get(), nullptr), nullptr);
}

TEST_F (ClapExtensions, ThereAreNoNotes)
{
    const auto* notePorts = plugin.extension<clap_plugin_note_ports_t> (CLAP_EXT_NOTE_PORTS);
    EXPECT_EQ (notePorts->count (plugin.get(), true), 0u);
    EXPECT_EQ (notePorts->count (plugin.get(), false), 0u);
    clap_note_port_info_t port {};
    // With no note ports, index 0 is already out of range, so get fails.
    EXPECT_FALSE (notePorts->get (plugin.get(), 0, true, &port));

    const auto* noteName = plugin.extension<clap_plugin_note_name_t> (CLAP_EXT_NOTE_NAME);
    EXPECT_EQ (noteName->count (plugin.get()), 0u);
    clap_note_name_t name {};
    EXPECT_FALSE (noteName->get (plugin.get(), 0, &name));
}

TEST_F (ClapExtensions, RenderAcceptsRealtimeAndOfflineOnly)
{
    const auto* render = plugin.extension<clap_plugin_render_t> (CLAP_EXT_RENDER);
    EXPECT_FALSE (render->has_hard_realtime_requirement (plugin.get()));
    EXPECT_TRUE (render->set (plugin.get(), CLAP_RENDER_OFFLINE));
    EXPECT_TRUE (render->set (plugin.get(), CLAP_RENDER_REALTIME));
    // The CLAP render modes are 0 (realtime) and 1 (offline), so 2 is refused.
    EXPECT_FALSE (render->set (plugin.get(), 2));
}

TEST_F (ClapExtensions, TrackInfoNotificationIsAccepted)
{
    const auto* trackInfo = plugin.extension<clap_plugin_track_info_t> (CLAP_EXT_TRACK_INFO);
    trackInfo->changed (plugin.get());
    // The notice has no visible result; the parameter count afterwards shows the instance still
    // answers normally.
    EXPECT_EQ (plugin.params().count (plugin.get()), 28u);
}

TEST_F (ClapExtensions, MainThreadCallbackWithNothingAskedDoesNothing)
{
    plugin.get()->on_main_thread (plugin.get());
    plugin.get()->reset (plugin.get());
    // With no callback asked for, neither call leads to a restart request.
    EXPECT_EQ (host.restartRequests, 0);
}

TEST (ClapExtensionsWithoutTimers, GuiNeedsTheHostsTimer)
{
    // Unlike a host that only refuses to register a timer (GuiTests), this host makes
    // is_api_supported itself answer false.
    TestHost host (false);
    PluginInstance plugin (host);
    const auto* gui = plugin.extension<clap_plugin_gui_t> (CLAP_EXT_GUI);
    EXPECT_FALSE (gui->is_api_supported (plugin.get(), CLAP_WINDOW_API_X11, false));
    EXPECT_FALSE (gui->create (plugin.get(), CLAP_WINDOW_API_X11, false));
}
