#include "platform/core/block_pool.h"

#include <array>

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

struct FreeBlock {
  FreeBlock* next;
};

std::size_t classOf(std::size_t bytes) { return (bytes + kGrain - 1) / kGrain - 1; }
std::size_t classBytes(std::size_t c) { return (c + 1) * kGrain; }

struct Cache {
  std::array<FreeBlock*, kClasses> free{};
  ~Cache() {
    for (std::size_t c = 0; c < kClasses; ++c)
      while (FreeBlock* b = free[c]) {
        free[c] = b->next;
        ::operator delete(b, classBytes(c));
      }
    gone = true;
  }
  // Trivially destructible, so it can still be read after the cache is gone
  // (a thread-local object freed during the thread's teardown).
  static thread_local bool gone;
};
thread_local bool Cache::gone = false;

Cache& cache() {
  thread_local Cache c;
  return c;
}

}  // namespace

bool recycles() { return !kBypass; }

void* allocate(std::size_t bytes) {
  if (bytes == 0) bytes = 1;
  if (kBypass || bytes > kLargest) return ::operator new(bytes);
  const std::size_t c = classOf(bytes);
  if (Cache::gone) return ::operator new(classBytes(c));
  Cache& k = cache();
  if (FreeBlock* b = k.free[c]) {
    k.free[c] = b->next;
    return b;
  }
  return ::operator new(classBytes(c));
}

void release(void* block, std::size_t bytes) noexcept {
  if (!block) return;
  if (bytes == 0) bytes = 1;
  if (kBypass || bytes > kLargest) return ::operator delete(block, bytes);
  const std::size_t c = classOf(bytes);
  if (Cache::gone) return ::operator delete(block, classBytes(c));
  Cache& k = cache();
  auto* b = static_cast<FreeBlock*>(block);
  b->next = k.free[c];
  k.free[c] = b;
}

}  // namespace savia::block_pool
