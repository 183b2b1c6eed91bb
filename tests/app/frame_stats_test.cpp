/*
 * Feeds known frame durations, in seconds, to the statistics and checks the percentiles and the
 * Spanish summary line, which is in milliseconds. The last test takes a headless world through one
 * scene load and one step, then counts the timing lines its log captured.
 */
#include "app/frame_stats.h"

#include <gtest/gtest.h>

#include "platform/core/world.h"
#include "platform/scene/scene_service.h"

namespace savia::test {
namespace {

// 37 and 100 share no factor, so i * 37 % 100 takes each value from 0 to 99 once: i = 3 gives 11,
// a frame of 12 ms.
TEST(FrameStatsTest, MedianP99AndWorstByNearestRank) {
  FrameStats stats;
  EXPECT_EQ(stats.percentile(0.5), 0) << "no frames, no time";
  // 1..100 ms in a shuffled order: the ranks must not depend on it.
  for (int i = 0; i < 100; ++i) stats.add(((i * 37) % 100 + 1) / 1000.0);
  EXPECT_EQ(stats.count(), 100);
  EXPECT_NEAR(stats.percentile(0.5), 0.050, 1e-6);
  EXPECT_NEAR(stats.percentile(0.99), 0.099, 1e-6);
  EXPECT_NEAR(stats.percentile(1.0), 0.100, 1e-6);
  EXPECT_NEAR(stats.percentile(0.0), 0.001, 1e-6);
  EXPECT_EQ(stats.summaryText(),
            "Tiempos de fotograma: mediana 50.00 ms, p99 99.00 ms, peor 100.00 ms (100 fotogramas)\n");
}

TEST(FrameStatsTest, OneSlowFrameIsTheWorstNotTheMedian) {
  FrameStats stats;
  for (int i = 0; i < 9; ++i) stats.add(0.002);
  stats.add(0.250);
  EXPECT_NEAR(stats.percentile(0.5), 0.002, 1e-6);
  EXPECT_NEAR(stats.percentile(1.0), 0.250, 1e-6);
}

TEST(FrameStatsTest, SceneLoadsAndTheFirstFrameAreLoggedWithTheirTime) {
  WorldOptions o;
  o.headless = true;
  World world(o);
  world.log().setConsole(false);
  // Called before the load, whose line is counted below.
  logSceneLoadTimes(world);
  ASSERT_TRUE(world.service<SceneService>().loadSceneNow("Demo"));
  world.step(1.f / 60);
  logFirstFrameTime(world);
  EXPECT_EQ(world.log().countCaptured(LogLevel::Info, "Escena \"Demo\" cargada en "), 1);
  EXPECT_EQ(world.log().countCaptured(LogLevel::Info, "Primer fotograma a los "), 1);
  EXPECT_GT(world.service<SceneService>().lastLoadSeconds(), 0);
}

}  // namespace
}  // namespace savia::test
