#pragma once
// Heap allocations made by the calling thread. The benchmark binary replaces the global operator new, so every
// allocation of the program is counted; a benchmark reads the count before and after the work it measures.
//
// Call sites: between StartRecordingSites and StopRecordingSites every allocation of the thread also keeps its
// call stack (in fixed tables, so recording allocates nothing itself); PrintSites writes the stacks with their
// counts, most frequent first, one frame per line as "module+offset" for `addr2line -f -C -i -e module offset`.
#include <cstdint>
#include <cstdio>

namespace ik::bench {

/// Allocations made by this thread since it started.
std::uint64_t AllocationsSoFar();

/// Starts keeping the call stacks of this thread's allocations.
void StartRecordingSites();
/// Stops keeping them (those kept so far stay until PrintSites).
void StopRecordingSites();
/// Writes at most `top` of the kept stacks, most frequent first, each count divided by `per` (frames), and
/// forgets them.
void PrintSites(std::FILE* out, int top, double per);

}  // namespace ik::bench
