/*
 * Runs the timed release of zombie copies and the bookkeeping that limits it. Each update prunes
 * the tracked handles, checks the caps and the clock, then lets the subclass's SpawnZombie()
 * choose a place and hand it to soltarCopia(), which does the tracking and counting.
 */
#include "waves/spawner_simple.h"

namespace savia {

void olvidarCopiasInactivas(std::vector<Handle<GameObject>>& activos) {
  // Going backwards keeps the indices still to be visited valid: erasing entry 2 of 4 shifts only
  // entry 3, which was already checked.
  for (std::size_t i = activos.size(); i-- > 0;) {
    GameObject* z = activos[i].get();
    if (!z || !z->activeInHierarchy()) activos.erase(activos.begin() + static_cast<long>(i));
  }
}

void SpawnerSimple::update() {
  if (zombiesGenerados >= maxZombiesTotales) return;
  olvidarCopiasInactivas(zombiesActivos);
  if (static_cast<int>(zombiesActivos.size()) >= maxZombiesSimultaneos) return;
  const double ahora = world().time().time;
  if (ahora < proximoSpawn) return;
  SpawnZombie();
  // Counted from now, not from the old due time, so a long spell at the cap is not followed by a
  // burst of overdue releases.
  proximoSpawn = static_cast<float>(ahora + world().random().range(tiempoMinSpawn, tiempoMaxSpawn));
}

GameObject* SpawnerSimple::soltarCopia(const glm::vec3& punto) {
  GameObject* copia = world().instantiate(zombiePrefabDesactivado, punto, glm::quat(1, 0, 0, 0));
  if (!copia) return nullptr;
  copia->setActive(true);
  zombiesActivos.push_back(copia->handle());
  ++zombiesGenerados;
  return copia;
}

glm::vec3 SpawnerSimple::puntoSobreCollider(const Collider& collider) {
  const Bounds b = collider.bounds();
  const float x = world().random().range(b.center.x - b.extents.x, b.center.x + b.extents.x);
  const float z = world().random().range(b.center.z - b.extents.z, b.center.z + b.extents.z);
  const glm::vec3 origen{x, b.center.y + b.extents.y + 10, z};
  RaycastHit hit;
  if (world().service<PhysicsService>().raycast(origen, {0, -1, 0}, hit, 50, world().layers().defaultRaycastMask()))
    return hit.point;
  return {x, b.center.y - b.extents.y, z};
}

}  // namespace savia
