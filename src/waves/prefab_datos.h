#pragma once
#include <vector>

#include "platform/engine.h"

namespace savia {

// One zombie template of a wave variant: how many clones it releases per
// wave, how many of them may be alive at once, and how far apart.
struct PrefabDatos {
  Template prefab;
  int maxZombies = 10;
  int maxSimultaneos = 3;
  float tMin = 1;
  float tMax = 3;
  // State of the running wave.
  int generados = 0;
  float proximoSpawn = 0;                  // game time
  std::vector<Handle<GameObject>> activos;  // tracked clones

  static void reflect(Reflect<PrefabDatos>& r) {
    r.field("prefab", &PrefabDatos::prefab)
        .field("maxZombies", &PrefabDatos::maxZombies)
        .field("maxSimultaneos", &PrefabDatos::maxSimultaneos)
        .field("tMin", &PrefabDatos::tMin)
        .field("tMax", &PrefabDatos::tMax)
        .field("generados", &PrefabDatos::generados)
        .field("proximoSpawn", &PrefabDatos::proximoSpawn)
        .field("activos", &PrefabDatos::activos);
  }
};

}  // namespace savia
