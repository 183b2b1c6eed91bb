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
  SAVIA_FIELD(Template, zombiePrefabDesactivado);
  SAVIA_FIELD(Handle<Transform>, superficieSpawn);
  SAVIA_FIELD(int, maxZombiesTotales) = 20;
  SAVIA_FIELD(int, maxZombiesSimultaneos) = 5;
  SAVIA_FIELD(float, tiempoMinSpawn) = 1;
  SAVIA_FIELD(float, tiempoMaxSpawn) = 3;
  SAVIA_STATE(int, zombiesGenerados) = 0;
  SAVIA_STATE(std::vector<Handle<GameObject>>, zombiesActivos);
  SAVIA_STATE(float, proximoSpawn) = 0;

  void update() override;

 private:
  void SpawnZombie();
  glm::vec3 ObtenerPosicionSobreSuperficie();
};

}  // namespace savia
