/*
 * Each frame runs the hit timer down, turns the plant towards the nearest collider in range and,
 * once the timer has run out, deals damage and starts the attack animation. With nobody in range
 * it goes back to idle and holds the last direction.
 */
#include "plants/whapkin.h"

#include "combat/collider_mas_cercano.h"
#include "combat/damage.h"
#include "plants/geometria_planta.h"
#include "platform/physics/physics.h"

namespace savia {

SAVIA_REGISTER(Whapkin)

void Whapkin::update() {
  // The timer keeps falling while there is nobody to hit, so a zombie that
  // arrives after a quiet spell is hit at once.
  temporizadorGolpe -= world().time().deltaTime;

  const glm::vec3 yo = transform().position();
  const auto encontrados = world().service<PhysicsService>().overlapSphere(yo, rango, capaDeZombies);
  Collider* cercano = colliderMasCercano(encontrados, yo);

  if (!cercano) {
    Animator* a = animator.get();
    // The flag clears together with the start of idle, so idle is started once and not on each
    // empty frame.
    if (atacando && a) {
      a->play(animIdle);
      atacando = false;
    }
    mirarEnHorizontal(transform(), direccionUltimoZombie);
    objetivoActual = Handle<Collider>();
    return;
  }

  objetivoActual = handleOf(cercano);
  const glm::vec3 horizontal = mirarEnHorizontal(transform(), cercano->transform().position() - yo);
  if (horizontal != glm::vec3(0)) direccionUltimoZombie = horizontal;

  if (temporizadorGolpe > 0) return;
  AplicarDanoAObjetivo(cercano);
  // An explicit time of 0 restarts the clip on each hit; without it play() would leave a running
  // attack alone.
  if (Animator* a = animator.get()) a->play(animAtaque, 0, 0);
  atacando = true;
  // At 60 frames a second 0.39 s runs out on the 24th frame, so hits land 0.4 s apart.
  temporizadorGolpe = tiempoEntreGolpes;
}

void Whapkin::AplicarDanoAObjetivo(Collider* targetCollider) {
  if (!targetCollider) return;
  applyDamage(*targetCollider, static_cast<float>(danio));
  applyZombieDamage(*targetCollider, danio);
}

}  // namespace savia
