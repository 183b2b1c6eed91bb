#include "platform/core/block_pool.h"

#include <algorithm>
#include <array>
#include <mutex>

namespace savia::block_pool {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kBypass = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kBypass = true;
#else
constexpr bool kBypass = false;
#endif
#else
constexpr bool kBypass = false;
#endif

constexpr std::size_t kGrain = 16;
constexpr std::size_t kLargest = 4096;  // bigger blocks go straight to the heap
constexpr std::size_t kClasses = kLargest / kGrain;
constexpr std::size_t kFirstSlabBytes = 1024;
constexpr std::size_t kLargestSlabBytes = 256 * 1024;

struct FreeBlock {
  FreeBlock* next;
};

std::size_t classOf(std::size_t bytes) { return (bytes + kGrain - 1) / kGrain - 1; }
std::size_t classBytes(std::size_t c) { return (c + 1) * kGrain; }

// One pool for the process: a block may be freed on another thread than the
// one that took it. Blocks are carved from slabs that double in size each
// time a size runs dry, so a population that keeps growing costs a handful of
// heap allocations rather than one per block.
struct Pool {
  std::mutex lock;
  std::array<FreeBlock*, kClasses> free{};
  std::array<std::size_t, kClasses> nextSlabBytes{};

  FreeBlock* refill(std::size_t c) {
    const std::size_t size = classBytes(c);
    std::size_t bytes = std::max(nextSlabBytes[c], std::max(kFirstSlabBytes, size * 4));
    nextSlabBytes[c] = std::min(bytes * 2, std::max(kLargestSlabBytes, size * 4));
    const std::size_t count = bytes / size;
    auto* slab = static_cast<unsigned char*>(::operator new(count * size));
    for (std::size_t i = count; i-- > 0;) {
      auto* b = reinterpret_cast<FreeBlock*>(slab + i * size);
      b->next = free[c];
      free[c] = b;
    }
    return free[c];
  }
};

// Never destroyed: components of static objects may be released during the
// program's teardown, after any static pool would be gone.
Pool& pool() {
  static Pool* p = new Pool;
  return *p;
}

}  // namespace

bool recycles() { return !kBypass; }

void* allocate(std::size_t bytes) {
  if (bytes == 0) bytes = 1;
  if (kBypass || bytes > kLargest) return ::operator new(bytes);
  const std::size_t c = classOf(bytes);
  Pool& p = pool();
  std::lock_guard guard(p.lock);
  FreeBlock* b = p.free[c] ? p.free[c] : p.refill(c);
  p.free[c] = b->next;
  return b;
}

void release(void* block, std::size_t bytes) noexcept {
  if (!block) return;
  if (bytes == 0) bytes = 1;
  if (kBypass || bytes > kLargest) return ::operator delete(block, bytes);
  const std::size_t c = classOf(bytes);
  Pool& p = pool();
  std::lock_guard guard(p.lock);
  auto* b = static_cast<FreeBlock*>(block);
  b->next = p.free[c];
  p.free[c] = b;
}

}  // namespace savia::block_pool
