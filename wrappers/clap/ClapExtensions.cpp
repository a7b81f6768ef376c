/*
 * Maps an extension id string to its static table by a linear strcmp scan over thirteen pairs,
 * returning null for an unknown id. Both track-info ids lead to the same table.
 */
#include "ClapExtensions.h"

#include <cstring>
#include <utility>

namespace vx::clap
{
const void* findExtension (const char* id)
{
    static const std::pair<const char*, const void*> extensions[] {
        { CLAP_EXT_PARAMS, &paramsExtension },
        { CLAP_EXT_STATE, &stateExtension },
        { CLAP_EXT_AUDIO_PORTS, &audioPortsExtension },
        { CLAP_EXT_AUDIO_PORTS_CONFIG, &audioPortsConfigExtension },
        { CLAP_EXT_LATENCY, &latencyExtension },
        { CLAP_EXT_TAIL, &tailExtension },
        { CLAP_EXT_RENDER, &renderExtension },
        { CLAP_EXT_TRACK_INFO, &trackInfoExtension },
        { CLAP_EXT_TRACK_INFO_COMPAT, &trackInfoExtension },
        { CLAP_EXT_NOTE_PORTS, &notePortsExtension },
        { CLAP_EXT_NOTE_NAME, &noteNameExtension },
        { CLAP_EXT_TIMER_SUPPORT, &timerSupportExtension },
        { CLAP_EXT_GUI, &guiExtension },
    };

    // Checked first because strcmp needs a non-null string.
    if (id == nullptr)
        return nullptr;

    for (const auto& [extensionId, extension] : extensions)
        if (std::strcmp (id, extensionId) == 0)
            return extension;

    return nullptr;
}
} // namespace vx::clap
