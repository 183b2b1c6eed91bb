/*
 * Puts an active copy of a template at the object's position and rotation from its destroy
 * callback.
 */
#include "zombies/clonar_al_destruir.h"

namespace savia {

SAVIA_REGISTER(ClonarAlDestruir)

void ClonarAlDestruir::onDestroy() {
  if (world().isShuttingDown() || world().isUnloadingScene()) return;
  if (yaSeActivo) return;
  // Set before the template check, so a missing template also uses up the single try.
  yaSeActivo = true;
  if (!objetoParaActivar) {
    world().log().warning("No asignaste el prefab a ZombieRealWatcher.");
    return;
  }
  if (GameObject* copia = world().instantiate(objetoParaActivar, transform().position(), transform().rotation()))
    copia->setActive(true);
}

}  // namespace savia
