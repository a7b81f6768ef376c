#pragma once

#include "ClapAbi.h"

#include <juce_core/juce_core.h>

namespace vx::clap
{
// Writes all `size` bytes, however few each call of the host's stream takes; false on a stream error.
bool writeWholeStream (const clap_ostream_t& stream, const void* data, size_t size);

// Reads the host's stream to its end, however little each call gives; false on a stream error or a
// stream far longer than any saved state.
bool readWholeStream (const clap_istream_t& stream, juce::MemoryBlock& destination);
} // namespace vx::clap
