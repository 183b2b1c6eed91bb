/*
 * Scales the rate by deltaTime: 90 degrees per second over 0.02 s turns 1.8 degrees.
 */
#include "level/girador.h"

namespace savia {

SAVIA_REGISTER(Girador)

void Girador::update() { transform().rotate(gradosPorSegundo * world().time().deltaTime); }

}  // namespace savia
