// Counts heap allocations for the benchmark program that includes this header (include it in
// exactly one source file of a program: it replaces the global allocation functions).
#pragma once

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace Korvel::Bench
{
inline std::atomic<uint64_t> g_Allocations{0};

// Allocations since the last call.
inline uint64_t TakeAllocations()
{
    return g_Allocations.exchange(0, std::memory_order_relaxed);
}

// Runs the benchmark loop body and reports heap allocations per iteration as "allocs".
template <typename Body> void MeasureWithAllocs(benchmark::State& state, Body&& body)
{
    TakeAllocations();
    for (auto _ : state)
    {
        body();
    }
    const auto allocations = static_cast<double>(TakeAllocations());
    state.counters["allocs"] =
        benchmark::Counter(allocations / static_cast<double>(state.iterations() ? state.iterations() : 1));
}
} // namespace Korvel::Bench

// The replacements pair malloc with free on purpose; the compiler cannot see that pairing.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size)
{
    Korvel::Bench::g_Allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
    {
        return p;
    }
    throw std::bad_alloc();
}
void* operator new[](std::size_t size)
{
    return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    Korvel::Bench::g_Allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept
{
    return operator new(size, tag);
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

#pragma GCC diagnostic pop
