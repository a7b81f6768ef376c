#pragma once

#include "ClapAbi.h"

#include <array>

namespace vx::clap
{
// The bus layouts a host may choose through the ports configurations: the main pair mono or stereo, with
// the side chain mono or stereo. The first is the default.
struct AudioPortsLayout
{
    clap_id id;
    const char* name;
    uint32_t mainChannels;
    uint32_t sidechainChannels;
};

constexpr std::array<AudioPortsLayout, 4> audioPortsLayouts { {
    { 0, "Stereo", 2, 2 },
    { 1, "Mono", 1, 1 },
    { 2, "Stereo, mono side chain", 2, 1 },
    { 3, "Mono, stereo side chain", 1, 2 },
} };

inline const char* portTypeFor (uint32_t channels)
{
    return channels == 1 ? CLAP_PORT_MONO : CLAP_PORT_STEREO;
}
} // namespace vx::clap
