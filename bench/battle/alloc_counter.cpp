// A counting global allocator for the battle harness. It lives here, not in
// the shared bench support, so only savia-bench replaces operator new.
#include "battle/alloc_counter.h"

#include <execinfo.h>
#include <malloc.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace {
std::atomic<std::uint64_t> gAllocations{0};
std::atomic<std::int64_t> gLiveBytes{0};
std::atomic<int> gTraceEvery{0};
std::atomic<bool> gPaused{false};
// Per thread, so one thread writing a stack does not suppress traces on the others.
thread_local bool tInTrace = false;

void trace(std::uint64_t ordinal) {
  const int every = gTraceEvery.load(std::memory_order_relaxed);
  // The every <= 0 test must come first, as it keeps the modulo from dividing by zero. With every
  // = 100, ordinals 100, 200 and so on are written; tInTrace stops an allocation made inside
  // backtrace() from recursing into here.
  if (every <= 0 || tInTrace || ordinal % static_cast<unsigned>(every) != 0) return;
  tInTrace = true;
  void* frames[24];
  const int n = backtrace(frames, 24);
  static const char kSep[] = "---- allocation\n";
  (void)!write(2, kSep, sizeof kSep - 1);
  // Writes straight to the descriptor; backtrace_symbols() would malloc its result.
  backtrace_symbols_fd(frames, n, 2);
  tInTrace = false;
}

void* allocate(std::size_t size, std::size_t align) {
  // malloc(0) may return null, which would be taken for exhaustion below and thrown as bad_alloc.
  if (size == 0) size = 1;
  void* p = nullptr;
  if (align <= alignof(std::max_align_t)) {
    p = std::malloc(size);
  } else if (posix_memalign(&p, align, size) != 0) {
    p = nullptr;
  }
  if (!p) throw std::bad_alloc();
  // Counted before the pause check because release() subtracts whether paused or not; skipping it
  // here would let liveBytes drift downwards. The usable size, not the requested one, is what
  // release() can recover from the pointer alone.
  gLiveBytes.fetch_add(static_cast<std::int64_t>(malloc_usable_size(p)), std::memory_order_relaxed);
  if (gPaused.load(std::memory_order_relaxed)) return p;
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  trace(gAllocations.load(std::memory_order_relaxed));
  return p;
}

void release(void* p) noexcept {
  if (!p) return;
  // The size has to be read while the block is still owned, so before free().
  gLiveBytes.fetch_sub(static_cast<std::int64_t>(malloc_usable_size(p)), std::memory_order_relaxed);
  std::free(p);
}
}  // namespace

namespace savia::bench {
void setAllocTrace(int every) {
  if (every > 0 && !tInTrace) {
    // backtrace() loads its unwinder on first use, allocating: do it now.
    tInTrace = true;
    void* f[2];
    backtrace(f, 2);
    tInTrace = false;
  }
  // Stored after the priming call, so no thread starts tracing on account of this call before the
  // unwinder is loaded.
  gTraceEvery.store(every, std::memory_order_relaxed);
}

void traceAllocation(std::uint64_t ordinal) { trace(ordinal); }

void pauseCounting(bool paused) { gPaused.store(paused, std::memory_order_relaxed); }
bool countingPaused() { return gPaused.load(std::memory_order_relaxed); }

HeapCounters heapCounters() {
  // Two separate loads: with other threads allocating, the pair is not one consistent snapshot.
  return {gAllocations.load(std::memory_order_relaxed), gLiveBytes.load(std::memory_order_relaxed)};
}
}  // namespace savia::bench

void* operator new(std::size_t n) { return allocate(n, alignof(std::max_align_t)); }
void* operator new[](std::size_t n) { return allocate(n, alignof(std::max_align_t)); }
void* operator new(std::size_t n, std::align_val_t a) { return allocate(n, static_cast<std::size_t>(a)); }
void* operator new[](std::size_t n, std::align_val_t a) { return allocate(n, static_cast<std::size_t>(a)); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  // allocate() reports failure by throwing, and an exception leaving a noexcept function would
  // terminate the process.
  try { return allocate(n, alignof(std::max_align_t)); } catch (...) { return nullptr; }
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  try { return allocate(n, alignof(std::max_align_t)); } catch (...) { return nullptr; }
}
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }
// The alignment is not needed, since free() also takes posix_memalign() blocks.
void operator delete(void* p, std::align_val_t) noexcept { release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { release(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { release(p); }
