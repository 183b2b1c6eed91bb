#pragma once
#include <cmath>

namespace savia {

// `volumen` moved toward `objetivo` by at most `paso`, landing on it when it
// is within one step. The music fades step this way once per frame.
inline float acercarVolumen(float volumen, float objetivo, float paso) {
  if (std::abs(objetivo - volumen) <= paso) return objetivo;
  return volumen + (objetivo > volumen ? paso : -paso);
}

}  // namespace savia
