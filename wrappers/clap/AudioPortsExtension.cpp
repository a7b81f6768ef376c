/*
 * Gives a CLAP host the plugin's audio ports and port configurations through two function tables.
 * Port queries read the layout the wrapper currently holds, while configuration queries index
 * audioPortsLayouts directly, and selecting a configuration passes its id to the wrapper. Counts
 * are fixed at two inputs and one output whatever the layout.
 */
#include "AudioPortsLayouts.h"
#include "ClapExtensions.h"
#include "ClapPlugin.h"

#include <cstring>

namespace vx::clap
{
namespace
{
constexpr uint32_t mainPortId = 0;
constexpr uint32_t sidechainPortId = 1;

// strncpy adds no terminator when the name fills the buffer, so the last byte is set by hand and
// longer names are cut.
void copyName (const char* name, char (&destination)[CLAP_NAME_SIZE])
{
    std::strncpy (destination, name, CLAP_NAME_SIZE - 1);
    destination[CLAP_NAME_SIZE - 1] = '\0';
}

uint32_t portCount (const clap_plugin_t*, bool isInput)
{
    // A mono layout still reports the side-chain input; only its channel count changes.
    return isInput ? 2 : 1;
}

// Main input and output form an in-place pair; the side chain is input 1, named as the processor's bus.
bool getPort (const clap_plugin_t* plugin, uint32_t index, bool isInput, clap_audio_port_info_t* info)
{
    if (info == nullptr || index >= portCount (plugin, isInput))
        return false;

    auto& wrapper = ClapPlugin::from (plugin);
    const auto& layout = audioPortsLayouts[wrapper.getLayoutIndex()];
    // Input 1 is the side chain; input 0 and output 0 both describe the main bus.
    const bool isSidechain = isInput && index == 1;
    const auto channels = isSidechain ? layout.sidechainChannels : layout.mainChannels;

    *info = {};
    info->id = isSidechain ? sidechainPortId : mainPortId;
    copyName (wrapper.getProcessor().getBus (isInput, static_cast<int> (index))->getName().toRawUTF8(), info->name);
    info->flags = isSidechain ? 0u : static_cast<uint32_t> (CLAP_AUDIO_PORT_IS_MAIN);
    info->channel_count = channels;
    info->port_type = portTypeFor (channels);
    // Input and output main ports share id 0, so naming mainPortId here pairs them for in-place
    // processing.
    info->in_place_pair = isSidechain ? CLAP_INVALID_ID : mainPortId;
    return true;
}

uint32_t configCount (const clap_plugin_t*)
{
    return static_cast<uint32_t> (audioPortsLayouts.size());
}

bool getConfig (const clap_plugin_t*, uint32_t index, clap_audio_ports_config_t* config)
{
    if (config == nullptr || index >= audioPortsLayouts.size())
        return false;

    const auto& layout = audioPortsLayouts[index];
    *config = {};
    config->id = layout.id;
    copyName (layout.name, config->name);
    config->input_port_count = 2;
    config->output_port_count = 1;
    config->has_main_input = true;
    config->main_input_channel_count = layout.mainChannels;
    config->main_input_port_type = portTypeFor (layout.mainChannels);
    config->has_main_output = true;
    config->main_output_channel_count = layout.mainChannels;
    config->main_output_port_type = portTypeFor (layout.mainChannels);
    return true;
}

bool selectConfig (const clap_plugin_t* plugin, clap_id id)
{
    return ClapPlugin::from (plugin).selectLayout (id);
}
} // namespace

// Aggregate order follows the CLAP structs: count first, then get.
const clap_plugin_audio_ports_t audioPortsExtension { portCount, getPort };
const clap_plugin_audio_ports_config_t audioPortsConfigExtension { configCount, getConfig, selectConfig };
} // namespace vx::clap
