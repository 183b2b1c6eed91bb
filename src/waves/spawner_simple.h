#pragma once
#include <glm/glm.hpp>

#include <vector>

#include "platform/engine.h"
#include "platform/physics/physics.h"

namespace savia {

// What the two simple spawners (ZSpawner, ZombieSpawner) share: the zombie
// template, the caps and the release cadence, the tracked copies, the release
// of one copy and the point on top of a surface. A spawner says where its
// next copy goes by overriding SpawnZombie().
class SpawnerSimple : public Component {
  SAVIA_COMPONENT_BASE(SpawnerSimple)
 public:
  SAVIA_FIELD(Template, zombiePrefabDesactivado);
  SAVIA_FIELD(int, maxZombiesTotales) = 20;
  SAVIA_FIELD(int, maxZombiesSimultaneos) = 5;
  SAVIA_FIELD(float, tiempoMinSpawn) = 1;
  SAVIA_FIELD(float, tiempoMaxSpawn) = 3;
  SAVIA_STATE(int, zombiesGenerados) = 0;
  SAVIA_STATE(std::vector<Handle<GameObject>>, zombiesActivos);
  SAVIA_STATE(float, proximoSpawn) = 0;

  // Nothing for good once the total is reached; otherwise the tracked list
  // is cleaned, and with a free slot and the time due SpawnZombie() runs and
  // the next time is drawn in [tiempoMinSpawn, tiempoMaxSpawn], even when
  // the release failed.
  void update() final;

 protected:
  // Releases one copy (or logs why it cannot).
  virtual void SpawnZombie() = 0;
  // Makes an active copy of the template at `punto` with no rotation and
  // tracks and counts it. Null when no copy could be made.
  GameObject* soltarCopia(const glm::vec3& punto);
  // A random point on top of a collider: a random spot of its world bounds
  // seen from above, dropped onto whatever a ray cast straight down from 10
  // units over the bounds hits first within 50 units (default ray-cast
  // layers), or the bottom of the bounds when the ray finds nothing.
  glm::vec3 puntoSobreCollider(const Collider& collider);
};

// Drops, from the last entry to the first, every tracked copy that no longer
// exists or is not active in the hierarchy (dropped entries are not destroyed).
void olvidarCopiasInactivas(std::vector<Handle<GameObject>>& activos);

}  // namespace savia
