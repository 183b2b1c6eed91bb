#pragma once
#include <glm/glm.hpp>

#include "heroes/vornak_shoot.h"
#include "platform/engine.h"
#include "platform/render/camera.h"
#include "platform/ui/ui.h"
#include "player/player_movement.h"

namespace savia {

// Keyboard-and-mouse camera of a hero, on a camera under the hero's body: the
// mouse turns the body (yaw) and tilts this object (pitch), the right button
// zooms unless the hero runs (which widens the view), the crosshair turns red
// over a target, every shot of the hero shakes the view briefly, and the
// camera keeps in front of walls between it and the hero's head.
class MouseLook : public Component {
  SAVIA_COMPONENT(MouseLook)
 public:
  static constexpr int kBotonZoom = 1;  // right mouse button
  static constexpr float kAcercamientoMinimo = 0.1f;

  SAVIA_FIELD(float, normalSensitivity) = 100;
  SAVIA_FIELD(float, zoomSensitivity) = 50;
  SAVIA_FIELD(float, zoomFOV) = 30;
  SAVIA_FIELD(float, runFOV) = 70;
  SAVIA_FIELD(float, zoomSmoothTime) = 0.15f;
  SAVIA_FIELD(Handle<Transform>, playerBody);
  SAVIA_FIELD(Handle<Transform>, cabezaJugador);
  // Player heroes only: a bot-driven shooter writes its next shot's time,
  // not the last one's.
  SAVIA_FIELD(Handle<Transform>, jugadorConDisparo);
  SAVIA_FIELD(Handle<UiImage>, punteroNormal);
  SAVIA_FIELD(Handle<UiImage>, punteroZoom);
  SAVIA_FIELD(float, intensidadShake) = 0.1f;
  SAVIA_FIELD(LayerMask, colisionLayers);
  SAVIA_FIELD(float, margen) = 0.3f;
  SAVIA_FIELD(float, suavizado) = 10;
  SAVIA_FIELD(LayerMask, targetLayers);
  SAVIA_FIELD(float, minY) = -90;
  SAVIA_FIELD(float, maxY) = 90;
  SAVIA_FIELD(float, velocidadX) = 1;
  SAVIA_FIELD(float, velocidadY) = 1;
  SAVIA_FIELD(Handle<PlayerMovement>, playerMovement);
  SAVIA_STATE(Handle<Camera>, cam);
  SAVIA_STATE(Handle<VornakShoot>, vornak);
  SAVIA_STATE(float, xRotation) = 0;
  SAVIA_STATE(bool, isZooming) = false;
  SAVIA_STATE(Color, originalColorNormal) = Color::white();
  SAVIA_STATE(Color, originalColorZoom) = Color::white();
  SAVIA_STATE(float, shakeTimer) = 0;
  SAVIA_STATE(float, shakeDuration) = 0.1f;
  SAVIA_STATE(float, ultimoTiempoDisparoLocal) = -1;
  SAVIA_STATE(glm::vec3, velocidad){0};
  SAVIA_STATE(glm::vec3, posicionLocalOriginal){0};
  SAVIA_STATE(float, fovNormal) = 60;
  SAVIA_STATE(float, fovVelocidad) = 0;

  void start() override;
  void update() override;
  void lateUpdate() override;

 private:
  void ManejarZoom();
  void ManejarMirada();
  void ColorearPuntero();
  void AplicarShake();
};

}  // namespace savia
