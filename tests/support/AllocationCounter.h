#pragma once

#include <cstddef>

// Counts heap allocations made on the current thread while an instance is alive. The test binary
// replaces the global operator new, and on glibc the C allocation functions too, because the
// framework's buffers allocate through malloc; sanitizer builds use the sanitizer's allocation hook.
class ScopedAllocationCounter
{
public:
    ScopedAllocationCounter() noexcept;
    ~ScopedAllocationCounter();

    ScopedAllocationCounter (const ScopedAllocationCounter&) = delete;
    ScopedAllocationCounter& operator= (const ScopedAllocationCounter&) = delete;

    std::size_t getCount() const noexcept { return count; }

    static void recordAllocation() noexcept;

private:
    std::size_t count = 0;
    ScopedAllocationCounter* previous = nullptr;
};
