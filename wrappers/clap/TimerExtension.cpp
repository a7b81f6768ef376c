#include "ClapExtensions.h"
#include "ClapPlugin.h"

namespace vx::clap
{
namespace
{
// The host's timer runs JUCE's message loop on the host's main thread.
void onTimer (const clap_plugin_t* plugin, clap_id)
{
    ClapPlugin::from (plugin).onTimer();
}
} // namespace

const clap_plugin_timer_support_t timerSupportExtension { onTimer };
} // namespace vx::clap
