/*
 * Picks one of several surfaces at random for each release and passes a point on it to the shared
 * copy-making code, while the base class decides when. A failed pick only logs, and the next try
 * waits for the newly drawn time.
 */
#include "waves/z_spawner.h"

#include "waves/spawner_simple.h"

namespace savia {

SAVIA_REGISTER(ZSpawner)

void ZSpawner::SpawnZombie() {
  if (!zombiePrefabDesactivado || superficiesSpawn.empty()) {
    world().log().warning("No hay prefab o superficies asignadas.");
    return;
  }
  const int indice = world().random().range(0, static_cast<int>(superficiesSpawn.size()));
  Transform* superficie = superficiesSpawn[static_cast<std::size_t>(indice)].get();
  if (!superficie) {
    world().log().warning("La superficie {0} de '{1}' no está asignada o ya no existe.", indice, gameObject().path());
    return;
  }
  soltarCopia(ObtenerPosicionSobreSuperficie(*superficie));
}

glm::vec3 ZSpawner::ObtenerPosicionSobreSuperficie(Transform& superficie) {
  const Collider* collider = superficie.gameObject().getComponent<Collider>();
  if (!collider) {
    world().log().warning("Una de las superficies no tiene collider.");
    // A surface without a collider does not cancel the release: the copy appears at the surface's
    // own position.
    return superficie.position();
  }
  return puntoSobreCollider(*collider);
}

void ZSpawner::onDestroy() {
  // Copies that were pruned as inactive are no longer in this list, so they are left alone here.
  for (auto& h : zombiesActivos)
    if (GameObject* z = h.get()) world().destroy(*z);
  zombiesActivos.clear();
}

}  // namespace savia
