/*
 * Turns the plant towards the closest target in range and fires bursts of Brisel projectiles at
 * it. Each update picks a target, faces it and, once the cooldown is over and no obstacle blocks
 * the line, starts the burst routine. While estaDisparandoRafaga is true update returns early, so
 * it neither picks another target nor turns the plant.
 */
#include "plants/vornak.h"

#include "combat/collider_mas_cercano.h"
#include "combat/normalizar.h"
#include "plants/brisel.h"
#include "plants/geometria_planta.h"
#include "platform/physics/physics.h"

namespace savia {

SAVIA_REGISTER(Vornak)

void Vornak::start() {
  if (Animator* a = gameObject().getComponent<Animator>()) animator_ = handleOf(a);
}

void Vornak::Disparando(bool si) {
  if (Animator* a = animator_.get()) a->setBool(Anim_Disparando, si);
}

void Vornak::update() {
  if (!briselOriginal || !puntoDisparo) {
    if (!avisoFaltaReferencias_) world().log().warning("Falta asignar el brisel original o el punto de disparo.");
    avisoFaltaReferencias_ = true;
    return;
  }
  if (estaDisparandoRafaga) return;

  Transform* objetivo = BuscarObjetivoCercano();
  objetivoActual = objetivo ? objetivo->handle() : Handle<Transform>();
  if (objetivo) {
    const glm::vec3 yo = transform().position();
    const glm::vec3 hacia = objetivo->position() - yo;
    const glm::vec3 horizontal = mirarEnHorizontal(transform(), hacia);

    const float distancia = glm::length(hacia);
    // The sphere query finds colliders, whose object's position can lie farther away than
    // distanciaDisparo; the plant then turns to the target but holds its fire.
    if (distancia <= distanciaDisparo && world().time().time >= tiempoUltimoDisparo) {
      RaycastHit obstaculo;
      const glm::vec3 origen = yo + glm::vec3(0, kAlturaLineaDeTiro, 0);
      if (world().service<PhysicsService>().raycast(origen, normalizarOCero(horizontal), obstaculo, distancia,
                                                    layerObstaculo))
        return;  // blocked: try again next frame, the cooldown untouched
      rafaga_.start(DispararRafagaRutina());
      // Holds the time from which the next burst may start, not that of the last shot. The wait
      // counts from the start of the burst, not its end.
      tiempoUltimoDisparo = world().time().time + tiempoEntreRafagasCompletas;
      return;
    }
  }
  Disparando(false);
}

Transform* Vornak::BuscarObjetivoCercano() {
  const glm::vec3 yo = transform().position();
  const auto encontrados = world().service<PhysicsService>().overlapSphere(yo, distanciaDisparo, layerObjetivos);
  Collider* mejor = colliderMasCercano(encontrados, yo);
  return mejor ? &mejor->transform() : nullptr;
}

Routine Vornak::DispararRafagaRutina() {
  Disparando(true);
  // The target is checked again before each shot, so the burst stops early once it is gone, and
  // each projectile is aimed at where the target stands at that moment.
  for (int i = 0; i < numDisparosPorRafaga && objetivoActual; ++i) {
    const Transform* muzzle = puntoDisparo.get();
    if (!muzzle) break;
    if (GameObject* clon = world().instantiate(briselOriginal, muzzle->position(), glm::quat(1, 0, 0, 0))) {
      clon->setActive(true);
      if (Brisel* brisel = clon->getComponent<Brisel>()) brisel->Inicializar(objetivoActual.get());
    }
    if (AudioSource* audio = audioDisparo.get()) {
      audio->volume = volumenDisparo;
      audio->play();
    }
    co_await seconds(tiempoEntreBrisels);
  }
  Disparando(false);
}

}  // namespace savia
