#pragma once

#include "ClapAbi.h"

#include <algorithm>
#include <cstdint>

namespace vx::clap
{
// Walks one process call in time order: each input event goes to `applyEvent` before the sample it is
// stamped with, and the samples between event times go to `processRange` as runs of at most
// `maxRangeLength`, so automation lands on its sample. Events stamped at or after the block's end (and
// every event of an empty block) are applied after the last run; a late-sorted event is applied at once.
template <typename ApplyEvent, typename ProcessRange>
void splitBlockAtEvents (const clap_input_events_t* events, uint32_t frameCount, uint32_t maxRangeLength,
                         ApplyEvent&& applyEvent, ProcessRange&& processRange)
{
    const uint32_t eventCount = events != nullptr ? events->size (events) : 0;
    const uint32_t rangeLimit = std::max<uint32_t> (maxRangeLength, 1);
    uint32_t eventIndex = 0;
    const clap_event_header_t* pending = nullptr;

    const auto applyEventsUpTo = [&] (uint32_t time)
    {
        for (; eventIndex < eventCount; ++eventIndex)
        {
            pending = events->get (events, eventIndex);

            if (pending == nullptr)
                continue;

            if (pending->time > time)
                return;

            applyEvent (*pending);
        }

        pending = nullptr;
    };

    for (uint32_t position = 0; position < frameCount;)
    {
        applyEventsUpTo (position);

        uint32_t end = position + std::min (rangeLimit, frameCount - position);

        if (pending != nullptr)
            end = std::min (end, pending->time);

        processRange (position, end - position);
        position = end;
    }

    applyEventsUpTo (UINT32_MAX);
}
} // namespace vx::clap
