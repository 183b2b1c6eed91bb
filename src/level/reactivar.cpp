/*
 * Looks the component up again each frame, so a missing or destroyed one is skipped.
 */
#include "level/reactivar.h"

namespace savia {

SAVIA_REGISTER(Reactivar)

void Reactivar::update() {
  if (Component* c = componente.get(); c && !c->enabled() && !c->isDestroyed()) c->setEnabled(true);
}

}  // namespace savia
