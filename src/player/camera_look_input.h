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
  static constexpr float kPitchPivoteCompleto = 45;
  static constexpr float kPitchPivoteNeutro = 0.5f;
  static constexpr float kAcercamientoMinimo = 0.1f;

  float actualNormalSensitivity = DefSensNormal * SensFactor;
  float actualZoomSensitivity = DefSensZoom * SensFactor;
  float velocidadX = 0.8f;
  float velocidadY = 0.8f;
  Handle<Camera> camaraSecundaria;
  Handle<Camera> camSecundariaComponent;
  Handle<Camera> camPrincipalComponent;
  Handle<Camera> camActiva;
  bool usandoCamaraPrincipal = true;
  Handle<Transform> playerBody;
  Handle<Transform> cabezaJugador;
  Handle<Transform> pivotAlto;
  Handle<Transform> pivotBajo;
  Handle<Transform> pivotNormal;
  float pivotSmoothTime = 0.05f;
  LayerMask colisionLayers;
  float margen = 0.2f;
  float suavizado = 20;
  float fovNormalSecundaria = 60;
  float zoomFOV = 30;
  Handle<UiImage> punteroNormal;
  Handle<UiImage> punteroZoom;
  LayerMask targetLayers;
  float xRotation = 0;
  bool isZooming = false;
  float fovNormalActual = FOV_NORMAL_BASE;
  float fovVelocidad = 0;
  glm::vec3 velocidadPivot{0};
  glm::vec3 posicionPivotActual{0};
  int rightFingerId = -1;
  glm::vec2 lastTouchPos{0};

  static void reflect(Reflect<CameraLookInput>& r) {
    r.field("actualNormalSensitivity", &CameraLookInput::actualNormalSensitivity)
        .field("actualZoomSensitivity", &CameraLookInput::actualZoomSensitivity)
        .field("velocidadX", &CameraLookInput::velocidadX)
        .field("velocidadY", &CameraLookInput::velocidadY)
        .field("camaraSecundaria", &CameraLookInput::camaraSecundaria)
        .field("camSecundariaComponent", &CameraLookInput::camSecundariaComponent)
        .field("camPrincipalComponent", &CameraLookInput::camPrincipalComponent)
        .field("camActiva", &CameraLookInput::camActiva)
        .field("usandoCamaraPrincipal", &CameraLookInput::usandoCamaraPrincipal)
        .field("playerBody", &CameraLookInput::playerBody)
        .field("cabezaJugador", &CameraLookInput::cabezaJugador)
        .field("pivotAlto", &CameraLookInput::pivotAlto)
        .field("pivotBajo", &CameraLookInput::pivotBajo)
        .field("pivotNormal", &CameraLookInput::pivotNormal)
        .field("pivotSmoothTime", &CameraLookInput::pivotSmoothTime)
        .field("colisionLayers", &CameraLookInput::colisionLayers)
        .field("margen", &CameraLookInput::margen)
        .field("suavizado", &CameraLookInput::suavizado)
        .field("fovNormalSecundaria", &CameraLookInput::fovNormalSecundaria)
        .field("zoomFOV", &CameraLookInput::zoomFOV)
        .field("punteroNormal", &CameraLookInput::punteroNormal)
        .field("punteroZoom", &CameraLookInput::punteroZoom)
        .field("targetLayers", &CameraLookInput::targetLayers)
        .field("xRotation", &CameraLookInput::xRotation)
        .field("isZooming", &CameraLookInput::isZooming)
        .field("fovNormalActual", &CameraLookInput::fovNormalActual)
        .field("fovVelocidad", &CameraLookInput::fovVelocidad)
        .field("velocidadPivot", &CameraLookInput::velocidadPivot)
        .field("posicionPivotActual", &CameraLookInput::posicionPivotActual)
        .field("rightFingerId", &CameraLookInput::rightFingerId)
        .field("lastTouchPos", &CameraLookInput::lastTouchPos)
        .message<&CameraLookInput::ToggleZoom>("ToggleZoom")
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
  void AplicarRotacion(float h, float v);
  void ManejarFOV();
  void ManejarPunteros();
  void HandleRaycast();
  glm::vec3 pivoteDeseado() const;
};

}  // namespace savia
