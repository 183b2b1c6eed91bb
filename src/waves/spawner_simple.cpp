#include "waves/spawner_simple.h"

namespace savia {

void olvidarCopiasInactivas(std::vector<Handle<GameObject>>& activos) {
  for (std::size_t i = activos.size(); i-- > 0;) {
    GameObject* z = activos[i].get();
    if (!z || !z->activeInHierarchy()) activos.erase(activos.begin() + static_cast<long>(i));
  }
}

GameObject* soltarCopia(World& world, const Template& plantilla, const glm::vec3& punto,
                        std::vector<Handle<GameObject>>& activos, int& generados) {
  GameObject* copia = world.instantiate(plantilla, punto, glm::quat(1, 0, 0, 0));
  if (!copia) return nullptr;
  copia->setActive(true);
  activos.push_back(copia->handle());
  ++generados;
  return copia;
}

glm::vec3 puntoSobreCollider(World& world, const Collider& collider) {
  const Bounds b = collider.bounds();
  const float x = world.random().range(b.center.x - b.extents.x, b.center.x + b.extents.x);
  const float z = world.random().range(b.center.z - b.extents.z, b.center.z + b.extents.z);
  const glm::vec3 origen{x, b.center.y + b.extents.y + 10, z};
  RaycastHit hit;
  if (world.service<PhysicsService>().raycast(origen, {0, -1, 0}, hit, 50, world.layers().defaultRaycastMask())) return hit.point;
  return {x, b.center.y - b.extents.y, z};
}

}  // namespace savia
