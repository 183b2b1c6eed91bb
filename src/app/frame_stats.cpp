/*
 * Reduces a run's frame durations to a median, a 99th percentile and a worst time, and logs how
 * long scene loads and the first frame took. Times stay in seconds until they are put into text,
 * where they become milliseconds.
 */
#include "app/frame_stats.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/core/world.h"
#include "platform/scene/scene_service.h"

namespace savia {
namespace {
// Taken while the program's statics are set up, before main(): near enough
// to the start of the process for a start-up time in milliseconds.
const auto kProgramStart = std::chrono::steady_clock::now();

double milliseconds(double seconds) { return seconds * 1000.0; }
}  // namespace

double FrameStats::percentile(double p) const {
  if (times_.empty()) return 0;
  std::vector<float> sorted = times_;
  std::sort(sorted.begin(), sorted.end());
  const double rank = std::ceil(std::clamp(p, 0.0, 1.0) * static_cast<double>(sorted.size()));
  // With 5 frames, p = 0.5 gives rank 3 and index 2, the middle one; p = 0.99 gives rank 5, the
  // slowest. Rank 0 (p = 0) must not have 1 taken from it, as the index is unsigned.
  const std::size_t index = rank < 1 ? 0 : static_cast<std::size_t>(rank) - 1;
  return sorted[std::min(index, sorted.size() - 1)];
}

std::string FrameStats::summaryText() const {
  return fmt::format("Tiempos de fotograma: mediana {:.2f} ms, p99 {:.2f} ms, peor {:.2f} ms ({} fotogramas)\n",
                     milliseconds(percentile(0.5)), milliseconds(percentile(0.99)), milliseconds(percentile(1.0)),
                     count());
}

void logSceneLoadTimes(World& world) {
  SceneService& scenes = world.service<SceneService>();
  // The handler keeps references to the world and its scene service; loads made before this
  // connection are not logged.
  scenes.onSceneLoaded().connect([&world, &scenes](const std::string& name, LoadSceneMode) {
    world.log().info("Escena \"{0}\" cargada en {1} ms", name,
                     fmt::format("{:.1f}", milliseconds(scenes.lastLoadSeconds())));
  });
}

void logFirstFrameTime(World& world) {
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - kProgramStart).count();
  world.log().info("Primer fotograma a los {0} ms del arranque", fmt::format("{:.1f}", milliseconds(seconds)));
}

}  // namespace savia
