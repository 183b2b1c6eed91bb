/*
 * Runs one overlap query per list entry and carries a single best candidate through both lists,
 * then lets the designated player challenge it. The caller's buffer is scratch space, overwritten
 * by each query. The result is null when no candidate qualifies.
 */
#include "zombies/layer_con_prioridad.h"

#include <glm/gtx/norm.hpp>

#include <climits>
#include <limits>

#include "platform/physics/physics.h"

namespace savia {

Transform* buscarObjetivoPorPrioridad(Transform& buscador, const BusquedaPorPrioridad& busqueda,
                                      std::span<Collider*> buffer) {
  World& world = buscador.gameObject().world();
  PhysicsService& fisica = world.service<PhysicsService>();
  const glm::vec3 origen = buscador.position();

  int mejorPrioridad = INT_MIN;
  float mejorDistancia2 = std::numeric_limits<float>::infinity();
  Transform* mejor = nullptr;

  auto recorrer = [&](const std::vector<LayerConPrioridad>* lista) {
    if (!lista) return;
    for (const LayerConPrioridad& entrada : *lista) {
      // A collider covered by two entries is judged once for each, so its higher priority counts.
      const int n = fisica.overlapSphere(origen, busqueda.radio, buffer, entrada.capa);
      for (int i = 0; i < n; ++i) {
        Collider* c = buffer[static_cast<std::size_t>(i)];
        if (!c) continue;
        Transform* t = &c->transform();
        if (t == &buscador) continue;
        const float d2 = glm::distance2(origen, t->position());
        // Priority 2 at squared distance 100 beats priority 1 at 4; between equals, 4 beats 100.
        if (entrada.prioridad > mejorPrioridad || (entrada.prioridad == mejorPrioridad && d2 < mejorDistancia2)) {
          mejorPrioridad = entrada.prioridad;
          mejorDistancia2 = d2;
          mejor = t;
        }
      }
    }
  };
  recorrer(busqueda.lista1);
  recorrer(busqueda.lista2);

  if (Transform* p = busqueda.player) {
    const float d2 = glm::distance2(origen, p->position());
    // The radius is tested against the player's position, not its colliders.
    if (d2 <= busqueda.radio * busqueda.radio &&
        (busqueda.prioridadPlayer > mejorPrioridad ||
         (busqueda.prioridadPlayer == mejorPrioridad && d2 < mejorDistancia2)))
      mejor = p;
  }
  return mejor;
}

}  // namespace savia
