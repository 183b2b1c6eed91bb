/*
 * Shows the death particles at once and leaves the removal to a routine that waits first.
 */
#include "zombies/auto_destruir_zombie.h"

namespace savia {

SAVIA_REGISTER(AutoDestruirZombie)

void AutoDestruirZombie::start() {
  anim = handleOf(gameObject().getComponent<Animator>());
  if (deathParticles)
    if (GameObject* particulas = world().instantiate(deathParticles, transform().position(), glm::quat(1, 0, 0, 0)))
      particulas->setActive(true);
  startRoutine(DestruirTrasEspera());
}

Routine AutoDestruirZombie::DestruirTrasEspera() {
  co_await seconds(tiempoAntesDeDestruir);
  // The animator may have gone during the wait, so its handle is resolved again, and its graph is
  // released before the object is destroyed.
  if (Animator* a = anim.get(); a && a->graphValid()) a->releaseGraph();
  world().destroy(gameObject());
}

}  // namespace savia
