// Bullet allocates through one replaceable pair of functions. The engine
// points them at the block pool before main runs, ahead of any Bullet object:
// its broadphase makes and frees tree nodes whenever a collider starts or
// stops moving, and a battle has hundreds doing that every second.
#include <LinearMath/btAlignedAllocator.h>

#include <cstddef>

#include "platform/core/block_pool.h"

namespace savia::physics_detail {
namespace {

// Bullet frees by address alone, so each block starts with its size; the
// header keeps Bullet's own 16-byte alignment.
constexpr std::size_t kHeader = 16;

void* allocate(std::size_t bytes) {
  auto* block = static_cast<unsigned char*>(block_pool::allocate(bytes + kHeader));
  *reinterpret_cast<std::size_t*>(block) = bytes;
  return block + kHeader;
}

void release(void* memory) {
  if (!memory) return;
  auto* block = static_cast<unsigned char*>(memory) - kHeader;
  block_pool::release(block, *reinterpret_cast<std::size_t*>(block) + kHeader);
}

const bool kInstalled = [] {
  btAlignedAllocSetCustom(allocate, release);
  return true;
}();

}  // namespace
}  // namespace savia::physics_detail
