#pragma once
#include <glm/glm.hpp>

#include "platform/engine.h"

namespace savia {

// A free camera that the mouse orbits around a target, pulled in front of
// walls between the target and the camera. It sits on the side of the target
// its rotation's forward axis points to and looks back at the target, so a
// level places it with its forward axis pointing away from the target.
//
// The mouse turns it only while the camera on its object is on (one of
// several heroes' far cameras, the others keep their view for a switch);
// it follows its target all the time. Trigger volumes never pull it in.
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
  // The nearest a wall pulls the camera to its target. A target inside a
  // hero's body wants more than the hero's radius, or the camera ends up in it.
  SAVIA_FIELD(float, distanciaMinima) = kAcercamientoMinimo;
  // How far above the target the camera looks: the framing of the target.
  SAVIA_FIELD(float, alturaMirada) = kAlturaMirada;
  SAVIA_STATE(float, rotX) = 0;
  SAVIA_STATE(float, rotY) = 0;
  SAVIA_STATE(glm::vec3, posicionOriginal){0};
  SAVIA_STATE(float, distanciaOriginal) = 0;
  SAVIA_STATE(glm::vec3, velocidad){0};

  void start() override;
  void lateUpdate() override;

  // Where the camera is heading this frame: along the orbit direction at the
  // start distance, or in front of the first wall (never nearer than
  // `distanciaMinima`).
  glm::vec3 puntoDeseado(const glm::vec3& direccion) const;

 private:
  // The player looks through this camera (or it has no camera of its own).
  bool enUso() const;
};

}  // namespace savia
