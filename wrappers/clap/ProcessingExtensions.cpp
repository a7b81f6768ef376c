/*
 * Serves the latency, tail and render tables by forwarding to ClapPlugin, and declares no hard
 * realtime requirement.
 */
#include "ClapExtensions.h"
#include "ClapPlugin.h"

namespace vx::clap
{
namespace
{
uint32_t getLatency (const clap_plugin_t* plugin)
{
    return ClapPlugin::from (plugin).getLatency();
}

uint32_t getTail (const clap_plugin_t* plugin)
{
    return ClapPlugin::from (plugin).getTail();
}

bool hasHardRealtimeRequirement (const clap_plugin_t*)
{
    return false;
}

bool setRenderMode (const clap_plugin_t* plugin, clap_plugin_render_mode mode)
{
    // Any mode but the two known ones is refused without touching the plugin; realtime clears
    // offline and offline sets it.
    if (mode != CLAP_RENDER_REALTIME && mode != CLAP_RENDER_OFFLINE)
        return false;

    ClapPlugin::from (plugin).setOffline (mode == CLAP_RENDER_OFFLINE);
    return true;
}
} // namespace

const clap_plugin_latency_t latencyExtension { getLatency };
const clap_plugin_tail_t tailExtension { getTail };
const clap_plugin_render_t renderExtension { hasHardRealtimeRequirement, setRenderMode };
} // namespace vx::clap
