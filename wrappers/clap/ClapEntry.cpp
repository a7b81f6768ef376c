/*
 * Exposes one plug-in to a host. clap_entry hands out the factory only for CLAP_PLUGIN_FACTORY_ID.
 * The factory reports a single descriptor at index 0 and builds a ClapPlugin only for that
 * descriptor's id and a compatible host.
 */
#include "ClapAbi.h"
#include "ClapPlugin.h"

#include <cstring>

namespace vx::clap
{
namespace
{
// Null-terminated, as the descriptor's features field requires.
const char* const features[] { "audio-effect", "compressor", "multi-effects", "stereo", nullptr };

const clap_plugin_descriptor_t descriptor {
    CLAP_VERSION_INIT,
    VX1_CLAP_ID,
    "VX.1",
    VX1_MAKER_NAME,
    VX1_MAKER_URL,
    "",
    "",
    VX1_VERSION,
    "",
    features,
};

uint32_t getPluginCount (const clap_plugin_factory_t*)
{
    return 1;
}

const clap_plugin_descriptor_t* getPluginDescriptor (const clap_plugin_factory_t*, uint32_t index)
{
    return index == 0 ? &descriptor : nullptr;
}

const clap_plugin_t* createPlugin (const clap_plugin_factory_t*, const clap_host_t* host, const char* pluginId)
{
    // Rejects a null host or id, a host older than major version 1, and any other plug-in id.
    if (host == nullptr || pluginId == nullptr || ! clap_version_is_compatible (host->clap_version)
        || std::strcmp (pluginId, descriptor.id) != 0)
        return nullptr;

    // Deleted by the plug-in's destroy.
    return (new ClapPlugin (*host, descriptor))->getClapPlugin();
}

const clap_plugin_factory_t factory { getPluginCount, getPluginDescriptor, createPlugin };

// Each instance starts JUCE for itself (counted by JUCE), so the module has nothing to set up.
bool entryInit (const char*)
{
    return true;
}

void entryDeinit() {}

const void* entryGetFactory (const char* factoryId)
{
    // Any other id, or a null one, gets null.
    return factoryId != nullptr && std::strcmp (factoryId, CLAP_PLUGIN_FACTORY_ID) == 0 ? &factory : nullptr;
}
} // namespace
} // namespace vx::clap

// The exported symbol a host loads first; every call starts here.
extern "C" const clap_plugin_entry_t clap_entry { CLAP_VERSION_INIT, vx::clap::entryInit, vx::clap::entryDeinit,
                                                  vx::clap::entryGetFactory };
