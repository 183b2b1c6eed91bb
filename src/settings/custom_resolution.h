#pragma once
#include "platform/data/codecs.h"

namespace savia {

// One screen resolution offered by the settings menu, in pixels.
struct CustomResolution {
  SAVIA_RECORD(CustomResolution)
  SAVIA_FIELD(int, width) = 0;
  SAVIA_FIELD(int, height) = 0;

  CustomResolution() = default;
  // A resolution of w × h pixels.
  CustomResolution(int w, int h) : width(w), height(h) {}
};

}  // namespace savia
