// Counts every heap allocation of the program that includes this header: malloc, calloc,
// realloc and the aligned forms are replaced by ones that count and forward to the C library's
// own, so allocations made inside SDL, SQLite or the C library count as well as operator new
// (which allocates through malloc). Include it in exactly one source file of a program.
// Sanitizer builds keep their own allocator: there the counter stays off (MALLOC_COUNTER_ACTIVE).
#pragma once

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <malloc.h>

namespace Korvel::Testing
{
inline std::atomic<uint64_t> g_Mallocs{0};

// Allocations since the last call.
inline uint64_t TakeMallocs()
{
    return g_Mallocs.exchange(0, std::memory_order_relaxed);
}
} // namespace Korvel::Testing

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define LUMEN_MALLOC_COUNTER_OFF 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define LUMEN_MALLOC_COUNTER_OFF 1
#endif
#endif

#if defined(LUMEN_MALLOC_COUNTER_OFF)
namespace Korvel::Testing
{
constexpr bool MALLOC_COUNTER_ACTIVE = false;
}
#else
namespace Korvel::Testing
{
constexpr bool MALLOC_COUNTER_ACTIVE = true;
}

// The C library's allocator under its own names (glibc).
extern "C"
{
    void* __libc_malloc(size_t size) noexcept;
    void* __libc_calloc(size_t count, size_t size) noexcept;
    void* __libc_realloc(void* p, size_t size) noexcept;
    void* __libc_memalign(size_t alignment, size_t size) noexcept;
    void __libc_free(void* p) noexcept;

    void* malloc(size_t size) noexcept
    {
        Korvel::Testing::g_Mallocs.fetch_add(1, std::memory_order_relaxed);
        return __libc_malloc(size);
    }
    void* calloc(size_t count, size_t size) noexcept
    {
        Korvel::Testing::g_Mallocs.fetch_add(1, std::memory_order_relaxed);
        return __libc_calloc(count, size);
    }
    void* realloc(void* p, size_t size) noexcept
    {
        Korvel::Testing::g_Mallocs.fetch_add(1, std::memory_order_relaxed);
        return __libc_realloc(p, size);
    }
    void* memalign(size_t alignment, size_t size) noexcept
    {
        Korvel::Testing::g_Mallocs.fetch_add(1, std::memory_order_relaxed);
        return __libc_memalign(alignment, size);
    }
    void* aligned_alloc(size_t alignment, size_t size) noexcept
    {
        return memalign(alignment, size);
    }
    int posix_memalign(void** out, size_t alignment, size_t size) noexcept
    {
        void* p = memalign(alignment, size);
        if (!p)
        {
            return ENOMEM;
        }
        *out = p;
        return 0;
    }
    void free(void* p) noexcept
    {
        __libc_free(p);
    }
}
#endif
