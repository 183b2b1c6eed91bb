#pragma once
#include <vector>

#include "platform/engine.h"
#include "platform/physics/physics.h"
#include "waves/spawner_simple.h"

namespace savia {

// Releases copies of one zombie template at random points of random spawn
// surfaces, at random intervals, up to a total and with a cap on how many
// of its copies may be alive at once. Its copies go when it goes.
class ZSpawner : public SpawnerSimple {
  SAVIA_COMPONENT(ZSpawner)
 public:
  SAVIA_FIELD(std::vector<Handle<Transform>>, superficiesSpawn);

  void onDestroy() override;

 private:
  void SpawnZombie() override;
  glm::vec3 ObtenerPosicionSobreSuperficie(Transform& superficie);
};

}  // namespace savia
