#include "zombies/zombie_real_watcher.h"

#include "platform/animation/playable_director.h"

namespace savia {

SAVIA_REGISTER(ZombieRealWatcher)

void ZombieRealWatcher::onDestroy() {
  // A scene being replaced takes its zombies with it; a copy made now would
  // outlive the scene and turn up in the next one.
  if (world().isUnloadingScene()) return;
  if (yaSeActivo) return;
  yaSeActivo = true;
  if (!objetoParaActivar) {
    world().log().warning("No asignaste el prefab u objeto a activar en ZombieRealWatcher.");
    return;
  }
  const glm::vec3 posicion = transform().position();
  GameObject* copia = world().instantiate(objetoParaActivar, posicion, transform().rotation());
  if (!copia) return;
  copia->setActive(true);
  if (PlayableDirector* linea = copia->getComponent<PlayableDirector>(); linea && linea->graphValid())
    linea->releaseGraph();
  world().log().info("ZombieRealWatcher: Clon activado en {0}", posicion);
}

}  // namespace savia
