/*
 * Burns down a thrown bomb's fuse and then damages what lies within its radius. Configurar stores
 * the settings and starts the Mecha routine, which waits and calls Explotar, the step that ends by
 * destroying the bomb's own object.
 */
#include "heroes/skrit_explosion.h"

#include "combat/damage.h"
#include "platform/physics/physics.h"

namespace savia {

SAVIA_REGISTER(SkritExplosion)

void SkritExplosion::Configurar(float dmg, float radio, const Template& efecto, float tiempo, LayerMask zLayer,
                                LayerMask sLayer, LayerMask oLayer) {
  daño = dmg;
  radioDaño = radio;
  efectoExplosion = efecto;
  tiempoAntesDeExplotar = tiempo;
  zombieLayer = zLayer;
  saludLayer = sLayer;
  otrasLayer = oLayer;
  // One bomb, one explosion: a second set-up relights the same fuse.
  rutinaMecha_.start(Mecha());
}

Routine SkritExplosion::Mecha() {
  co_await seconds(tiempoAntesDeExplotar);
  Explotar();
}

void SkritExplosion::Explotar() {
  const glm::vec3 centro = transform().position();
  const LayerMask consulta{zombieLayer.bits | saludLayer.bits | otrasLayer.bits};
  const int danioZombie = truncateDamage(daño);
  for (Collider* c : world().service<PhysicsService>().overlapSphere(centro, radioDaño, consulta)) {
    // The zombie test comes first, so a collider whose layer is in both masks takes the truncated
    // zombie damage and not the health damage as well.
    const int capa = c->gameObject().layer();
    if (zombieLayer.contains(capa))
      applyZombieDamage(*c, danioZombie);
    else if (saludLayer.contains(capa))
      applyDamage(*c, daño);
  }
  if (efectoExplosion)
    if (GameObject* efecto = world().instantiate(efectoExplosion, centro, glm::quat(1, 0, 0, 0))) efecto->setActive(true);
  world().destroy(gameObject());
}

}  // namespace savia
