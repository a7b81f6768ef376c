#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vx::clap
{
// Parameter changes made in the editor, carried lock-free from the host's main thread (the one producer)
// to whichever of process or flush talks to the host's output events next (the one consumer; CLAP never
// runs the two at once). Order is kept through a fixed ring. When the ring is full, or a change comes
// from another thread, the value is only flagged and sent later with the parameter's current value; a
// gesture end whose begin was sent is never lost, so the host sees balanced gestures.
class ParameterOutputQueue
{
public:
    enum class Kind : std::uint8_t
    {
        gestureBegin,
        value,
        gestureEnd
    };

    struct Change
    {
        Kind kind = Kind::value;
        std::uint32_t parameterIndex = 0;
        float normalisedValue = 0.0f;
    };

    ParameterOutputQueue (std::size_t numParameters, std::size_t capacity);

    // Producer (main thread).
    void pushGestureBegin (std::uint32_t parameterIndex);
    void pushValue (std::uint32_t parameterIndex, float normalisedValue);
    void pushGestureEnd (std::uint32_t parameterIndex);

    // Any thread: the value will be sent, but without its place in the order.
    void markChanged (std::uint32_t parameterIndex);

    // Consumer: hands every waiting change to `send` in order, flagged values after the ring, owed gesture
    // ends last; `currentValue (index)` gives a flagged parameter's value. Stops, keeping the rest, at
    // the first change `send` refuses.
    template <typename Send, typename CurrentValue>
    void drain (Send&& send, CurrentValue&& currentValue)
    {
        for (;;)
        {
            const auto read = readIndex.load (std::memory_order_relaxed);

            if (read == writeIndex.load (std::memory_order_acquire))
                break;

            const auto& change = ring[read % ring.size()];

            if (! isSuperseded (change, read) && ! send (change))
                return;

            readIndex.store (read + 1, std::memory_order_release);
        }

        for (std::uint32_t index = 0; index < flags.size(); ++index)
        {
            if (flags[index].valueChanged.exchange (false))
            {
                // Read before the current value, so every value below this position is no newer than it.
                const auto written = writeIndex.load (std::memory_order_acquire);

                if (! send (Change { Kind::value, index, currentValue (index) }))
                {
                    flags[index].valueChanged.store (true);
                    return;
                }

                currentValueSentAt[index] = written;
            }

            if (flags[index].gestureEndOwed.exchange (false))
            {
                if (! send (Change { Kind::gestureEnd, index, 0.0f }))
                {
                    flags[index].gestureEndOwed.store (true);
                    return;
                }
            }
        }
    }

private:
    struct ParameterFlags
    {
        std::atomic<bool> valueChanged { false };
        std::atomic<bool> gestureEndOwed { false };
    };

    bool tryPush (const Change& change);

    // A value the producer put in the ring before the consumer sent that parameter's current value
    // would take the host back to an older value.
    bool isSuperseded (const Change& change, std::size_t position) const noexcept
    {
        return change.kind == Kind::value && position < currentValueSentAt[change.parameterIndex];
    }

    std::vector<Change> ring;
    std::atomic<std::size_t> writeIndex { 0 };
    std::atomic<std::size_t> readIndex { 0 };
    std::vector<ParameterFlags> flags;
    // Producer only: whether the host was sent the begin of the gesture now open on each parameter.
    std::vector<bool> gestureBeginSent;
    // Consumer only: the ring's write position when each parameter's current value was last sent.
    std::vector<std::size_t> currentValueSentAt;
};
} // namespace vx::clap
