#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace savia {

struct CommandLine {
  bool headless = false;
  bool help = false;
  std::string scene;            // name or path; empty: the default scene
  std::optional<double> seconds;
  std::optional<long> frames;
  float dt = 1.f / 60.f;
  std::uint64_t seed = 1;
  std::string inputScript;
  std::string dumpFile;
  std::string prefsDir;
  std::string logFile;
  std::string assetsDir;
  // Demo mode: bots drive every hero and the run ends with the battle.
  bool autoplay = false;
  // Autoplay through the menus (no --scene): the zone (1..6) and the index of
  // the hero option in the selection (0 is the first).
  std::optional<int> zone, hero;
  // Window options (used by the windowed runner).
  std::optional<bool> fullscreen;
  std::optional<int> width, height;
  std::optional<int> maxFps;
  // Renders the fixed-step run off-screen and writes its last frame here.
  std::string screenshot;
  // Prints the median, p99 and worst real frame time when the run ends.
  bool frameStats = false;
  // Checks this scene ("all": every scene and template) instead of running.
  std::string check;
  // Replays (docs/replay.md): the input script a run is recorded into, and
  // every how many frames the state's hash is printed (0: never).
  std::string record;
  long hashEvery = 0;
};

// Parses argv; on a bad command line returns nothing and sets `error`.
std::optional<CommandLine> parseCommandLine(const std::vector<std::string>& args, std::string& error);
std::string usageText();

}  // namespace savia
