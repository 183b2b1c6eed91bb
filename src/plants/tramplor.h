#pragma once
#include <glm/glm.hpp>

#include <string>

#include "platform/animation/animator.h"
#include "platform/core/routine_slot.h"
#include "platform/engine.h"

namespace savia {

// The crusher plant: when a zombie comes near it jumps above the spot where
// the zombie stood, hangs there, drops onto the spot, hurts every zombie
// around it and removes itself. One plant, one blow.
class Tramplor : public Component {
  SAVIA_COMPONENT(Tramplor)
 public:
  static constexpr float kAlturaCabeza = 2;     // the hang point above the spot
  static constexpr float kLlegada = 0.05f;      // close enough to a point to stop moving

  SAVIA_FIELD(float, rangoDeteccion) = 5;
  SAVIA_FIELD(LayerMask, layerZombies);
  SAVIA_FIELD(int, danio) = 50;
  SAVIA_FIELD(float, radioDaño) = 3;
  SAVIA_FIELD(float, tiempoCabeza) = 1;
  SAVIA_FIELD(float, velocidadSubida) = 5;
  SAVIA_FIELD(float, velocidadBajada) = 10;
  SAVIA_FIELD(Handle<Animator>, animator);
  SAVIA_FIELD(std::string, animIdle) = "Idle";
  SAVIA_FIELD(std::string, animAplastar) = "Aplastar";

  bool saltando() const { return enAccion; }

  void update() override;

 private:
  Routine SaltarYGolpear(Handle<Transform> objetivo);
  // Moves straight towards `destino`, one step per frame, until within kLlegada.
  Routine MoverHasta(glm::vec3 destino, float velocidad);
  void Golpear();

  SAVIA_TRANSIENT(bool, enAccion) = false;  // owned by salto_
  RoutineSlot salto_{this, {&enAccion}};
};

}  // namespace savia
