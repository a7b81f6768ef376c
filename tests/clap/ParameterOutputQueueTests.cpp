/*
 * Tests a queue that carries the editor's parameter gestures and values to the host. Pushed
 * changes go into a fixed-size ring. markChanged flags a parameter whose current value is read at
 * drain time. drain hands each change to a sender, which may refuse it. The local drain helper
 * turns changes into text and answers flagged parameters with index / 10. The tests pin order,
 * overflow, refused sends, gesture balance, ignored indices and a concurrent producer.
 */
#include "ParameterOutputQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace
{
using Queue = vx::clap::ParameterOutputQueue;

// std::to_string prints floats with six decimals, which is why the expectations read like
// 0.250000.
std::string describe (const Queue::Change& change)
{
    switch (change.kind)
    {
        case Queue::Kind::gestureBegin: return "begin " + std::to_string (change.parameterIndex);
        case Queue::Kind::gestureEnd: return "end " + std::to_string (change.parameterIndex);
        case Queue::Kind::value: break;
    }

    return "value " + std::to_string (change.parameterIndex) + "=" + std::to_string (change.normalisedValue);
}

// Drains the queue, taking at most `limit` changes; a flagged parameter's current value is its index / 10.
std::vector<std::string> drain (Queue& queue, size_t limit = SIZE_MAX)
{
    std::vector<std::string> sent;
    queue.drain (
        [&] (const Queue::Change& change)
        {
            // Returning false refuses the change. The queue keeps it for the next drain, as
            // RefusedChangeWaitsForTheNextDrain shows.
            if (sent.size() >= limit)
                return false;

            sent.push_back (describe (change));
            return true;
        },
        [] (uint32_t index) { return static_cast<float> (index) / 10.0f; });
    return sent;
}

using Sent = std::vector<std::string>;
} // namespace

TEST (ParameterOutputQueue, KeepsTheEditorsOrder)
{
    Queue queue (28, 16);
    queue.pushGestureBegin (3);
    queue.pushValue (3, 0.25f);
    queue.pushValue (5, 0.5f);
    queue.pushValue (3, 0.75f);
    queue.pushGestureEnd (3);

    EXPECT_EQ (drain (queue), (Sent { "begin 3", "value 3=0.250000", "value 5=0.500000", "value 3=0.750000", "end 3" }));
    // A second drain is empty, so each change is sent once.
    EXPECT_TRUE (drain (queue).empty());
}

TEST (ParameterOutputQueue, RefusedChangeWaitsForTheNextDrain)
{
    Queue queue (28, 16);
    queue.pushGestureBegin (1);
    queue.pushValue (1, 0.5f);
    queue.pushGestureEnd (1);

    // With limit 1 the value is refused, and it stays queued together with the end.
    EXPECT_EQ (drain (queue, 1), (Sent { "begin 1" }));
    EXPECT_EQ (drain (queue), (Sent { "value 1=0.500000", "end 1" }));
}

TEST (ParameterOutputQueue, FullQueueKeepsTheLastValueAndBalancedGestures)
{
    Queue queue (28, 2);
    queue.pushGestureBegin (4);
    queue.pushValue (4, 0.1f);
    queue.pushValue (4, 0.2f);
    queue.pushGestureEnd (4);

    // The ring holds two: begin and 0.1 fill it. 0.2 does not fit, so parameter 4 is flagged and
    // sent with its current value 4 / 10 = 0.4, and the end still follows.
    EXPECT_EQ (drain (queue), (Sent { "begin 4", "value 4=0.100000", "value 4=0.400000", "end 4" }));
}

TEST (ParameterOutputQueue, GestureWhoseBeginWasNotSentSendsNoEnd)
{
    Queue queue (28, 1);
    queue.pushValue (2, 0.3f);
    queue.pushGestureBegin (6);
    queue.pushGestureEnd (6);

    // The value fills the one-slot ring, so begin 6 is dropped, and the end for it is dropped too.
    EXPECT_EQ (drain (queue), (Sent { "value 2=0.300000" }));
}

TEST (ParameterOutputQueue, NoNewGestureBeginsWhileAnEndIsOwed)
{
    Queue queue (28, 1);
    queue.pushGestureBegin (7);
    queue.pushGestureEnd (7);
    EXPECT_EQ (drain (queue, 1), (Sent { "begin 7" }));

    queue.pushGestureBegin (7);
    queue.pushValue (7, 0.9f);
    queue.pushGestureEnd (7);

    // The second begin is dropped while the first end is still owed, so exactly one end goes out,
    // after the value.
    EXPECT_EQ (drain (queue), (Sent { "value 7=0.900000", "end 7" }));
}

TEST (ParameterOutputQueue, ChangeFromAnotherThreadIsSentWithTheCurrentValue)
{
    Queue queue (28, 16);
    // After join, the drain sees the flag set on the other thread and answers it with 20 / 10 =
    // 2.0.
    std::thread other ([&] { queue.markChanged (20); });
    other.join();

    EXPECT_EQ (drain (queue), (Sent { "value 20=2.000000" }));
}

TEST (ParameterOutputQueue, RingValuesOlderThanASentCurrentValueAreDropped)
{
    // While parameter 0's current value is read, the editor moves parameter 1 three times: two moves
    // fill the ring and the third is flagged, so parameter 1's current value goes out ahead of them.
    Queue queue (2, 2);
    queue.markChanged (0);
    Sent sent;
    queue.drain (
        [&] (const Queue::Change& change)
        {
            sent.push_back (describe (change));
            return true;
        },
        [&] (uint32_t index)
        {
            if (index == 0)
                for (const float value : { 0.1f, 0.2f, 0.3f })
                    queue.pushValue (1, value);

            return index == 0 ? 0.5f : 0.3f;
        });

    // The ring's 0.1 and 0.2 never go out, and the second drain finds nothing left.
    EXPECT_EQ (sent, (Sent { "value 0=0.500000", "value 1=0.300000" }));
    EXPECT_TRUE (drain (queue).empty());
}

TEST (ParameterOutputQueue, IndicesBeyondTheParametersAreIgnored)
{
    Queue queue (28, 16);
    // 28 is one past the last index of a 28-parameter queue, so every push and flag here is
    // ignored.
    queue.pushGestureBegin (28);
    queue.pushValue (28, 1.0f);
    queue.pushGestureEnd (28);
    queue.markChanged (100);

    EXPECT_TRUE (drain (queue).empty());
}

TEST (ParameterOutputQueue, ConcurrentProducerAndConsumerLoseNothing)
{
    constexpr int changes = 200000;
    Queue queue (1, 64);
    std::atomic<float> latest { 0.0f };
    std::atomic<bool> producing { true };
    std::vector<float> fromRing;
    float lastSent = 0.0f;

    std::thread producer ([&]
    {
        for (int step = 1; step <= changes; ++step)
        {
            // latest is stored before the push, so a flagged read returns a value at least as new
            // as any value in the ring.
            latest = static_cast<float> (step);
            queue.pushValue (0, static_cast<float> (step));
        }

        producing = false;
    });

    const auto take = [&]
    {
        bool flagged = false;
        queue.drain (
            [&] (const Queue::Change& change)
            {
                // A change whose value came from the flag callback was read just before it. Only
                // ring values are recorded for the order check.
                if (! flagged)
                    fromRing.push_back (change.normalisedValue);

                lastSent = change.normalisedValue;
                flagged = false;
                return true;
            },
            [&] (uint32_t)
            {
                // Marks the next sent change as answered from the flag rather than from the ring.
                flagged = true;
                return latest.load();
            });
    };

    while (producing)
        take();

    producer.join();
    // One last drain after join picks up whatever the producer left after the loop's final pass.
    take();

    // The last value sent must be the producer's final step, whether it arrived through the ring
    // or through the flag.
    EXPECT_EQ (lastSent, static_cast<float> (changes));

    // Ring values must arrive strictly increasing, so nothing older than an earlier send slips
    // through.
    for (size_t index = 1; index < fromRing.size(); ++index)
        ASSERT_LT (fromRing[index - 1], fromRing[index]) << index;
}
