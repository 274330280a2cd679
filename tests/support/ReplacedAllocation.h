// The global allocation functions replaced for one test program: include
// this in exactly one file of the program.  Every request is counted, and
// a std::nothrow request can be refused, so a test can see what code asks
// for and how it takes a refusal.
#ifndef QRV_TESTS_SUPPORT_REPLACEDALLOCATION_H
#define QRV_TESTS_SUPPORT_REPLACEDALLOCATION_H

#include <cstdint>
#include <cstdlib>
#include <new>

namespace replaced_allocation {

inline uint64_t requests = 0;
inline uint64_t bytesRequested = 0;
inline int nothrowRequestsBeforeFailure = -1;  // -1: never fail

inline void* Allocate(std::size_t size)
{
    ++requests;
    bytesRequested += size;
    return std::malloc(size ? size : 1);
}

inline void* AllocateOrThrow(std::size_t size)
{
    void* p = Allocate(size);
    if (!p)
        throw std::bad_alloc();
    return p;
}

inline void* AllocateOrRefuse(std::size_t size)
{
    if (nothrowRequestsBeforeFailure == 0) {
        nothrowRequestsBeforeFailure = -1;
        return nullptr;
    }
    if (nothrowRequestsBeforeFailure > 0)
        --nothrowRequestsBeforeFailure;
    return Allocate(size);
}

}  // namespace replaced_allocation

// The next `after` std::nothrow requests are granted, the one after them
// refused.
inline void RefuseNothrowRequest(int after)
{
    replaced_allocation::nothrowRequestsBeforeFailure = after;
}

void* operator new(std::size_t size)
{
    return replaced_allocation::AllocateOrThrow(size);
}
void* operator new[](std::size_t size)
{
    return replaced_allocation::AllocateOrThrow(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return replaced_allocation::AllocateOrRefuse(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return replaced_allocation::AllocateOrRefuse(size);
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}

#endif
