/*
 * Checks an RGBA buffer against its stated size, repacks it as RGB and has stb_image_write encode
 * that to disk.
 */
#include "platform/gfx/screenshot.h"

#include <stb_image_write.h>

namespace savia {

bool writePng(const std::filesystem::path& file, int width, int height, const std::vector<std::uint8_t>& rgba,
              std::string& error) {
  const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  // A negative size wraps in the product above, so signs are tested first; 2 by 2 needs 16 bytes,
  // and any surplus is ignored.
  if (width <= 0 || height <= 0 || rgba.size() < pixels * 4) {
    error = "imagen vacía o incompleta";
    return false;
  }
  std::vector<std::uint8_t> rgb(pixels * 3);
  for (std::size_t i = 0; i < pixels; ++i)
    for (int c = 0; c < 3; ++c) rgb[i * 3 + static_cast<std::size_t>(c)] = rgba[i * 4 + static_cast<std::size_t>(c)];
  if (!stbi_write_png(file.string().c_str(), width, height, 3, rgb.data(), width * 3)) {
    error = "no se puede escribir " + file.string();
    return false;
  }
  return true;
}

}  // namespace savia
