#pragma once
#include <glm/glm.hpp>

#include <string_view>

#include "platform/engine.h"
#include "platform/render/camera.h"
#include "platform/ui/ui.h"

namespace savia {

// Third-person camera rig of a hero, on the hero's main camera object (a
// child of the body). A drag on the right half of the screen turns the body
// (yaw) and tilts this object (pitch); it zooms, swaps to a secondary camera,
// rides a pivot that rises or sinks with the tilt, keeps in front of walls and
// turns the crosshair red over a target.
//
// Keyboard-and-mouse players look by moving the mouse while the cursor is
// locked (a click on the scene, without dragging, locks it; menus and the
// pause free it), so looking, firing (the fire stick's mouse button) and
// clicking a button are three separate inputs. With a free cursor a
// left-button drag on the right half emulates the touch drag, unless it
// began on an on-screen control.
class CameraLookInput : public Component {
  SAVIA_COMPONENT(CameraLookInput)
 public:
  static constexpr std::string_view SensibilidadNormalKey = "SensNormal";
  static constexpr std::string_view SensibilidadZoomKey = "SensZoom";
  static constexpr int DefSensNormal = 400;
  static constexpr int DefSensZoom = 300;
  static constexpr float SensFactor = 0.01f;
  static constexpr float FOV_NORMAL_BASE = 60;
  // A stored normal sensitivity that is not above 0 would freeze the look.
  static constexpr float kSensNormalMinima = 4;
  static constexpr float kPitchMaximo = 85;
  static constexpr float kTiempoSuavizadoFOV = 0.08f;
  static constexpr float kFactorSecundaria = 1.5f;
  static constexpr float kEscalaGiro = 0.25f;
  static constexpr float kEscalaRaton = 10;
  // Mouse look with a locked cursor: a quarter of the drag's scale, so at
  // the default sensitivity a pixel turns the body 0.2 degrees (a drag turns
  // it 0.8, fit for a thumb, too quick for a mouse).
  static constexpr float kEscalaRatonBloqueado = 2.5f;
  // A press and release this close (pixels) is a click, not a drag.
  static constexpr float kToleranciaClic = 4;
  static constexpr float kPitchPivoteCompleto = 45;
  static constexpr float kPitchPivoteNeutro = 0.5f;
  static constexpr float kAcercamientoMinimo = 0.1f;

  SAVIA_STATE(float, actualNormalSensitivity) = DefSensNormal * SensFactor;
  SAVIA_STATE(float, actualZoomSensitivity) = DefSensZoom * SensFactor;
  SAVIA_FIELD(float, velocidadX) = 0.8f;
  SAVIA_FIELD(float, velocidadY) = 0.8f;
  SAVIA_FIELD(Handle<Camera>, camaraSecundaria);
  SAVIA_STATE(Handle<Camera>, camSecundariaComponent);
  SAVIA_STATE(Handle<Camera>, camPrincipalComponent);
  SAVIA_STATE(Handle<Camera>, camActiva);
  SAVIA_STATE(bool, usandoCamaraPrincipal) = true;
  SAVIA_FIELD(Handle<Transform>, playerBody);
  SAVIA_FIELD(Handle<Transform>, cabezaJugador);
  SAVIA_FIELD(Handle<Transform>, pivotAlto);
  SAVIA_FIELD(Handle<Transform>, pivotBajo);
  SAVIA_FIELD(Handle<Transform>, pivotNormal);
  SAVIA_FIELD(float, pivotSmoothTime) = 0.05f;
  SAVIA_FIELD(LayerMask, colisionLayers);
  SAVIA_FIELD(float, margen) = 0.2f;
  SAVIA_FIELD(float, suavizado) = 20;
  SAVIA_FIELD(float, fovNormalSecundaria) = 60;
  SAVIA_FIELD(float, zoomFOV) = 30;
  SAVIA_FIELD(Handle<UiImage>, punteroNormal);
  SAVIA_FIELD(Handle<UiImage>, punteroZoom);
  SAVIA_FIELD(LayerMask, targetLayers);
  SAVIA_STATE(float, xRotation) = 0;
  SAVIA_STATE(bool, isZooming) = false;
  SAVIA_STATE(float, fovNormalActual) = FOV_NORMAL_BASE;
  SAVIA_STATE(float, fovVelocidad) = 0;
  SAVIA_STATE(glm::vec3, velocidadPivot){0};
  SAVIA_STATE(glm::vec3, posicionPivotActual){0};
  SAVIA_STATE(int, rightFingerId) = -1;
  SAVIA_STATE(glm::vec2, lastTouchPos){0};
  // The left button went down on an on-screen control: that drag is not a look.
  SAVIA_STATE(bool, ratonSobreControl) = false;
  SAVIA_STATE(bool, posibleClic) = false;
  SAVIA_STATE(glm::vec2, inicioClic){0};

  static void reflect(Reflect<CameraLookInput>& r) {
    r.message<&CameraLookInput::ToggleZoom>("ToggleZoom")
        .message<&CameraLookInput::BotonCambiarCamara>("BotonCambiarCamara")
        .message<&CameraLookInput::ToggleCamera>("ToggleCamera")
        .message<&CameraLookInput::CargarSensibilidadDesdePrefs>("CargarSensibilidadDesdePrefs");
  }

  // Also called by the settings applier on every look camera, active or not.
  void CargarSensibilidadDesdePrefs();
  void ToggleZoom();
  void BotonCambiarCamara();
  void ToggleCamera();
  void ActualizarEstadoCamaras();

  void awake() override;
  void start() override;
  void update() override;
  void lateUpdate() override;

 private:
  void ManejarInputDerecho();
  // Desktop: a left click on the scene (not on the UI, not a drag) locks the cursor.
  void CapturarRaton();
  // The player looks through this rig: one of its cameras is on (the
  // character switching turns off those of the heroes under a bot).
  bool enUso() const;
  void AplicarRotacion(float h, float v);
  void ManejarFOV();
  void ManejarPunteros();
  void HandleRaycast();
  glm::vec3 pivoteDeseado() const;
};

}  // namespace savia
