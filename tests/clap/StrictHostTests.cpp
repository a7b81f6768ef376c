/*
 * Checks that TestHost enforces CLAP's timer rules. register_timer is refused with a non-fatal
 * failure while the plug-in's init runs, or before the host has obtained the plug-in's timer
 * support. unregister_timer rejects an id the host never issued. TimerAskingPlugin is a bare
 * clap_plugin_t whose init asks for a timer, and each EXPECT_NONFATAL_FAILURE both requires and
 * absorbs the failure, matched by a fragment of its message.
 */
#include "TestHost.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace
{
// A stand-in plug-in that asks the host for a timer from its init, with or without timer support of its own.
class TimerAskingPlugin
{
public:
    TimerAskingPlugin (const TestHost& hostToUse, bool offersTimerSupport)
        : host (hostToUse.get()), withTimerSupport (offersTimerSupport)
    {
        // plugin_data lets the captureless callbacks find this object again through from.
        plugin.plugin_data = this;
        // The comma operator discards registerTimer's result, so init reports success even when
        // the timer is refused.
        plugin.init = [] (const clap_plugin_t* p) { return from (p).registerTimer(), true; };
        plugin.get_extension = [] (const clap_plugin_t* p, const char*) -> const void*
        {
            static const clap_plugin_timer_support_t timerSupport { [] (const clap_plugin_t*, clap_id) {} };
            // The same timer support, whose on_timer does nothing, is returned whatever id is
            // asked for, or nullptr when support is off.
            return from (p).withTimerSupport ? &timerSupport : nullptr;
        };
    }

    const clap_plugin_t* get() const { return &plugin; }

    bool registerTimer()
    {
        const auto* timers = static_cast<const clap_host_timer_support_t*> (host->get_extension (host, CLAP_EXT_TIMER_SUPPORT));
        // The outcome is kept in granted so tests can check what happened inside init.
        granted = timers->register_timer (host, 10, &timerId);
        return granted;
    }

    bool granted = false;

private:
    static TimerAskingPlugin& from (const clap_plugin_t* p) { return *static_cast<TimerAskingPlugin*> (p->plugin_data); }

    const clap_host_t* host;
    bool withTimerSupport;
    clap_id timerId = CLAP_INVALID_ID;
    clap_plugin_t plugin {};
};
} // namespace

TEST (StrictTestHost, RefusesATimerFromInitAndGrantsItAfterwards)
{
    TestHost host;
    TimerAskingPlugin plugin (host, true);

    // Initialising is what gives the host the plug-in's timer support, so the later request
    // succeeds where the one inside init did not.
    EXPECT_NONFATAL_FAILURE (host.initialise (plugin.get()), "during the plug-in's init");
    EXPECT_FALSE (plugin.granted);
    EXPECT_TRUE (host.timers.empty());

    EXPECT_TRUE (plugin.registerTimer());
    EXPECT_EQ (host.timers.size(), 1u);
}

TEST (StrictTestHost, RefusesATimerToAPluginWithoutTimerSupport)
{
    TestHost host;
    TimerAskingPlugin plugin (host, false);

    // Calls made before init, and after an init that found no timer support, fail the same way;
    // during init, the init check is what gets reported.
    EXPECT_NONFATAL_FAILURE (plugin.registerTimer(), "before the host has the plug-in's timer support");
    EXPECT_NONFATAL_FAILURE (host.initialise (plugin.get()), "during the plug-in's init");
    EXPECT_NONFATAL_FAILURE (plugin.registerTimer(), "before the host has the plug-in's timer support");
    EXPECT_TRUE (host.timers.empty());
}

TEST (StrictTestHost, RefusesToTakeBackATimerItNeverGave)
{
    TestHost host;
    const auto* timers = static_cast<const clap_host_timer_support_t*> (host.get()->get_extension (host.get(), CLAP_EXT_TIMER_SUPPORT));
    // Id 7 was never registered, so the host returns false and records a failure.
    EXPECT_NONFATAL_FAILURE (EXPECT_FALSE (timers->unregister_timer (host.get(), 7)), "never gave");
}
