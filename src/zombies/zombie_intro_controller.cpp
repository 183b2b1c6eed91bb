/*
 * Waits, then instantiates the prefab at this object's pose and deactivates the object.
 */
#include "zombies/zombie_intro_controller.h"

namespace savia {

SAVIA_REGISTER(ZombieIntroController)

void ZombieIntroController::start() { invoke("ClonarYDesactivar", tiempoAntesDeClonar); }

void ZombieIntroController::ClonarYDesactivar() {
  if (prefabAClonar) {
    if (GameObject* real = world().instantiate(prefabAClonar, transform().position(), transform().rotation()))
      real->setActive(true);
  }
  // Happens even when there is no prefab to place.
  gameObject().setActive(false);
}

}  // namespace savia
