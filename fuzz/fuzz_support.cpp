/*
 * Holds what fuzz targets reuse between inputs: a World and a scratch folder, each built on first
 * call and kept in a function-local static. Folder names carry the process id, so parallel
 * processes stay apart.
 */
#include "fuzz_support.h"

#include <unistd.h>

#include <fstream>
#include <memory>
#include <string>

#include "platform/engine.h"

namespace savia::fuzz {

World& world() {
  static std::unique_ptr<World> w = [] {
    WorldOptions o;
    o.headless = true;
    o.assetsDir = SAVIA_ASSETS_DIR;
    o.prefsDir = std::filesystem::temp_directory_path() / ("savia-fuzz-prefs-" + std::to_string(::getpid()));
    auto made = std::make_unique<World>(o);
    made->log().setConsole(false);
    made->log().setCapture(false);
    return made;
  }();
  return *w;
}

std::filesystem::path scratchFile(const std::uint8_t* data, std::size_t size, std::string_view name) {
  static const std::filesystem::path dir = [] {
    auto d = std::filesystem::temp_directory_path() / ("savia-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(d);
    return d;
  }();
  const auto file = dir / name;
  // The temporary stream closes at the end of this statement, before a loader opens the path.
  std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  return file;
}

}  // namespace savia::fuzz
