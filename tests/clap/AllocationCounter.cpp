#include "AllocationCounter.h"

#include <cstddef>

namespace
{
// Local to the executable, so reading them never allocates.
thread_local bool counting = false;
thread_local int allocations = 0;

void noteAllocation()
{
    if (counting)
        ++allocations;
}
} // namespace

// Sanitizers own the allocator, so their builds count through its hook, which the module's allocations
// reach too; the other builds replace the malloc family.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// Part of every sanitizer runtime; g++ ships no header that declares it.
extern "C" int __sanitizer_install_malloc_and_free_hooks (void (*onAllocation) (const volatile void*, size_t),
                                                          void (*onRelease) (const volatile void*));

namespace
{
void noteHookedAllocation (const volatile void*, size_t) { noteAllocation(); }
void noteHookedRelease (const volatile void*) {}

[[maybe_unused]] const int allocationHooksInstalled = __sanitizer_install_malloc_and_free_hooks (noteHookedAllocation, noteHookedRelease);
} // namespace
#else
extern "C"
{
void* __libc_malloc (size_t size);
void* __libc_calloc (size_t count, size_t size);
void* __libc_realloc (void* pointer, size_t size);

void* malloc (size_t size)
{
    noteAllocation();
    return __libc_malloc (size);
}

void* calloc (size_t count, size_t size)
{
    noteAllocation();
    return __libc_calloc (count, size);
}

void* realloc (void* pointer, size_t size)
{
    noteAllocation();
    return __libc_realloc (pointer, size);
}
}
#endif

AllocationCounter::AllocationCounter()
{
    allocations = 0;
    counting = true;
}

AllocationCounter::~AllocationCounter()
{
    counting = false;
}

int AllocationCounter::count() const
{
    return allocations;
}
