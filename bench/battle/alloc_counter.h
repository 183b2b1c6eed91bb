#pragma once
// Heap use seen by the battle harness: every operator new of the process goes
// through the counters in alloc_counter.cpp (malloc-level allocations made by
// C libraries directly are not seen).
#include <cstdint>

namespace savia::bench {

struct HeapCounters {
  std::uint64_t allocations = 0;  // operator new calls since start
  std::int64_t liveBytes = 0;     // usable bytes currently held
};

HeapCounters heapCounters();

// Every `every`-th operator new writes its call stack to stderr (0: off), to
// find where a frame allocates.
void setAllocTrace(int every);
// While paused, allocations are not counted (the harness's own spawns, which
// are a wave's work, not the frame's).
void pauseCounting(bool paused);
bool countingPaused();
// For allocations counted elsewhere (the libraries' own hooks): traced under
// the same rule.
void traceAllocation(std::uint64_t ordinal);

}  // namespace savia::bench
