/*
 * Counts heap allocations made on the current thread while a ScopedAllocationCounter is alive.
 * Counters nest through a thread-local pointer to the innermost one, which each destructor resets
 * to the counter that was active before it, and only the innermost counter is incremented. In
 * sanitizer builds every allocation is counted through the sanitizer's malloc hook. Otherwise the
 * global operator new and delete forms are replaced, and on glibc the malloc family as well, all
 * forwarding to the underlying allocator. Releases are never counted.
 */
#include "support/AllocationCounter.h"

#include <cerrno>
#include <cstdlib>
#include <new>

namespace
{
// Thread-local, so allocations on other threads never reach this thread's counter.
thread_local ScopedAllocationCounter* activeCounter = nullptr;
} // namespace

// Saves the counter active until now and becomes the active one. Destroying counters in the
// reverse order of their construction, as nested scopes do, brings each outer counter back.
ScopedAllocationCounter::ScopedAllocationCounter() noexcept : previous (activeCounter)
{
    activeCounter = this;
}

ScopedAllocationCounter::~ScopedAllocationCounter()
{
    activeCounter = previous;
}

// Static, so every allocation path can call it; with no counter active it does nothing.
void ScopedAllocationCounter::recordAllocation() noexcept
{
    if (activeCounter != nullptr)
        ++activeCounter->count;
}

// Sanitizers own the allocator, so their builds count through its hook, which sees operator new and the
// malloc family alike; the other builds replace both.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// Part of every sanitizer runtime; g++ ships no header that declares it.
extern "C" int __sanitizer_install_malloc_and_free_hooks (void (*onAllocation) (const volatile void*, std::size_t),
                                                          void (*onRelease) (const volatile void*));

namespace
{
void noteAllocation (const volatile void*, std::size_t) { ScopedAllocationCounter::recordAllocation(); }
void noteRelease (const volatile void*) {}

// The call runs during this file's static initialization; the value is kept only so that the call
// is made.
[[maybe_unused]] const int allocationHooksInstalled = __sanitizer_install_malloc_and_free_hooks (noteAllocation, noteRelease);
} // namespace
#else
#if defined(__GLIBC__)
extern "C"
{
// glibc's own entry points reach the real allocator, so the replacements below can forward to them
// without calling themselves.
void* __libc_malloc (std::size_t);
void* __libc_calloc (std::size_t, std::size_t);
void* __libc_realloc (void*, std::size_t);
void* __libc_memalign (std::size_t, std::size_t);
void __libc_free (void*);

void* malloc (std::size_t size)
{
    ScopedAllocationCounter::recordAllocation();
    return __libc_malloc (size);
}

void* calloc (std::size_t count, std::size_t size)
{
    ScopedAllocationCounter::recordAllocation();
    return __libc_calloc (count, size);
}

void* realloc (void* memory, std::size_t size)
{
    ScopedAllocationCounter::recordAllocation();
    // Every realloc call is counted, whatever the pointer and size.
    return __libc_realloc (memory, size);
}

void* memalign (std::size_t alignment, std::size_t size)
{
    ScopedAllocationCounter::recordAllocation();
    return __libc_memalign (alignment, size);
}

void* aligned_alloc (std::size_t alignment, std::size_t size)
{
    ScopedAllocationCounter::recordAllocation();
    return __libc_memalign (alignment, size);
}

int posix_memalign (void** result, std::size_t alignment, std::size_t size)
{
    ScopedAllocationCounter::recordAllocation();

    // Returns 0 and writes the pointer on success; on failure returns ENOMEM and leaves *result
    // untouched.
    if (void* memory = __libc_memalign (alignment, size))
    {
        *result = memory;
        return 0;
    }

    return ENOMEM;
}

// Replaced only so that memory returns to the same allocator; releases are not counted.
void free (void* memory)
{
    __libc_free (memory);
}
}

namespace
{
// Goes straight to __libc_malloc rather than the replaced malloc, so one operator new counts once,
// not twice. A size of 0 becomes 1, so a zero-size new still gets memory of its own.
void* allocateRaw (std::size_t size) noexcept { return __libc_malloc (size == 0 ? 1 : size); }
void* allocateAlignedRaw (std::size_t size, std::size_t alignment) noexcept { return __libc_memalign (alignment, size == 0 ? 1 : size); }
void releaseRaw (void* memory) noexcept { __libc_free (memory); }
} // namespace
#else
namespace
{
void* allocateRaw (std::size_t size) noexcept { return std::malloc (size == 0 ? 1 : size); }

void* allocateAlignedRaw (std::size_t size, std::size_t alignment) noexcept
{
    // Rounds the size up to a multiple of the alignment, as std::aligned_alloc requires: size 10
    // with alignment 64 becomes 64, and size 0 becomes 1 and then 64.
    return std::aligned_alloc (alignment, ((size == 0 ? 1 : size) + alignment - 1) / alignment * alignment);
}

void releaseRaw (void* memory) noexcept { std::free (memory); }
} // namespace
#endif

namespace
{
void* allocateOrThrow (std::size_t size)
{
    // Counted before allocating, so an allocation that fails is counted as well.
    ScopedAllocationCounter::recordAllocation();

    if (void* memory = allocateRaw (size))
        return memory;

    // The throwing forms of operator new must never return null.
    throw std::bad_alloc();
}

void* allocateAlignedOrThrow (std::size_t size, std::align_val_t alignment)
{
    ScopedAllocationCounter::recordAllocation();

    if (void* memory = allocateAlignedRaw (size, static_cast<std::size_t> (alignment)))
        return memory;

    throw std::bad_alloc();
}
} // namespace

void* operator new (std::size_t size) { return allocateOrThrow (size); }
void* operator new[] (std::size_t size) { return allocateOrThrow (size); }
void* operator new (std::size_t size, std::align_val_t alignment) { return allocateAlignedOrThrow (size, alignment); }
void* operator new[] (std::size_t size, std::align_val_t alignment) { return allocateAlignedOrThrow (size, alignment); }

// The nothrow forms count the call in the same way but return null on failure instead of throwing.
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    ScopedAllocationCounter::recordAllocation();
    return allocateRaw (size);
}

void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    ScopedAllocationCounter::recordAllocation();
    return allocateRaw (size);
}

// Every delete form goes to releaseRaw, which matches the allocator used by new; size and
// alignment arguments are ignored.
void operator delete (void* memory) noexcept { releaseRaw (memory); }
void operator delete[] (void* memory) noexcept { releaseRaw (memory); }
void operator delete (void* memory, std::size_t) noexcept { releaseRaw (memory); }
void operator delete[] (void* memory, std::size_t) noexcept { releaseRaw (memory); }
void operator delete (void* memory, std::align_val_t) noexcept { releaseRaw (memory); }
void operator delete[] (void* memory, std::align_val_t) noexcept { releaseRaw (memory); }
void operator delete (void* memory, std::size_t, std::align_val_t) noexcept { releaseRaw (memory); }
void operator delete[] (void* memory, std::size_t, std::align_val_t) noexcept { releaseRaw (memory); }
void operator delete (void* memory, const std::nothrow_t&) noexcept { releaseRaw (memory); }
void operator delete[] (void* memory, const std::nothrow_t&) noexcept { releaseRaw (memory); }
#endif
