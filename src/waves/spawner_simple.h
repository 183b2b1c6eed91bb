#pragma once
// What the two simple spawners (ZSpawner, ZombieSpawner) share: the release
// cadence with its caps, the release of one copy, and the point on a surface.
#include <glm/glm.hpp>

#include <vector>

#include "platform/engine.h"
#include "platform/physics/physics.h"

namespace savia {

// Drops, from the last entry to the first, every tracked copy that no longer
// exists or is not active in the hierarchy (dropped entries are not destroyed).
void olvidarCopiasInactivas(std::vector<Handle<GameObject>>& activos);

// One frame of a simple spawner `s` (any component with the fields
// zombiesGenerados, maxZombiesTotales, zombiesActivos, maxZombiesSimultaneos,
// proximoSpawn, tiempoMinSpawn, tiempoMaxSpawn): nothing for good once the
// total is reached; otherwise the tracked list is cleaned, and with a free
// slot and the time due `soltar()` runs and the next time is drawn in
// [tiempoMinSpawn, tiempoMaxSpawn], even when the release failed.
template <class Spawner, class Soltar>
void pasoDeSpawner(Spawner& s, Soltar&& soltar) {
  if (s.zombiesGenerados >= s.maxZombiesTotales) return;
  olvidarCopiasInactivas(s.zombiesActivos);
  if (static_cast<int>(s.zombiesActivos.size()) >= s.maxZombiesSimultaneos) return;
  World& world = s.world();
  const double ahora = world.time().time;
  if (ahora < s.proximoSpawn) return;
  soltar();
  s.proximoSpawn = static_cast<float>(ahora + world.random().range(s.tiempoMinSpawn, s.tiempoMaxSpawn));
}

// Makes an active copy of `plantilla` at `punto` with no rotation, tracks it
// in `activos` and counts it in `generados`. Null when no copy could be made.
GameObject* soltarCopia(World& world, const Template& plantilla, const glm::vec3& punto,
                        std::vector<Handle<GameObject>>& activos, int& generados);

// A random point on top of a collider: a random spot of its world bounds
// seen from above, dropped onto whatever a ray cast straight down from 10
// units over the bounds hits first within 50 units (default ray-cast
// layers), or the bottom of the bounds when the ray finds nothing.
glm::vec3 puntoSobreCollider(World& world, const Collider& collider);

}  // namespace savia
