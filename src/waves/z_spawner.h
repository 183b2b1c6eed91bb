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
  SAVIA_FIELD(Template, zombiePrefabDesactivado);
  SAVIA_FIELD(std::vector<Handle<Transform>>, superficiesSpawn);
  SAVIA_FIELD(int, maxZombiesTotales) = 20;
  SAVIA_FIELD(int, maxZombiesSimultaneos) = 5;
  SAVIA_FIELD(float, tiempoMinSpawn) = 1;
  SAVIA_FIELD(float, tiempoMaxSpawn) = 3;
  SAVIA_STATE(int, zombiesGenerados) = 0;
  SAVIA_STATE(std::vector<Handle<GameObject>>, zombiesActivos);
  SAVIA_STATE(float, proximoSpawn) = 0;

  void update() override;
  void onDestroy() override;

 private:
  void SpawnZombie();
  glm::vec3 ObtenerPosicionSobreSuperficie(Transform& superficie);
};

}  // namespace savia
