#pragma once
// What the loaders' fuzz targets share: one quiet headless world over the
// game's assets, and a scratch file for the loaders that read files.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

namespace savia {
class World;
}

namespace savia::fuzz {

// The world every input is loaded into (made on first use, never logs).
World& world();
// The input as text.
inline std::string_view text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}
// Writes the input to `name` in this process's scratch folder and returns
// its path (the same path each time, so the file is replaced).
std::filesystem::path scratchFile(const std::uint8_t* data, std::size_t size, std::string_view name);

}  // namespace savia::fuzz
