/*
 * Checks how a signal treats listeners that come and go: one removed during a raise is skipped,
 * one added during it waits for the next raise, and one tied to a life token goes when the token
 * does.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/signal.h"

namespace savia::test {
namespace {

TEST(SignalTest, ListenersAddedOrRemovedDuringARaiseTakeEffectAsDocumented) {
  Signal<int> s;
  std::vector<std::string> calls;
  // The first listener captures this by reference because the second one's id does not exist until
  // later.
  ListenerId second = 0;
  s.connect([&](int v) {
    calls.push_back("first " + std::to_string(v));
    s.disconnect(second);                                                  // not called afterwards
    s.connect([&](int w) { calls.push_back("late " + std::to_string(w)); });  // from the next raise
  });
  second = s.connect([&](int v) { calls.push_back("second " + std::to_string(v)); });
  s.emit(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"first 1"}));
  calls.clear();
  // The first listener adds another "late" here too, but that one waits for a third raise, so
  // "late 2" appears once.
  s(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"first 2", "late 2"}));
}

TEST(SignalTest, AListenerTiedToALifeTokenIsDroppedWithIt) {
  Signal<> s;
  int owned = 0, free = 0;
  auto token = std::make_unique<LifeToken>();
  s.connect(*token, [&] { ++owned; });
  ListenerId id = s.connect([&] { ++free; });
  s.emit();
  token.reset();
  s.emit();
  EXPECT_EQ(owned, 1);
  EXPECT_EQ(free, 2);
  s.disconnect(id);
  EXPECT_TRUE(s.empty());
  s.connect([&] { ++free; });
  s.clear();
  s.emit();
  EXPECT_EQ(free, 2);
}

}  // namespace
}  // namespace savia::test
