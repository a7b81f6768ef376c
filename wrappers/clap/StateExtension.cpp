/*
 * Forwards the host's state save and load to ClapPlugin, refusing a null stream before the plugin
 * is reached.
 */
#include "ClapExtensions.h"
#include "ClapPlugin.h"

namespace vx::clap
{
namespace
{
bool save (const clap_plugin_t* plugin, const clap_ostream_t* stream)
{
    return stream != nullptr && ClapPlugin::from (plugin).saveState (*stream);
}

bool load (const clap_plugin_t* plugin, const clap_istream_t* stream)
{
    return stream != nullptr && ClapPlugin::from (plugin).loadState (*stream);
}
} // namespace

const clap_plugin_state_t stateExtension { save, load };
} // namespace vx::clap
