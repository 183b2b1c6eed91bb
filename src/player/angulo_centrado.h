#pragma once

namespace savia {

// An angle in degrees brought into -180..180: the engine reads angles back in
// 0..360, where a small upward tilt of 10 degrees reads 350.
float anguloCentrado(float grados);

}  // namespace savia
