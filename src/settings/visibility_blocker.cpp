/*
 * Switches the object's renderer on or off from a timed ray cast between camera and object. Start
 * resolves the two handles, and update does nothing without a renderer.
 */
#include "settings/visibility_blocker.h"

#include <glm/glm.hpp>

#include "platform/physics/physics.h"

namespace savia {

SAVIA_REGISTER(VisibilityBlocker)

void VisibilityBlocker::start() {
  if (!cam) cam = handleOf(Camera::main(world()));
  rend = handleOf(gameObject().getComponent<Renderer>());
  if (!rend) world().log().error("VisibilityBlocker en \"{0}\": este objeto no tiene renderer", gameObject().path());
}

void VisibilityBlocker::update() {
  Renderer* renderer = rend.get();
  if (!renderer) return;
  timer += world().time().deltaTime;
  if (timer < checkInterval) return;
  // Restarting from zero drops any excess, so checks are at least checkInterval apart.
  timer = 0;
  const Camera* camara = cam.get();
  if (!camara) return;
  renderer->setEnabled(!vistaBloqueada(*camara));
}

bool VisibilityBlocker::vistaBloqueada(const Camera& camara) const {
  const glm::vec3 origen = camara.transform().position();
  const glm::vec3 hacia = transform().position() - origen;
  const float distancia = glm::length(hacia);
  if (!(distancia > 0)) return false;  // the camera is at the object: nothing can stand between
  RaycastHit hit;
  // The ray ends at the object's position, so things behind it cannot count.
  if (!world().service<PhysicsService>().raycast(origen, hacia / distancia, hit, distancia, obstructionMask))
    return false;
  // Hitting the object's own collider means the view is clear.
  return hit.gameObject() != &gameObject();
}

}  // namespace savia
