#include "plants/tramplor.h"

#include "combat/zombie_contador.h"
#include "plants/geometria_planta.h"
#include "plants/retirar_planta.h"
#include "platform/physics/physics.h"

namespace savia {

SAVIA_REGISTER(Tramplor)

void Tramplor::update() {
  if (enAccion) return;
  Collider* primero = nullptr;
  // The first zombie the query lists, not the nearest.
  if (world().service<PhysicsService>().overlapSphere(transform().position(), rangoDeteccion, &primero, 1,
                                                      layerZombies) > 0) {
    salto_.start(SaltarYGolpear(primero->transform().handle()));
    return;
  }
  Animator* a = animator.get();
  if (a && !a->currentState(0).isName(animIdle)) a->play(animIdle);
}

Routine Tramplor::SaltarYGolpear(Handle<Transform> objetivo) {
  // The spot is fixed now: it does not follow the zombie.
  const glm::vec3 punto = objetivo ? objetivo->position() : transform().position();
  mirarEnHorizontal(transform(), punto - transform().position());
  if (Animator* a = animator.get()) a->play(animAplastar);

  co_await MoverHasta(punto + glm::vec3(0, kAlturaCabeza, 0), velocidadSubida);
  for (float colgado = 0; colgado < tiempoCabeza;) {
    co_await nextFrame();
    colgado += world().time().deltaTime;
  }
  co_await MoverHasta(punto, velocidadBajada);
  Golpear();
  retirarPlanta(gameObject());
}

Routine Tramplor::MoverHasta(glm::vec3 destino, float velocidad) {
  while (glm::distance(transform().position(), destino) > kLlegada) {
    transform().setPosition(moverHacia(transform().position(), destino, velocidad * world().time().deltaTime));
    co_await nextFrame();
  }
}

void Tramplor::Golpear() {
  // Only a counter on the collider's own object takes the blow; a zombie
  // with several such colliders takes it from each.
  for (Collider* c : world().service<PhysicsService>().overlapSphere(transform().position(), radioDaño, layerZombies))
    if (ZombieContador* contador = c->gameObject().getComponent<ZombieContador>()) contador->RecibirImpacto(danio);
}

}  // namespace savia
