#pragma once

#include "ClapAbi.h"

namespace vx::clap
{
// The extension a host asks for by its id, or null for one VX.1 does not offer.
const void* findExtension (const char* id);

extern const clap_plugin_params_t paramsExtension;
extern const clap_plugin_state_t stateExtension;
extern const clap_plugin_audio_ports_t audioPortsExtension;
extern const clap_plugin_audio_ports_config_t audioPortsConfigExtension;
extern const clap_plugin_latency_t latencyExtension;
extern const clap_plugin_tail_t tailExtension;
extern const clap_plugin_render_t renderExtension;
extern const clap_plugin_track_info_t trackInfoExtension;
extern const clap_plugin_note_ports_t notePortsExtension;
extern const clap_plugin_note_name_t noteNameExtension;
extern const clap_plugin_timer_support_t timerSupportExtension;
extern const clap_plugin_gui_t guiExtension;
} // namespace vx::clap
