#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace savia {

// Writes RGBA8 pixels (top row first) as a PNG; the alpha channel is dropped
// so the picture looks the same in every viewer. False with `error` set
// when the file cannot be written.
bool writePng(const std::filesystem::path& file, int width, int height, const std::vector<std::uint8_t>& rgba,
              std::string& error);

}  // namespace savia
