#pragma once
#include <vector>

#include "platform/engine.h"

namespace savia {

// Caps the frame rate, turns vertical sync off, drops to the lowest quality
// level and switches off heavy objects far from every hero, once per run.
// One instance per run survives scene loads; a later one destroys itself.
class SceneOptimizer : public Component {
  SAVIA_COMPONENT(SceneOptimizer)
 public:
  SAVIA_FIELD(int, limiteFPS) = 60;
  SAVIA_FIELD(bool, desactivarVSync) = true;
  SAVIA_FIELD(bool, optimizarCalidad) = true;
  SAVIA_FIELD(std::vector<Handle<Transform>>, jugadores);
  SAVIA_FIELD(std::vector<Handle<GameObject>>, objetosPesados);
  SAVIA_FIELD(float, distanciaMaxima) = 100;

  // The run's instance, or null.
  static SceneOptimizer* instance(World& world);

  void awake() override;
  void start() override;

 private:
  // Each listed heavy object on exactly when a listed hero is within reach.
  void EvaluarObjetosPesados();
};

}  // namespace savia
