/*
 * Drives a hero's camera in two passes per frame. The update settles the zoom first, because it
 * selects the sensitivity and the crosshair, then turns the view, tests what lies under the screen
 * centre and shakes last, so a new shake does not disturb that frame's aim test. The lateUpdate
 * then places this object behind any wall limit, after the body has turned. Both passes rely on
 * the rest position, colours and field of view that start records.
 */
#include "player/mouse_look.h"

#include <algorithm>

#include "combat/normalizar.h"
#include "platform/math/smooth_damp.h"
#include "platform/physics/physics.h"

namespace savia {

SAVIA_REGISTER(MouseLook)

namespace {

const Color kRojo{1, 0, 0, 1};

void activarObjeto(UiImage* imagen, bool activo) {
  if (imagen) imagen->gameObject().setActive(activo);
}

}  // namespace

void MouseLook::start() {
  world().service<UiService>().setCursor(CursorLockMode::Locked, false);
  Camera* propia = gameObject().getComponent<Camera>();
  // Prefers the camera on this object and falls back to the main one; its current field of view
  // becomes the value to return to after zooming or running.
  cam = handleOf(propia ? propia : Camera::main(world()));
  if (Camera* c = cam.get()) fovNormal = c->fieldOfView;
  if (UiImage* normal = punteroNormal.get()) {
    originalColorNormal = normal->color;
    normal->gameObject().setActive(true);
  }
  if (UiImage* zoom = punteroZoom.get()) {
    originalColorZoom = zoom->color;
    zoom->gameObject().setActive(false);
  }
  if (Transform* tirador = jugadorConDisparo.get()) vornak = handleOf(tirador->gameObject().getComponent<VornakShoot>());
  // This offset is later read in playerBody's space, so it matches the level's placement only if
  // this object hangs directly under that body.
  posicionLocalOriginal = transform().localPosition();
  if (!playerMovement && playerBody)
    playerMovement = handleOf(playerBody->gameObject().getComponent<PlayerMovement>());
}

void MouseLook::update() {
  ManejarZoom();
  ManejarMirada();
  ColorearPuntero();
  AplicarShake();
}

void MouseLook::ManejarZoom() {
  const PlayerMovement* movimiento = playerMovement.get();
  const bool corriendo = movimiento && movimiento->EstáCorriendo();
  // Running cancels the zoom even with the button held; without a PlayerMovement the hero counts
  // as not running.
  isZooming = world().service<Input>().getMouseButton(kBotonZoom) && !corriendo;
  activarObjeto(punteroNormal.get(), !isZooming);
  activarObjeto(punteroZoom.get(), isZooming);

  Camera* camara = cam.get();
  if (!camara) return;
  const float objetivo = isZooming ? zoomFOV : (corriendo ? runFOV : fovNormal);
  camara->fieldOfView =
      smoothDamp(camara->fieldOfView, objetivo, fovVelocidad, zoomSmoothTime, world().time().deltaTime);
}

void MouseLook::ManejarMirada() {
  Input& input = world().service<Input>();
  const float dt = world().time().deltaTime;
  const float s = isZooming ? zoomSensitivity : normalSensitivity;
  // Moving the mouse up lowers the angle. At sensitivity 100, an axis value of 0.5 over 0.02
  // seconds changes it by 1 degree, before the limits apply.
  xRotation = std::clamp(xRotation - s * input.getAxis("Mouse Y") * velocidadY * dt, minY, maxY);
  transform().setLocalRotation(quatFromEuler({xRotation, 0, 0}));
  if (Transform* cuerpo = playerBody.get()) cuerpo->rotate({0, s * input.getAxis("Mouse X") * velocidadX * dt, 0});

  // Several shots in one frame leave one newer time: one shake.
  if (const VornakShoot* tirador = vornak.get(); tirador && tirador->tiempoUltimoDisparo > ultimoTiempoDisparoLocal) {
    ultimoTiempoDisparoLocal = tirador->tiempoUltimoDisparo;
    shakeTimer = shakeDuration;
  }
}

void MouseLook::ColorearPuntero() {
  Camera* camara = cam.get();
  if (!camara) return;
  RaycastHit golpe;
  const bool enBlanco = world().service<PhysicsService>().raycast(camara->viewportPointToRay({0.5f, 0.5f, 0}), golpe,
                                                                  PhysicsService::kInfinity, targetLayers,
                                                                  QueryTriggers::Ignore);
  // Only the visible crosshair is recoloured; the hidden one gets its colour on the frame it
  // appears, since the zoom was settled earlier.
  if (!isZooming) {
    if (UiImage* normal = punteroNormal.get()) normal->color = enBlanco ? kRojo : originalColorNormal;
  } else if (UiImage* zoom = punteroZoom.get()) {
    zoom->color = enBlanco ? kRojo : originalColorZoom;
  }
}

void MouseLook::AplicarShake() {
  if (!(shakeTimer > 0)) return;
  Transform* camara = cam ? &cam->transform() : nullptr;
  // The offset is not taken back here; when the camera is on this object, the smoothing in
  // lateUpdate draws it in again.
  if (camara) camara->setPosition(camara->position() + world().random().insideUnitSphere() * intensidadShake);
  shakeTimer -= world().time().deltaTime;
}

void MouseLook::lateUpdate() {
  Transform* cuerpo = playerBody.get();
  if (!cuerpo) return;
  glm::vec3 deseado = cuerpo->transformPoint(posicionLocalOriginal);
  // The wall test starts at the head, or at the body's own position if no head is assigned.
  const glm::vec3 origen = cabezaJugador ? cabezaJugador->position() : cuerpo->position();
  const glm::vec3 haciaDeseado = deseado - origen;
  const glm::vec3 direccion = normalizarOCero(haciaDeseado);

  RaycastHit golpe;
  if (world().service<PhysicsService>().raycast(origen, direccion, golpe, glm::length(haciaDeseado), colisionLayers))
    deseado = origen + direccion * std::max(golpe.distance - margen, kAcercamientoMinimo);

  // Follows from wherever the shake left the camera this frame.
  transform().setPosition(
      smoothDamp(transform().position(), deseado, velocidad, 1.f / suavizado, world().time().deltaTime));
}

}  // namespace savia
