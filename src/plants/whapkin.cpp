#include "plants/whapkin.h"

#include "combat/damage.h"
#include "platform/physics/physics.h"

namespace savia {

SAVIA_REGISTER(Whapkin)

void Whapkin::update() {
  // The timer keeps falling while there is nobody to hit, so a zombie that
  // arrives after a quiet spell is hit at once.
  temporizadorGolpe -= world().time().deltaTime;

  const glm::vec3 yo = transform().position();
  Collider* cercano = nullptr;
  float mejor = 0;
  for (Collider* c : world().service<PhysicsService>().overlapSphere(yo, rango, capaDeZombies)) {
    const float d = glm::distance(yo, c->transform().position());
    if (!cercano || d < mejor) {
      cercano = c;
      mejor = d;
    }
  }

  if (!cercano) {
    Animator* a = animator.get();
    if (atacando && a) {
      a->play(animIdle);
      atacando = false;
    }
    Mirar(direccionUltimoZombie);
    objetivoActual = Handle<Collider>();
    return;
  }

  objetivoActual = handleOf(cercano);
  const glm::vec3 hacia = cercano->transform().position() - yo;
  const glm::vec3 horizontal(hacia.x, 0, hacia.z);
  if (horizontal != glm::vec3(0)) {
    Mirar(horizontal);
    direccionUltimoZombie = horizontal;
  }

  if (temporizadorGolpe > 0) return;
  AplicarDanoAObjetivo(cercano);
  if (Animator* a = animator.get()) a->play(animAtaque, 0, 0);
  atacando = true;
  temporizadorGolpe = tiempoEntreGolpes;
}

void Whapkin::Mirar(const glm::vec3& direccion) {
  if (direccion == glm::vec3(0)) return;
  transform().lookAt(transform().position() + direccion);
}

void Whapkin::AplicarDanoAObjetivo(Collider* targetCollider) {
  if (!targetCollider) return;
  applyDamage(*targetCollider, static_cast<float>(danio));
  applyZombieDamage(*targetCollider, danio);
}

}  // namespace savia
