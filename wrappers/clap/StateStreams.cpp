/*
 * Loops over the host's byte streams until all data has been moved, so a stream that moves only
 * part of a buffer per call still works.
 */
#include "StateStreams.h"

namespace vx::clap
{
namespace
{
// A saved state is a few kilobytes; a stream that goes on past this is not one.
constexpr size_t maximumStateSize = 64 * 1024 * 1024;
// Each read asks for at most this many bytes into a stack buffer.
constexpr size_t readChunkSize = 4096;
} // namespace

bool writeWholeStream (const clap_ostream_t& stream, const void* data, size_t size)
{
    if (stream.write == nullptr)
        return false;

    const auto* bytes = static_cast<const char*> (data);

    while (size > 0)
    {
        const int64_t written = stream.write (&stream, bytes, size);

        // A count of zero would loop forever, so it counts as failure; a count above what was
        // offered would move the pointer past the data.
        if (written <= 0 || static_cast<uint64_t> (written) > size)
            return false;

        bytes += written;
        size -= static_cast<size_t> (written);
    }

    return true;
}

bool readWholeStream (const clap_istream_t& stream, juce::MemoryBlock& destination)
{
    if (stream.read == nullptr)
        return false;

    char chunk[readChunkSize];

    for (;;)
    {
        const int64_t read = stream.read (&stream, chunk, sizeof (chunk));

        // A read of zero bytes marks the end of the stream.
        if (read == 0)
            return true;

        // Example: with 67,108,000 bytes held, a 4096-byte read would pass the 67,108,864-byte
        // limit, so the call fails.
        if (read < 0 || static_cast<uint64_t> (read) > sizeof (chunk)
            || destination.getSize() + static_cast<size_t> (read) > maximumStateSize)
            return false;

        destination.append (chunk, static_cast<size_t> (read));
    }
}
} // namespace vx::clap
