/*
 * Loads a picture through stb_image into a buffer of RGB bytes and reads single pixels from it,
 * which cerca then compares with a tolerance per channel.
 */
#include "e2e/imagen.h"

#include <stb_image.h>

#include <cstdlib>

namespace savia::e2e {

// Asking for 3 channels fixes the layout at reads on, whatever the file holds; n_ receives the
// file's own count. A failed load leaves data_ null, so check ok() first.
Imagen::Imagen(const std::filesystem::path& file) { data_.reset(stbi_load(file.string().c_str(), &w_, &h_, &n_, 3)); }

// No bounds check: x and y must lie inside the picture. In one 1280 wide, (10, 2) starts at byte
// (2 * 1280 + 10) * 3 = 7710.
Pixel Imagen::at(int x, int y) const {
  const unsigned char* p =
      data_.get() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(w_) + static_cast<std::size_t>(x)) * 3;
  return {p[0], p[1], p[2]};
}

// stb_image allocated the buffer, so its own function has to free it.
void Imagen::Libre::operator()(unsigned char* p) const { stbi_image_free(p); }

bool hayXvfb() { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }

::testing::AssertionResult cerca(const Pixel& p, const Pixel& esperado, int tolerancia) {
  if (std::abs(p.r - esperado.r) <= tolerancia && std::abs(p.g - esperado.g) <= tolerancia &&
      std::abs(p.b - esperado.b) <= tolerancia)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "pixel (" << p.r << ", " << p.g << ", " << p.b << ") is not within "
                                       << tolerancia << " of (" << esperado.r << ", " << esperado.g << ", "
                                       << esperado.b << ")";
}

}  // namespace savia::e2e
