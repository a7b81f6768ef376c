#include "ClapExtensions.h"

namespace vx::clap
{
namespace
{
// VX.1 takes and gives no notes, and nothing about the track changes what it does.
uint32_t notePortCount (const clap_plugin_t*, bool) { return 0; }
bool getNotePort (const clap_plugin_t*, uint32_t, bool, clap_note_port_info_t*) { return false; }
uint32_t noteNameCount (const clap_plugin_t*) { return 0; }
bool getNoteName (const clap_plugin_t*, uint32_t, clap_note_name_t*) { return false; }
void trackInfoChanged (const clap_plugin_t*) {}
} // namespace

const clap_plugin_note_ports_t notePortsExtension { notePortCount, getNotePort };
const clap_plugin_note_name_t noteNameExtension { noteNameCount, getNoteName };
const clap_plugin_track_info_t trackInfoExtension { trackInfoChanged };
} // namespace vx::clap
