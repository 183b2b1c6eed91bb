#pragma once
#include <span>
#include <vector>

#include "platform/engine.h"

namespace savia {

class Collider;

// One entry of a zombie's target list: colliders on these layers are
// candidates, and a larger `prioridad` is preferred over any distance.
struct LayerConPrioridad {
  SAVIA_RECORD(LayerConPrioridad)
  SAVIA_FIELD(LayerMask, capa);
  SAVIA_FIELD(int, prioridad) = 0;
};

// What a target search needs to know. Shared by every zombie that picks its
// prey by layer priority, so they all break ties the same way.
struct BusquedaPorPrioridad {
  const std::vector<LayerConPrioridad>* lista1 = nullptr;
  const std::vector<LayerConPrioridad>* lista2 = nullptr;
  Transform* player = nullptr;  // a designated candidate outside the lists
  int prioridadPlayer = 0;
  float radio = 0;
};

// The best candidate around `buscador`: the highest priority wins, then the
// smallest squared distance; on a full tie the one found first stays (first
// list before the second, then query order), and `player` loses ties against
// layer candidates. Colliders on the searcher's own object never count; the
// result is a collider's own transform, which may be a child of the real
// target. `buffer` receives the overlap results (no allocation per query).
Transform* buscarObjetivoPorPrioridad(Transform& buscador, const BusquedaPorPrioridad& busqueda,
                                      std::span<Collider*> buffer);

// The search of a zombie brain around its own transform, from the fields the
// walking brains declare alike (capasYPrioridades1/2, player, prioridadPlayer,
// radioBusqueda).
template <class Cerebro>
Transform* buscarObjetivoDeCerebro(Cerebro& cerebro, std::span<Collider*> buffer) {
  BusquedaPorPrioridad busqueda;
  busqueda.lista1 = &cerebro.capasYPrioridades1;
  busqueda.lista2 = &cerebro.capasYPrioridades2;
  busqueda.player = cerebro.player.get();
  busqueda.prioridadPlayer = cerebro.prioridadPlayer;
  busqueda.radio = cerebro.radioBusqueda;
  return buscarObjetivoPorPrioridad(cerebro.transform(), busqueda, buffer);
}

}  // namespace savia
