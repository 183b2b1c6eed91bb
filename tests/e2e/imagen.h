#pragma once
// Pictures written by the game (--screenshot), read back for checks by pixel.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace savia::e2e {

struct Pixel {
  int r, g, b;
};

class Imagen {
 public:
  explicit Imagen(const std::filesystem::path& file);
  bool ok() const { return data_ != nullptr; }
  int ancho() const { return w_; }
  int alto() const { return h_; }
  // (x, y) with the origin at the top left, as the file stores it.
  Pixel at(int x, int y) const;
  // Share of the pixels of a rectangle (rows y0..y1, columns x0..x1) that pass a test.
  template <class F>
  double parte(int y0, int y1, int x0, int x1, F test) const {
    long si = 0, total = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x, ++total) si += test(at(x, y)) ? 1 : 0;
    return total ? static_cast<double>(si) / static_cast<double>(total) : 0;
  }

 private:
  struct Libre {
    void operator()(unsigned char* p) const;
  };
  std::unique_ptr<unsigned char, Libre> data_;
  int w_ = 0, h_ = 0, n_ = 0;
};

bool hayXvfb();
::testing::AssertionResult cerca(const Pixel& p, const Pixel& esperado, int tolerancia);

}  // namespace savia::e2e
