/*
 * Orbits a camera around a target. The start offset fixes only the orbit distance, while the
 * starting angles come from the camera's own rotation. Each late update turns the mouse axes into
 * angles, the angles into a direction, and eases the camera towards the point puntoDeseado finds
 * on it.
 */
#include "player/cam_col.h"

#include <algorithm>

#include "combat/normalizar.h"
#include "player/angulo_centrado.h"
#include "platform/math/smooth_damp.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"

namespace savia {

SAVIA_REGISTER(CamCol)


void CamCol::start() {
  Transform* destino = objetivo.get();
  if (!destino) {
    world().log().error("CamCol: Asigna un objetivo (jugador).");
    setEnabled(false);
    return;
  }
  const glm::vec3 haciaCamara = transform().position() - destino->position();
  distanciaOriginal = glm::length(haciaCamara);
  posicionOriginal = normalizarOCero(haciaCamara);
  const glm::vec3 angulos = transform().eulerAngles();
  rotX = angulos.y;
  // Read back as 350, a camera tilted 10 degrees up would clamp to 75 down.
  rotY = anguloCentrado(angulos.x);
  world().service<UiService>().setCursor(CursorLockMode::Locked, false);
}

// Needs a live objetivo, which lateUpdate checks first. With the default margins a wall hit at 3
// gives 2.8, and one at 0.25 gives 0.05, raised to 0.1.
glm::vec3 CamCol::puntoDeseado(const glm::vec3& direccion) const {
  const glm::vec3 origen = objetivo->position();
  float distancia = distanciaOriginal;
  RaycastHit golpe;
  if (world().service<PhysicsService>().raycast(origen, direccion, golpe, distanciaOriginal, colisionLayers,
                                                QueryTriggers::Ignore))
    distancia = std::max(golpe.distance - margen, distanciaMinima);
  return origen + direccion * distancia;
}

bool CamCol::enUso() const {
  const Camera* camara = gameObject().getComponent<Camera>();
  return !camara || camara->isActiveAndEnabled();
}

void CamCol::lateUpdate() {
  Transform* destino = objetivo.get();
  if (!destino) return;
  const float dt = world().time().deltaTime;
  if (enUso()) {
    Input& input = world().service<Input>();
    rotX += input.getAxis("Mouse X") * sensibilidadX * dt;
    // Subtracting makes an upward mouse movement lower the pitch.
    rotY = std::clamp(rotY - input.getAxis("Mouse Y") * sensibilidadY * dt, minY, maxY);
  }
  const glm::vec3 direccion = quatFromEuler({rotY, rotX, 0}) * glm::vec3(0, 0, 1);

  // suavizado is a rate, so its inverse is the smoothing time: 10 gives 0.1 seconds.
  transform().setPosition(smoothDamp(transform().position(), puntoDeseado(direccion), velocidad, 1.f / suavizado, dt));
  transform().lookAt(destino->position() + glm::vec3(0, alturaMirada, 0));
}

}  // namespace savia
