/*
 * Applies the frame rate, vertical sync and quality limits, then switches heavy objects by their
 * distance to the heroes, all in a single pass at start. Only the instance that claimed the run in
 * awake gets that far.
 */
#include "settings/scene_optimizer.h"

#include <glm/glm.hpp>

#include "platform/render/quality_settings.h"
#include "settings/instancia_unica.h"

namespace savia {

SAVIA_REGISTER(SceneOptimizer)

SceneOptimizer* SceneOptimizer::instance(World& world) { return instanciaUnica<SceneOptimizer>(world); }

void SceneOptimizer::awake() { reclamarInstanciaUnica(*this); }

void SceneOptimizer::start() {
  // A duplicate is destroyed at the end of its first frame: it must not act before.
  if (instance(world()) != this) return;
  QualitySettings& calidad = world().service<QualitySettings>();
  calidad.setTargetFrameRate(limiteFPS);
  if (desactivarVSync) calidad.setVSyncCount(0);
  if (optimizarCalidad) calidad.setQualityLevel(0, true);
  EvaluarObjetosPesados();
}

void SceneOptimizer::EvaluarObjetosPesados() {
  // With no heroes listed, the heavy objects keep their state; going on would switch them all off.
  if (jugadores.empty()) return;
  for (const Handle<GameObject>& h : objetosPesados) {
    GameObject* pesado = h.get();
    if (!pesado) continue;
    const glm::vec3 posicion = pesado->transform().position();
    bool cerca = false;
    // The limit is inclusive, and heroes whose handle is empty are skipped.
    for (const Handle<Transform>& j : jugadores)
      if (Transform* jugador = j.get(); jugador && glm::distance(jugador->position(), posicion) <= distanciaMaxima)
        cerca = true;
    pesado->setActive(cerca);
  }
}

}  // namespace savia
