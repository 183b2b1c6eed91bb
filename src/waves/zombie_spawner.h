#pragma once
#include <vector>

#include "platform/engine.h"
#include "platform/physics/physics.h"

namespace savia {

// The single-surface spawner: like ZSpawner, but every copy appears on
// `superficieSpawn`, and its copies stay when it is destroyed.
class ZombieSpawner : public Component {
  SAVIA_COMPONENT(ZombieSpawner)
 public:
  Template zombiePrefabDesactivado;
  Handle<Transform> superficieSpawn;
  int maxZombiesTotales = 20;
  int maxZombiesSimultaneos = 5;
  float tiempoMinSpawn = 1;
  float tiempoMaxSpawn = 3;
  int zombiesGenerados = 0;
  std::vector<Handle<GameObject>> zombiesActivos;
  float proximoSpawn = 0;

  static void reflect(Reflect<ZombieSpawner>& r) {
    r.field("zombiePrefabDesactivado", &ZombieSpawner::zombiePrefabDesactivado)
        .field("superficieSpawn", &ZombieSpawner::superficieSpawn)
        .field("maxZombiesTotales", &ZombieSpawner::maxZombiesTotales)
        .field("maxZombiesSimultaneos", &ZombieSpawner::maxZombiesSimultaneos)
        .field("tiempoMinSpawn", &ZombieSpawner::tiempoMinSpawn)
        .field("tiempoMaxSpawn", &ZombieSpawner::tiempoMaxSpawn)
        .field("zombiesGenerados", &ZombieSpawner::zombiesGenerados)
        .field("zombiesActivos", &ZombieSpawner::zombiesActivos)
        .field("proximoSpawn", &ZombieSpawner::proximoSpawn);
  }

  void update() override;

 private:
  void SpawnZombie();
  glm::vec3 ObtenerPosicionSobreSuperficie();
};

}  // namespace savia
