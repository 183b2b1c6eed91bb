#pragma once
#include <glm/glm.hpp>

#include <vector>

#include "platform/engine.h"
#include "waves/prefab_datos.h"

namespace savia {

// The spawn points found on one surface of a variant.
struct PuntosDeSuperficie {
  SAVIA_RECORD(PuntosDeSuperficie)
  SAVIA_STATE(Handle<Transform>, superficie);
  SAVIA_STATE(std::vector<glm::vec3>, puntos);
};

// One variant of a wave: where its zombies come from and which ones.
struct DatosOleada {
  SAVIA_RECORD(DatosOleada)
  SAVIA_FIELD(std::vector<Handle<Transform>>, superficies);  // spawn surfaces, used in list order
  SAVIA_FIELD(std::vector<PrefabDatos>, prefabsDatos);
  SAVIA_FIELD(Template, objetoExtra);                         // lives while the wave runs
  SAVIA_STATE(Handle<GameObject>, instanciaObjetoExtra);      // state: its live copy
  // The spawn points found on each surface (at most 9 each), computed once
  // per scene.
  SAVIA_STATE(std::vector<PuntosDeSuperficie>, puntosOptim);

  // The point list of a surface; null when it has none yet.
  std::vector<glm::vec3>* puntosDe(const Transform& superficie) {
    for (auto& p : puntosOptim)
      if (p.superficie.get() == &superficie) return &p.puntos;
    return nullptr;
  }
  const std::vector<glm::vec3>* puntosDe(const Transform& superficie) const {
    return const_cast<DatosOleada*>(this)->puntosDe(superficie);
  }
  std::vector<glm::vec3>& crearPuntosDe(Transform& superficie) {
    if (auto* puntos = puntosDe(superficie)) return *puntos;
    puntosOptim.push_back(PuntosDeSuperficie{superficie.handle(), {}});
    return puntosOptim.back().puntos;
  }
};

}  // namespace savia
