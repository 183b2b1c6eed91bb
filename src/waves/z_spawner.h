#pragma once
#include <vector>

#include "platform/engine.h"
#include "platform/physics/physics.h"

namespace savia {

// Releases copies of one zombie template at random points of random spawn
// surfaces, at random intervals, up to a total and with a cap on how many
// of its copies may be alive at once. Its copies go when it goes.
class ZSpawner : public Component {
  SAVIA_COMPONENT(ZSpawner)
 public:
  Template zombiePrefabDesactivado;
  std::vector<Handle<Transform>> superficiesSpawn;
  int maxZombiesTotales = 20;
  int maxZombiesSimultaneos = 5;
  float tiempoMinSpawn = 1;
  float tiempoMaxSpawn = 3;
  int zombiesGenerados = 0;
  std::vector<Handle<GameObject>> zombiesActivos;
  float proximoSpawn = 0;

  static void reflect(Reflect<ZSpawner>& r) {
    r.field("zombiePrefabDesactivado", &ZSpawner::zombiePrefabDesactivado)
        .field("superficiesSpawn", &ZSpawner::superficiesSpawn)
        .field("maxZombiesTotales", &ZSpawner::maxZombiesTotales)
        .field("maxZombiesSimultaneos", &ZSpawner::maxZombiesSimultaneos)
        .field("tiempoMinSpawn", &ZSpawner::tiempoMinSpawn)
        .field("tiempoMaxSpawn", &ZSpawner::tiempoMaxSpawn)
        .field("zombiesGenerados", &ZSpawner::zombiesGenerados)
        .field("zombiesActivos", &ZSpawner::zombiesActivos)
        .field("proximoSpawn", &ZSpawner::proximoSpawn);
  }

  void update() override;
  void onDestroy() override;

 private:
  void SpawnZombie();
  glm::vec3 ObtenerPosicionSobreSuperficie(Transform& superficie);
};

}  // namespace savia
