/*
 * Checks that freed blocks are handed out again for requests of a similar size, including across
 * threads, and that game objects benefit from it. The address checks apply only where
 * block_pool::recycles() is true. The last test ties reuse to handles, which must tell two objects
 * at one address apart.
 */
#include "platform/core/block_pool.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "support/world_fixture.h"

namespace savia::test {
namespace {

TEST(BlockPoolTest, ReleasedBlocksComeBackForRequestsOfTheirSize) {
  if (!block_pool::recycles()) GTEST_SKIP() << "sanitizer build: blocks go straight to the heap";
  void* a = block_pool::allocate(40);
  std::memset(a, 0xab, 40);
  block_pool::release(a, 40);
  EXPECT_EQ(block_pool::allocate(48), a) << "40 and 48 bytes share a size";
  void* small = block_pool::allocate(8);
  EXPECT_NE(small, a);
  block_pool::release(small, 8);
  // Released with 48, the size of its latest request, not the 40 it was first allocated with.
  block_pool::release(a, 48);
  void* big = block_pool::allocate(100000);  // beyond the cached sizes
  block_pool::release(big, 100000);
}

TEST(BlockPoolTest, ABlockMadeOnOneThreadIsReusedByTheThreadThatFreesIt) {
  void* block = nullptr;
  std::thread([&] { block = block_pool::allocate(64); }).join();
  // The allocating thread has already ended, so the block must outlive it and stay writable here.
  std::memset(block, 0, 64);
  block_pool::release(block, 64);
  void* again = block_pool::allocate(64);
  if (block_pool::recycles()) {
    EXPECT_EQ(again, block);
  }
  block_pool::release(again, 64);
}

TEST_F(WorldTest, ObjectsMadeAgainReuseTheMemoryOfDestroyedOnes) {
  if (!block_pool::recycles()) GTEST_SKIP() << "sanitizer build: blocks go straight to the heap";
  GameObject& first = world().createObject("Bala");
  const void* where = &first;
  const Handle<GameObject> stale = first.handle();
  world().destroy(first);
  // The world is stepped before the next object is made, so that the destroyed one has given its
  // memory back.
  frames(1);
  GameObject& again = world().createObject("Bala");
  EXPECT_EQ(static_cast<const void*>(&again), where);
  EXPECT_EQ(stale.get(), nullptr) << "a handle to the destroyed object must not see its successor";
  EXPECT_EQ(again.handle().get(), &again);
}

}  // namespace
}  // namespace savia::test
