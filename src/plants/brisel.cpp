/*
 * Moves a projectile along a direction fixed at launch and destroys it on its first effective hit
 * or when its lifetime runs out. Until Inicializar has run the direction is zero, so the
 * projectile stays in place while its lifetime counts.
 */
#include "plants/brisel.h"

#include "combat/damage.h"
#include "platform/physics/physics.h"

namespace savia {

SAVIA_REGISTER(Brisel)

void Brisel::Inicializar(const Transform* objetivo) {
  if (!objetivo) {
    direccion = transform().forward();
    return;
  }
  const glm::vec3 hacia = objetivo->position() - transform().position();
  const float distancia = glm::length(hacia);
  // Dividing by a near-zero length would give NaN or unstable values, so the direction becomes
  // zero instead.
  direccion = distancia < kDistanciaMinima ? glm::vec3(0) : hacia / distancia;
}

void Brisel::update() {
  const float dt = world().time().deltaTime;
  transform().setPosition(transform().position() + direccion * velocidad * dt);
  tiempoVida += dt;
  if (tiempoVida >= tiempoMaximoVida) world().destroy(gameObject());
}

void Brisel::onTriggerEnter(Collider& otro) {
  // A projectile already spent in this step hits nothing more.
  if (gameObject().isDestroyed()) return;
  if (!layerObjetivos.contains(otro.gameObject().layer())) return;
  // All three calls run before the test, so one hit can hurt, count and trigger a reaction; any
  // single success spends the projectile.
  const bool herido = applyDamage(otro, static_cast<float>(danio)) != nullptr;
  const bool contado = applyZombieDamage(otro, danio) != nullptr;
  const bool reacciono = triggerImpactReaction(otro) != nullptr;
  if (!herido && !contado && !reacciono) return;  // scenery on a target layer: fly on
  EfectoDeImpacto();
  world().destroy(gameObject());
}

void Brisel::EfectoDeImpacto() {
  if (!efectoImpacto) return;
  if (GameObject* efecto = world().instantiate(efectoImpacto, transform().position(), glm::quat(1, 0, 0, 0))) {
    efecto->setActive(true);
    world().destroy(*efecto, kDuracionEfecto);
  }
}

}  // namespace savia
