/*
 * Flies a projectile and settles its single impact. Each frame casts a ray over the stretch about
 * to be flown and moves only if nothing was met. A contact goes through direct damage, area
 * damage, optional healing and the visual effect, and then destroys the projectile, as does flying
 * its full distance.
 */
#include "combat/brisel_por_centro.h"

#include "combat/salud_entidad.h"
#include "combat/zombie_contador.h"
#include "combat/damage.h"
#include "platform/physics/physics.h"

namespace savia {

SAVIA_REGISTER(BriselPorCentro)

void BriselPorCentro::InicializarDireccion(const glm::vec3& direccion) {
  direccionMovimiento = normalizarOCero(direccion);
}

// With a radius of 5, the full damage reaches to 1.65, the middle one to 3.3 and the least applies
// beyond. There is no outer limit, because a collider can touch the sphere while its object's
// position lies outside it.
int BriselPorCentro::DanioPorDistancia(float distancia) const {
  if (distancia <= 0.33f * radioExplosion) return danioDirecto;
  if (distancia <= 0.66f * radioExplosion) return danioMedio;
  return danioMinimo;
}

void BriselPorCentro::update() {
  const float paso = velocidad * world().time().deltaTime;
  const glm::vec3 direccion = normalizarOCero(direccionMovimiento);
  const LayerMask mascara{layerZombies.bits | layerObstaculos.bits | layerCurables.bits};

  RaycastHit golpe;
  // The ray is as long as the step, so a fast projectile cannot skip something thin: 20 units per
  // second over 0.02 s tests 0.4 units.
  if (world().service<PhysicsService>().raycast(transform().position(), direccion, golpe, paso, mascara, QueryTriggers::Collide)) {
    if (GameObject* golpeado = golpe.gameObject()) {
      Impactar(*golpeado, golpe.point);
      return;
    }
  }

  transform().setPosition(transform().position() + direccion * paso);
  distanciaRecorrida += paso;
  if (distanciaRecorrida >= distanciaMaxima) world().destroy(gameObject());
}

void BriselPorCentro::Impactar(GameObject& golpeado, const glm::vec3& punto) {
  if (layerZombies.contains(golpeado.layer())) {
    applyZombieDamage(golpeado, danioDirecto);
    triggerImpactReaction(golpeado);
  }
  // Friendly fire goes by the switch alone, whatever the layer that was hit.
  if (puedeDanarSaludEntidad) applyDamage(golpeado, static_cast<float>(danioDirecto));
  // The blast goes off on any contact, an obstacle included.
  DanioEnArea(golpeado, punto);
  // Healing follows damage so that the health cap does not swallow it: 100 of 100 hit for 10 and
  // healed by 15 ends at 100, while healing first would leave 90.
  if (activarCuracion) CuracionEnArea(golpeado, punto);
  EfectoDeImpacto(punto);
  world().destroy(gameObject());
}

void BriselPorCentro::DanioEnArea(GameObject& golpeado, const glm::vec3& punto) {
  PhysicsService& fisica = world().service<PhysicsService>();
  // Each collider counts on its own; only the one the ray touched (by its
  // object) is spared, so the direct hit is not paid twice through it.
  for (Collider* c : fisica.overlapSphere(punto, radioExplosion, layerZombies, QueryTriggers::Collide)) {
    GameObject& objeto = c->gameObject();
    if (&objeto == &golpeado) continue;
    const int danio = DanioPorDistancia(glm::distance(punto, objeto.transform().position()));
    applyZombieDamage(objeto, danio);
    triggerImpactReaction(objeto);
  }
  if (!puedeDanarSaludEntidad) return;
  for (Collider* c : fisica.overlapSphere(punto, radioExplosion, layerCurables, QueryTriggers::Collide)) {
    GameObject& objeto = c->gameObject();
    if (&objeto == &golpeado) continue;
    const int danio = DanioPorDistancia(glm::distance(punto, objeto.transform().position()));
    applyDamage(objeto, static_cast<float>(danio));
  }
}

void BriselPorCentro::CuracionEnArea(GameObject& golpeado, const glm::vec3& punto) {
  // The object hit directly gets this larger amount whatever its layer, and is then skipped in the
  // area pass.
  applyHeal(golpeado, cantidadCuracionImpacto);
  for (Collider* c : world().service<PhysicsService>().overlapSphere(punto, radioCuracion, layerCurables, QueryTriggers::Collide)) {
    GameObject& objeto = c->gameObject();
    if (&objeto == &golpeado) continue;
    applyHeal(objeto, cantidadCuracionArea);
  }
}

void BriselPorCentro::EfectoDeImpacto(const glm::vec3& punto) {
  if (!efectoImpacto) return;
  if (GameObject* efecto = world().instantiate(efectoImpacto, punto, glm::quat(1, 0, 0, 0))) {
    efecto->setActive(true);
    world().destroy(*efecto, kDuracionEfecto);
  }
}

}  // namespace savia
