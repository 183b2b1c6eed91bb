/*
 * Turns touch or mouse movement into a hero's look: pitch goes to the cameras and yaw to the body.
 * Each update settles the cursor state, applies the look, then eases the field of view and
 * refreshes the pointers. lateUpdate afterwards places the main camera at a pivot that depends on
 * the pitch, in front of obstacles. isZooming and usandoCamaraPrincipal are shared by these steps
 * and choose the sensitivity, field of view and pointer.
 */
#include "player/camera_look_input.h"

#include <algorithm>
#include <cmath>

#include "combat/normalizar.h"
#include "player/angulo_centrado.h"
#include "platform/math/smooth_damp.h"
#include "platform/physics/physics.h"

namespace savia {

SAVIA_REGISTER(CameraLookInput)

namespace {

const Color kRojo{1, 0, 0, 1};
const Color kBlanco{1, 1, 1, 1};

// A pointer image that is not assigned is skipped.
void activarObjeto(UiImage* imagen, bool activo) {
  if (imagen) imagen->gameObject().setActive(activo);
}

}  // namespace

void CameraLookInput::awake() {
  camPrincipalComponent = handleOf(gameObject().getComponent<Camera>());
  camActiva = camPrincipalComponent;
  if (!camPrincipalComponent)
    world().log().error("CameraLookInput en \"{0}\": el objeto no tiene cámara; no hay zoom ni punto de mira",
                        gameObject().path());
  if (camaraSecundaria) camSecundariaComponent = camaraSecundaria;
  CargarSensibilidadDesdePrefs();
}

void CameraLookInput::CargarSensibilidadDesdePrefs() {
  Prefs& prefs = world().service<PrefsService>();
  actualNormalSensitivity = static_cast<float>(prefs.getInt(SensibilidadNormalKey, DefSensNormal)) * SensFactor;
  actualZoomSensitivity = static_cast<float>(prefs.getInt(SensibilidadZoomKey, DefSensZoom)) * SensFactor;
  // A stored value of zero or less would freeze or invert the look, so the minimum replaces it.
  if (!(actualNormalSensitivity > 0)) actualNormalSensitivity = kSensNormalMinima;
}

void CameraLookInput::start() {
  world().service<UiService>().setCursor(CursorLockMode::None, true);
  fovNormalActual = FOV_NORMAL_BASE;
  // Starting the smoothed pivot at the real one keeps the camera from sweeping in from elsewhere
  // on the first frames.
  if (Transform* normal = pivotNormal.get()) posicionPivotActual = normal->position();
  // An upward tilt reads back as 350 and becomes -10 here, so the pitch clamp starts from the true
  // small angle.
  xRotation = anguloCentrado(transform().localEulerAngles().x);
  if (!playerBody)
    world().log().error("CameraLookInput en \"{0}\": falta playerBody; la cámara no se moverá", gameObject().path());
  ActualizarEstadoCamaras();
}

void CameraLookInput::ToggleZoom() { isZooming = !isZooming; }

void CameraLookInput::BotonCambiarCamara() { ToggleCamera(); }

void CameraLookInput::ToggleCamera() {
  usandoCamaraPrincipal = !usandoCamaraPrincipal;
  ActualizarEstadoCamaras();
}

void CameraLookInput::ActualizarEstadoCamaras() {
  // Without a secondary camera there is nothing to swap to: switching would
  // only switch the one view off and leave nothing to aim through.
  if (!camSecundariaComponent) usandoCamaraPrincipal = true;
  // The two cameras are switched in opposite directions, so one view is on at a time. camActiva
  // and the resting field of view must follow, since ManejarFOV works on both.
  if (Camera* principal = camPrincipalComponent.get()) principal->setEnabled(usandoCamaraPrincipal);
  if (Camera* secundaria = camSecundariaComponent.get()) secundaria->setEnabled(!usandoCamaraPrincipal);
  camActiva = usandoCamaraPrincipal ? camPrincipalComponent : camSecundariaComponent;
  fovNormalActual = usandoCamaraPrincipal ? FOV_NORMAL_BASE : fovNormalSecundaria;
}

void CameraLookInput::update() {
  if (!playerBody) return;
  // Goes before the look input, which reads the ratonSobreControl and cursor lock this step may
  // change.
  CapturarRaton();
  ManejarInputDerecho();
  ManejarFOV();
  ManejarPunteros();
  if (usandoCamaraPrincipal) HandleRaycast();
}

// Touches take priority over the mouse, and a locked cursor over dragging. One finger owns the
// look from its start to its end; the others are ignored.
void CameraLookInput::ManejarInputDerecho() {
  Input& input = world().service<Input>();
  const auto& toques = input.touches();
  // The owning finger may have lifted while this rig was not running (hero
  // hidden, component off): its end was never seen here. A finger id that is
  // gone, or that has just begun again, no longer owns the drag.
  if (rightFingerId != -1) {
    auto it = std::find_if(toques.begin(), toques.end(), [&](const Touch& t) { return t.fingerId == rightFingerId; });
    if (it == toques.end() || it->phase == TouchPhase::Began) rightFingerId = -1;
  }

  glm::vec2 delta(0);
  if (!toques.empty()) {
    const float mitad = static_cast<float>(input.screenWidth() / 2);
    for (const Touch& t : toques) {
      // Only a touch that begins on the right half can take the drag. On a screen 1280 wide a
      // start at x 700 does and one at 300 does not, but the owner may later cross the middle.
      if (rightFingerId == -1 && t.phase == TouchPhase::Began && t.position.x > mitad) {
        rightFingerId = t.fingerId;
        // Starting from the touch's own position keeps the first movement from jumping.
        lastTouchPos = t.position;
      }
      if (t.fingerId != rightFingerId) continue;
      if (t.phase == TouchPhase::Moved || t.phase == TouchPhase::Stationary) {
        delta = t.position - lastTouchPos;
        lastTouchPos = t.position;
      } else if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
        rightFingerId = -1;
      }
    }
  } else if (world().service<UiService>().cursor().lockState == CursorLockMode::Locked) {
    delta = {input.getAxisRaw("Mouse X") * kEscalaRatonBloqueado, input.getAxisRaw("Mouse Y") * kEscalaRatonBloqueado};
  } else if (input.getMouseButton(0) && !ratonSobreControl &&
             input.mousePosition().x > static_cast<float>(input.screenWidth() / 2)) {
    delta = {input.getAxisRaw("Mouse X") * kEscalaRaton, input.getAxisRaw("Mouse Y") * kEscalaRaton};
  }
  // A hero under a bot keeps its own heading: the player's look is not for it.
  if (glm::dot(delta, delta) > 0 && enUso()) AplicarRotacion(delta.x, delta.y);
}

// False when neither camera exists or is on; such a rig neither turns nor captures the cursor.
bool CameraLookInput::enUso() const {
  const Camera* principal = camPrincipalComponent.get();
  const Camera* secundaria = camSecundariaComponent.get();
  return (principal && principal->isActiveAndEnabled()) || (secundaria && secundaria->isActiveAndEnabled());
}

// Locks the cursor after a click: a press off the controls, released without straying beyond
// kToleranciaClic. Touches or an already locked cursor cancel a click in progress.
void CameraLookInput::CapturarRaton() {
  Input& input = world().service<Input>();
  UiService& ui = world().service<UiService>();
  if (input.touchCount() > 0 || ui.cursor().lockState == CursorLockMode::Locked) {
    posibleClic = false;
    return;
  }
  if (input.getMouseButtonDown(0)) {
    // Kept until the next press, so a drag begun on a control does not turn the view after leaving
    // it.
    ratonSobreControl = ui.controlAt(input.mousePosition()) != nullptr;
    posibleClic = !ratonSobreControl;
    inicioClic = input.mousePosition();
  }
  // Straying once ends the click, even if the mouse comes back before the release.
  if (posibleClic && glm::distance(input.mousePosition(), inicioClic) > kToleranciaClic) posibleClic = false;
  if (!input.getMouseButtonUp(0) || !posibleClic) return;
  posibleClic = false;
  if (enUso()) ui.setCursor(CursorLockMode::Locked, false);
}

void CameraLookInput::AplicarRotacion(float h, float v) {
  float s = isZooming ? actualZoomSensitivity : actualNormalSensitivity;
  if (!usandoCamaraPrincipal) s *= kFactorSecundaria;

  // The pitch is accumulated and clamped here instead of being read back from the transform, whose
  // angles return in 0..360.
  xRotation = std::clamp(xRotation + velocidadY * s * v * -kEscalaGiro, -kPitchMaximo, kPitchMaximo);
  const glm::quat pitch = quatFromEuler({xRotation, 0, 0});
  transform().setLocalRotation(pitch);
  // Both cameras get the same pitch, so switching views keeps the tilt.
  if (Camera* secundaria = camSecundariaComponent.get()) secundaria->transform().setLocalRotation(pitch);

  // Yaw turns the whole body, without a limit.
  if (Transform* cuerpo = playerBody.get()) cuerpo->rotate({0, h * s * velocidadX * kEscalaGiro, 0});
}

void CameraLookInput::ManejarFOV() {
  Camera* camara = camActiva.get();
  if (!camara) return;
  // Zoom overrides the resting value of whichever camera is active. fovVelocidad carries the
  // easing speed from frame to frame.
  const float objetivo = isZooming ? zoomFOV : fovNormalActual;
  camara->fieldOfView =
      smoothDamp(camara->fieldOfView, objetivo, fovVelocidad, kTiempoSuavizadoFOV, world().time().deltaTime);
}

void CameraLookInput::ManejarPunteros() {
  const bool vistaZoom = isZooming && usandoCamaraPrincipal;
  activarObjeto(punteroNormal.get(), !vistaZoom);
  activarObjeto(punteroZoom.get(), vistaZoom);
}

void CameraLookInput::HandleRaycast() {
  Camera* camara = camActiva.get();
  if (!camara) return;
  RaycastHit golpe;
  // Viewport coordinates run from 0 to 1, so this ray leaves through the centre of the picture.
  const Ray rayo = camara->viewportPointToRay({0.5f, 0.5f, 0});
  UiImage* normal = punteroNormal.get();
  UiImage* zoom = punteroZoom.get();
  if (world().service<PhysicsService>().raycast(rayo, golpe, PhysicsService::kInfinity, targetLayers)) {
    UiImage* enUso = (isZooming && zoom) ? zoom : normal;
    if (enUso) enUso->color = kRojo;
  } else {
    // Both pointers are reset, so the one not in use does not keep an old red until the next zoom.
    if (normal) normal->color = kBlanco;
    if (zoom) zoom->color = kBlanco;
  }
}

// Needs a live pivotNormal, which lateUpdate checks. Small pitches stay on the normal pivot;
// beyond them a negative pitch blends towards pivotBajo and a positive one towards pivotAlto. At
// half of kPitchPivoteCompleto the point lies halfway, and past the full value the clamp holds it
// at the end pivot. A missing end pivot leaves the normal one.
glm::vec3 CameraLookInput::pivoteDeseado() const {
  const glm::vec3 normal = pivotNormal->position();
  if (std::abs(xRotation) < kPitchPivoteNeutro) return normal;
  if (xRotation < 0) {
    const Transform* bajo = pivotBajo.get();
    if (!bajo) return normal;
    return glm::mix(normal, bajo->position(), std::clamp(xRotation / -kPitchPivoteCompleto, 0.f, 1.f));
  }
  const Transform* alto = pivotAlto.get();
  if (!alto) return normal;
  return glm::mix(normal, alto->position(), std::clamp(xRotation / kPitchPivoteCompleto, 0.f, 1.f));
}

void CameraLookInput::lateUpdate() {
  Transform* cuerpo = playerBody.get();
  if (!cuerpo || !pivotNormal) return;
  const float dt = world().time().deltaTime;

  // Smoothed before the view check, so the pivot stays up to date while the secondary camera is in
  // use.
  posicionPivotActual = smoothDamp(posicionPivotActual, pivoteDeseado(), velocidadPivot, pivotSmoothTime, dt);

  if (!usandoCamaraPrincipal) {
    transform().setPosition(pivotNormal->position());
    return;
  }

  const glm::vec3 origen = cabezaJugador ? cabezaJugador->position() : cuerpo->position();
  const glm::vec3 haciaPivote = posicionPivotActual - origen;
  const float distancia = glm::length(haciaPivote);
  const glm::vec3 direccion = normalizarOCero(haciaPivote);
  glm::vec3 deseado = posicionPivotActual;

  RaycastHit golpe;
  // The ray goes from the head, or the body without one, only as far as the pivot, so obstacles
  // beyond it do not matter. With a margen of 0.2, a hit at 3 places the camera at 2.8.
  if (world().service<PhysicsService>().raycast(origen, direccion, golpe, distancia, colisionLayers))
    deseado = origen + direccion * std::max(golpe.distance - margen, kAcercamientoMinimo);

  // Moves a fraction of the remaining way: with suavizado 10 and a frame of 0.016 seconds, 0.16 of
  // it. The clamp makes a long frame land on the point instead of overshooting.
  transform().setPosition(glm::mix(transform().position(), deseado, std::clamp(dt * suavizado, 0.f, 1.f)));
}

}  // namespace savia
