#pragma once
#include <vector>

#include "platform/engine.h"
#include "platform/physics/physics.h"
#include "waves/spawner_simple.h"

namespace savia {

// The single-surface spawner: like ZSpawner, but every copy appears on
// `superficieSpawn`, and its copies stay when it is destroyed.
class ZombieSpawner : public SpawnerSimple {
  SAVIA_COMPONENT(ZombieSpawner)
 public:
  SAVIA_FIELD(Handle<Transform>, superficieSpawn);


 private:
  void SpawnZombie() override;
  glm::vec3 ObtenerPosicionSobreSuperficie();
};

}  // namespace savia
