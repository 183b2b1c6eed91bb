#pragma once
#include <vector>

#include "platform/engine.h"

namespace savia {

// One zombie template of a wave variant: how many clones it releases per
// wave, how many of them may be alive at once, and how far apart.
struct PrefabDatos {
  SAVIA_RECORD(PrefabDatos)
  SAVIA_FIELD(Template, prefab);
  SAVIA_FIELD(int, maxZombies) = 10;
  SAVIA_FIELD(int, maxSimultaneos) = 3;
  SAVIA_FIELD(float, tMin) = 1;
  SAVIA_FIELD(float, tMax) = 3;
  // State of the running wave.
  SAVIA_STATE(int, generados) = 0;
  SAVIA_STATE(float, proximoSpawn) = 0;                  // game time
  SAVIA_STATE(std::vector<Handle<GameObject>>, activos);  // tracked clones
};

}  // namespace savia
