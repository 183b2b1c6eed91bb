#pragma once
#include <glm/glm.hpp>

#include "platform/engine.h"

namespace savia {

// A free camera that the mouse orbits around a target, pulled in front of
// walls between the target and the camera. It sits on the side of the target
// its rotation's forward axis points to and looks back at the target, so a
// level places it with its forward axis pointing away from the target.
class CamCol : public Component {
  SAVIA_COMPONENT(CamCol)
 public:
  static constexpr float kAcercamientoMinimo = 0.1f;
  static constexpr float kAlturaMirada = 1.5f;

  SAVIA_FIELD(Handle<Transform>, objetivo);
  SAVIA_FIELD(float, sensibilidadX) = 200;
  SAVIA_FIELD(float, sensibilidadY) = 150;
  SAVIA_FIELD(float, minY) = -45;
  SAVIA_FIELD(float, maxY) = 75;
  SAVIA_FIELD(LayerMask, colisionLayers);
  SAVIA_FIELD(float, margen) = 0.2f;
  SAVIA_FIELD(float, suavizado) = 10;
  SAVIA_STATE(float, rotX) = 0;
  SAVIA_STATE(float, rotY) = 0;
  SAVIA_STATE(glm::vec3, posicionOriginal){0};
  SAVIA_STATE(float, distanciaOriginal) = 0;
  SAVIA_STATE(glm::vec3, velocidad){0};

  void start() override;
  void lateUpdate() override;

  // Where the camera is heading this frame: along the orbit direction at the
  // start distance, or in front of the first wall (never nearer than 0.1).
  glm::vec3 puntoDeseado(const glm::vec3& direccion) const;
};

}  // namespace savia
