#include "waves/z_spawner.h"

namespace savia {

SAVIA_REGISTER(ZSpawner)

void ZSpawner::update() {
  if (zombiesGenerados >= maxZombiesTotales) return;
  for (std::size_t i = zombiesActivos.size(); i-- > 0;) {
    GameObject* z = zombiesActivos[i].get();
    if (!z || !z->activeInHierarchy()) zombiesActivos.erase(zombiesActivos.begin() + static_cast<long>(i));
  }
  if (static_cast<int>(zombiesActivos.size()) >= maxZombiesSimultaneos) return;
  const double ahora = world().time().time;
  if (ahora < proximoSpawn) return;
  SpawnZombie();
  proximoSpawn = static_cast<float>(ahora + world().random().range(tiempoMinSpawn, tiempoMaxSpawn));
}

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
  const glm::vec3 punto = ObtenerPosicionSobreSuperficie(*superficie);
  GameObject* zombie = world().instantiate(zombiePrefabDesactivado, punto, glm::quat(1, 0, 0, 0));
  if (!zombie) return;
  zombie->setActive(true);
  zombiesActivos.push_back(zombie->handle());
  ++zombiesGenerados;
}

glm::vec3 ZSpawner::ObtenerPosicionSobreSuperficie(Transform& superficie) {
  const Collider* collider = superficie.gameObject().getComponent<Collider>();
  if (!collider) {
    world().log().warning("Una de las superficies no tiene collider.");
    return superficie.position();
  }
  return PuntoSobreCollider(world(), *collider);
}

glm::vec3 ZSpawner::PuntoSobreCollider(World& world, const Collider& collider) {
  const Bounds b = collider.bounds();
  const float x = world.random().range(b.center.x - b.extents.x, b.center.x + b.extents.x);
  const float z = world.random().range(b.center.z - b.extents.z, b.center.z + b.extents.z);
  const glm::vec3 origen{x, b.center.y + b.extents.y + 10, z};
  RaycastHit hit;
  if (world.service<PhysicsService>().raycast(origen, {0, -1, 0}, hit, 50, world.layers().defaultRaycastMask())) return hit.point;
  return {x, b.center.y - b.extents.y, z};
}

void ZSpawner::onDestroy() {
  for (auto& h : zombiesActivos)
    if (GameObject* z = h.get()) world().destroy(*z);
  zombiesActivos.clear();
}

}  // namespace savia
