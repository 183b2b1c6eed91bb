#include "app/replay.h"

#include <fmt/format.h>

#include <cstdio>
#include <fstream>

#include "app/dump.h"
#include "platform/core/world.h"
#include "platform/input/input.h"

namespace savia {

SessionRecorder::SessionRecorder(World& world, std::uint64_t seed, std::string scene)
    : world_(world), seed_(seed), scene_(std::move(scene)) {
  world_.service<Input>().setRecorder([this](const InputEvent& e) { events_.push_back(inputEventJson(e)); });
}

SessionRecorder::~SessionRecorder() { world_.service<Input>().setRecorder({}); }

bool SessionRecorder::write(const std::string& file, std::string& error) const {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  // One event a line: a recording stays readable and diffs well.
  out << "{\"seed\": " << seed_ << ", \"scene\": " << nlohmann::json(scene_).dump()
      << ",\n \"frameTimes\": " << nlohmann::json(frameTimes_).dump() << ",\n \"events\": [";
  for (std::size_t i = 0; i < events_.size(); ++i) out << (i ? ",\n  " : "\n  ") << events_[i].dump();
  out << "\n]}\n";
  out.flush();
  if (!out) {
    error = fmt::format("cannot write the recording to {}", file);
    return false;
  }
  return true;
}

std::uint64_t stateHash(World& world) {
  // FNV-1a over the dump's text: numbers are written the shortest way that
  // reads back exactly, so equal states give equal text. The display and
  // quality block is left out: it tells the machine's window (its size, full
  // screen, vsync), which a headless replay does not have.
  nlohmann::json state = dumpWorld(world);
  state.erase("quality");
  const std::string text = state.dump();
  std::uint64_t h = 14695981039346656037ull;
  for (unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

void printStateHashIfDue(World& world, long every) {
  const long frame = world.time().frameCount;
  if (every <= 0 || frame % every != 0) return;
  std::printf("[HASH] %ld %016llx\n", frame, static_cast<unsigned long long>(stateHash(world)));
}

}  // namespace savia
