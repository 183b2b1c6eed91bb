#pragma once
// `--frame-stats` and the run's timing lines: how long frames, the start-up
// and scene loads really took (wall-clock time, not game time).
#include <string>
#include <vector>

namespace savia {

class World;

// The real duration of every frame of a run, summed up when it ends.
class FrameStats {
 public:
  // One frame's wall-clock duration in seconds.
  void add(double seconds) { times_.push_back(static_cast<float>(seconds)); }
  long count() const { return static_cast<long>(times_.size()); }
  // The frame time (seconds) that a share `p` in [0, 1] of the frames do not
  // exceed (nearest rank); 0 without frames.
  double percentile(double p) const;
  // "Tiempos de fotograma: mediana M ms, p99 P ms, peor W ms (N fotogramas)".
  std::string summaryText() const;

 private:
  std::vector<float> times_;
};

// Logs every scene load of the world with its time ("Escena \"NAME\"
// cargada en T ms") from now on.
void logSceneLoadTimes(World& world);
// Logs "Primer fotograma a los T ms del arranque" (T since the program
// started); call once, after the first frame.
void logFirstFrameTime(World& world);

}  // namespace savia
