#pragma once
// Replays: a windowed run recorded with --record becomes an input script
// holding its seed, its scene, every frame's duration and every input event;
// `savia --headless --input FILE` plays it again exactly. --hash-every N
// prints a hash of the state every N frames, for comparing two runs.
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace savia {

class World;

// Records a run's input while it lives; write() saves it as an input script.
class SessionRecorder {
 public:
  // Starts recording the input `world` takes from its next frame on.
  SessionRecorder(World& world, std::uint64_t seed, std::string scene);
  ~SessionRecorder();
  SessionRecorder(const SessionRecorder&) = delete;
  SessionRecorder& operator=(const SessionRecorder&) = delete;

  // Before each step: the duration the frame about to run is given.
  void frame(float dt) { frameTimes_.push_back(dt); }
  // Writes the input script {"seed", "scene", "frameTimes", "events"};
  // false with `error` when the file cannot be written.
  bool write(const std::string& file, std::string& error) const;

 private:
  World& world_;
  std::uint64_t seed_;
  std::string scene_;
  std::vector<float> frameTimes_;
  nlohmann::json events_ = nlohmann::json::array();
};

// A hash of the world's state (the dump: every object, component field and
// the clock), the same for the same state on any machine.
std::uint64_t stateHash(World& world);
// Prints "[HASH] FRAME HEX" on standard output when `every` > 0 and the
// frame just run is a multiple of it.
void printStateHashIfDue(World& world, long every);

}  // namespace savia
