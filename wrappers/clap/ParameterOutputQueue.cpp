#include "ParameterOutputQueue.h"

namespace vx::clap
{
ParameterOutputQueue::ParameterOutputQueue (std::size_t numParameters, std::size_t capacity)
    : ring (capacity > 0 ? capacity : 1),
      flags (numParameters),
      gestureBeginSent (numParameters, false),
      currentValueSentAt (numParameters, 0)
{
}

bool ParameterOutputQueue::tryPush (const Change& change)
{
    const auto write = writeIndex.load (std::memory_order_relaxed);

    if (write - readIndex.load (std::memory_order_acquire) >= ring.size())
        return false;

    ring[write % ring.size()] = change;
    writeIndex.store (write + 1, std::memory_order_release);
    return true;
}

void ParameterOutputQueue::pushGestureBegin (std::uint32_t parameterIndex)
{
    if (parameterIndex >= flags.size())
        return;

    // While the end of the previous gesture is still owed, a new begin would nest in the host's eyes.
    gestureBeginSent[parameterIndex] = ! flags[parameterIndex].gestureEndOwed.load()
                                       && tryPush ({ Kind::gestureBegin, parameterIndex, 0.0f });
}

void ParameterOutputQueue::pushValue (std::uint32_t parameterIndex, float normalisedValue)
{
    if (parameterIndex >= flags.size())
        return;

    // Once a value waits flagged, later ones join it rather than overtake it through the ring.
    if (flags[parameterIndex].valueChanged.load() || ! tryPush ({ Kind::value, parameterIndex, normalisedValue }))
        markChanged (parameterIndex);
}

void ParameterOutputQueue::pushGestureEnd (std::uint32_t parameterIndex)
{
    if (parameterIndex >= flags.size() || ! gestureBeginSent[parameterIndex])
        return;

    gestureBeginSent[parameterIndex] = false;

    if (! tryPush ({ Kind::gestureEnd, parameterIndex, 0.0f }))
        flags[parameterIndex].gestureEndOwed.store (true);
}

void ParameterOutputQueue::markChanged (std::uint32_t parameterIndex)
{
    if (parameterIndex < flags.size())
        flags[parameterIndex].valueChanged.store (true);
}
} // namespace vx::clap
