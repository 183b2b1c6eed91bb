/*
 * Trigger and collision callbacks share one handler, which filters by layer, destroys the other
 * object and switches the list off.
 */
#include "level/destroy_and_deactivate_on_collision.h"

namespace savia {

SAVIA_REGISTER(DestroyAndDeactivateOnCollision)

void DestroyAndDeactivateOnCollision::onTriggerEnter(Collider& other) { alContacto(&other.gameObject()); }

void DestroyAndDeactivateOnCollision::onCollisionEnter(const Collision& collision) { alContacto(collision.gameObject); }

void DestroyAndDeactivateOnCollision::alContacto(GameObject* otro) {
  // An object already marked destroyed is ignored, so a further contact reported for it does not
  // repeat the work.
  if (!otro || otro->isDestroyed() || !targetLayer.contains(otro->layer())) return;
  const std::string& capa = world().layers().name(otro->layer());
  world().destroy(*otro);
  // A layer without a name is logged by its number.
  world().log().info("Objeto en la capa '" + (capa.empty() ? std::to_string(otro->layer()) : capa) + "' destruido.");
  for (auto& h : objectsToDeactivate)
    if (GameObject* o = h.get()) o->setActive(false);
  world().log().info("Todos los objetos asignados han sido desactivados.");
}

}  // namespace savia
