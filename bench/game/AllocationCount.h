#pragma once
// Heap allocations made by the calling thread. The benchmark binary replaces the global operator new, so every
// allocation of the program is counted; a benchmark reads the count before and after the work it measures.
#include <cstdint>

namespace ik::bench {

/// Allocations made by this thread since it started.
std::uint64_t AllocationsSoFar();

}  // namespace ik::bench
