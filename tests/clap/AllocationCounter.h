#pragma once

// Counts the heap allocations made on the calling thread while a counter is alive, through malloc,
// calloc and realloc of the test binary, which the plug-in module's calls (and operator new) resolve to;
// sanitizer builds count through the sanitizer's allocation hook instead.
class AllocationCounter
{
public:
    AllocationCounter();
    ~AllocationCounter();

    AllocationCounter (const AllocationCounter&) = delete;
    AllocationCounter& operator= (const AllocationCounter&) = delete;

    int count() const;
};
