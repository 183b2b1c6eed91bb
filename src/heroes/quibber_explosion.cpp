/*
 * Burns a thrown bomb's fuse: Configurar stores the values and starts Mecha, which waits and then
 * hands over to Explotar for the damage, the effect and the bomb's removal.
 */
#include "heroes/quibber_explosion.h"

#include "combat/zombie_contador.h"
#include "combat/damage.h"
#include "platform/physics/physics.h"

namespace savia {

SAVIA_REGISTER(QuibberExplosion)

void QuibberExplosion::Configurar(float tiempo, float dmg, float radio, const Template& efecto) {
  tiempoAntesDeExplotar = tiempo;
  daño = dmg;
  radioDaño = radio;
  efectoExplosion = efecto;
  // One bomb, one explosion: a second set-up relights the same fuse.
  rutinaMecha_.start(Mecha());
}

Routine QuibberExplosion::Mecha() {
  co_await seconds(tiempoAntesDeExplotar);
  Explotar();
}

void QuibberExplosion::Explotar() {
  const glm::vec3 centro = transform().position();
  const int danio = truncateDamage(daño);
  for (Collider* c : world().service<PhysicsService>().overlapSphere(centro, radioDaño, LayerMask::everything()))
    if (auto* contador = c->gameObject().getComponent<ZombieContador>()) contador->RecibirImpacto(danio);
  // The effect is created at the centre with no parent named and switched on here, before the bomb
  // that carries this component is destroyed.
  if (efectoExplosion)
    if (GameObject* efecto = world().instantiate(efectoExplosion, centro, glm::quat(1, 0, 0, 0))) efecto->setActive(true);
  world().destroy(gameObject());
}

}  // namespace savia
