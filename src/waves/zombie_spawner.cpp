/*
 * Places each copy on one fixed surface, while the base class keeps the timing and the caps. Only
 * a missing template cancels a release: without a surface the copy appears at the world origin,
 * and without a collider at the surface's own position.
 */
#include "waves/zombie_spawner.h"

#include "waves/spawner_simple.h"

namespace savia {

SAVIA_REGISTER(ZombieSpawner)

void ZombieSpawner::SpawnZombie() {
  if (!zombiePrefabDesactivado) {
    world().log().warning("No asignaste el prefab zombie desactivado.");
    return;
  }
  soltarCopia(ObtenerPosicionSobreSuperficie());
}

glm::vec3 ZombieSpawner::ObtenerPosicionSobreSuperficie() {
  Transform* superficie = superficieSpawn.get();
  if (!superficie) {
    world().log().warning("No asignaste la superficie de spawn.");
    return glm::vec3(0);
  }
  const Collider* collider = superficie->gameObject().getComponent<Collider>();
  if (!collider) {
    world().log().warning("La superficie de spawn no tiene collider.");
    return superficie->position();
  }
  return puntoSobreCollider(*collider);
}

}  // namespace savia
