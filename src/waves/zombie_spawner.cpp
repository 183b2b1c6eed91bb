#include "waves/zombie_spawner.h"

#include "waves/z_spawner.h"

namespace savia {

SAVIA_REGISTER(ZombieSpawner)

void ZombieSpawner::update() {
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

void ZombieSpawner::SpawnZombie() {
  if (!zombiePrefabDesactivado) {
    world().log().warning("No asignaste el prefab zombie desactivado.");
    return;
  }
  const glm::vec3 punto = ObtenerPosicionSobreSuperficie();
  GameObject* zombie = world().instantiate(zombiePrefabDesactivado, punto, glm::quat(1, 0, 0, 0));
  if (!zombie) return;
  zombie->setActive(true);
  zombiesActivos.push_back(zombie->handle());
  ++zombiesGenerados;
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
  return ZSpawner::PuntoSobreCollider(world(), *collider);
}

}  // namespace savia
