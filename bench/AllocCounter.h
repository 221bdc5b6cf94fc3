// Counts heap allocations for the benchmark program that includes this header (include it in
// exactly one source file of a program: it replaces malloc and its kin, common/MallocCounter.h).
#pragma once

#include "common/MallocCounter.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace Korvel::Bench
{
// Allocations since the last call.
inline uint64_t TakeAllocations()
{
    return Testing::TakeMallocs();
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
