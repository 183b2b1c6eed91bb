#pragma once
// Recycled memory for what the game makes and unmakes all the time: scene
// objects, components, their life tokens and routine frames. Freed blocks are
// kept per size and handed out again, so a battle that has warmed up spawns
// projectiles and effects without reaching the heap.
//
// Builds with AddressSanitizer bypass the pool so that a use after free is
// still reported.
#include <cstddef>
#include <new>
#include <vector>

namespace savia::block_pool {

void* allocate(std::size_t bytes);
void release(void* block, std::size_t bytes) noexcept;
// False in sanitizer builds, where every block goes straight to the heap.
bool recycles();

// Class-level operators for a type whose instances should come from the pool;
// sized delete hands back the dynamic type's size (with a virtual destructor).
#define SAVIA_POOLED_ALLOCATION                                                                          \
  static void* operator new(std::size_t bytes) { return ::savia::block_pool::allocate(bytes); }        \
  static void operator delete(void* p, std::size_t bytes) noexcept { ::savia::block_pool::release(p, bytes); }

// A standard allocator over the pool, for shared state and containers.
template <class T>
struct Allocator {
  using value_type = T;
  Allocator() = default;
  template <class U>
  Allocator(const Allocator<U>&) noexcept {}
  T* allocate(std::size_t n) { return static_cast<T*>(block_pool::allocate(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) noexcept { block_pool::release(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const Allocator<U>&) const noexcept { return true; }
};

}  // namespace savia::block_pool

namespace savia {
// For containers that come and go with objects or with each call.
template <class T>
using PooledVector = std::vector<T, block_pool::Allocator<T>>;
}  // namespace savia
