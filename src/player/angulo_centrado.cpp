/*
 * Wraps degrees, so 350 becomes -10 and 370 becomes 10.
 */
#include "player/angulo_centrado.h"

#include <cmath>

namespace savia {

float anguloCentrado(float grados) {
  float a = std::fmod(grados, 360.f);
  if (a > 180) a -= 360;
  if (a < -180) a += 360;
  return a;
}

}  // namespace savia
