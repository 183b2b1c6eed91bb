#pragma once
#include <glm/glm.hpp>

#include <utility>
#include <vector>

#include "platform/engine.h"
#include "waves/prefab_datos.h"

namespace savia {

// One variant of a wave: where its zombies come from and which ones.
struct DatosOleada {
  SAVIA_RECORD(DatosOleada)
  SAVIA_FIELD(std::vector<Handle<Transform>>, superficies);  // spawn surfaces, used in list order
  SAVIA_FIELD(std::vector<PrefabDatos>, prefabsDatos);
  SAVIA_FIELD(Template, objetoExtra);                         // lives while the wave runs
  SAVIA_STATE(Handle<GameObject>, instanciaObjetoExtra);      // state: its live copy
  // State: the spawn points found on each surface (at most 9 each), computed
  // once per scene. Not level data, so not a declared field.
  std::vector<std::pair<Handle<Transform>, std::vector<glm::vec3>>> puntosOptim;

  // The point list of a surface; null when it has none yet.
  std::vector<glm::vec3>* puntosDe(const Transform& superficie) {
    for (auto& [t, puntos] : puntosOptim)
      if (t.get() == &superficie) return &puntos;
    return nullptr;
  }
  const std::vector<glm::vec3>* puntosDe(const Transform& superficie) const {
    return const_cast<DatosOleada*>(this)->puntosDe(superficie);
  }
  std::vector<glm::vec3>& crearPuntosDe(Transform& superficie) {
    if (auto* puntos = puntosDe(superficie)) return *puntos;
    puntosOptim.emplace_back(superficie.handle(), std::vector<glm::vec3>{});
    return puntosOptim.back().second;
  }
};

}  // namespace savia
