/*
 * Replaces the global operator new and delete for any program linked with this file, so
 * allocationsDuring can count allocations while a piece of work runs. A relaxed atomic flag turns
 * counting on, and an atomic counter is reset before the work and taken after it. Memory comes
 * from malloc and every form of delete gives it back to free.
 */
#include "support/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
std::atomic<bool> counting { false };
std::atomic<int> allocations { 0 };
} // namespace

void* operator new (std::size_t size)
{
    if (counting.load (std::memory_order_relaxed))
        allocations.fetch_add (1, std::memory_order_relaxed);
    // A request for zero bytes asks malloc for one byte, so a usable non-null pointer comes back;
    // failure throws bad_alloc, as operator new must.
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

// The array form goes through the scalar form, so array allocations are counted as well.
void* operator new[] (std::size_t size) { return operator new (size); }
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }

namespace durovar::test
{
int allocationsDuring (const std::function<void()>& work)
{
    allocations = 0;
    counting = true;
    work();
    counting = false;
    return allocations.exchange (0);
}
} // namespace durovar::test
