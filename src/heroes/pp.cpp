#include "heroes/pp.h"

#include <span>

#include "combat/damage.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/physics.h"

namespace savia {

SAVIA_REGISTER(PP)

// One overlap into the mine's own buffer each frame: an armed mine costs no
// allocation while it waits.
void PP::update() {
  if (haExplotado) return;
  const int encontrados = world().service<PhysicsService>().overlapSphere(
      transform().position(), radioDeExplosion, std::span<Collider*>(buffer_), capaDeObjetivos);
  if (encontrados > 0) Explotar(encontrados);
}

void PP::Explotar(int encontrados) {
  haExplotado = true;
  const glm::vec3 centro = transform().position();

  if (GameObject* efecto = Clonar(efectoExplosion)) world().destroy(*efecto, kVidaEfecto);
  if (GameObject* sonido = Clonar(sonidoExplosion)) {
    const AudioSource* fuente = sonido->getComponent<AudioSource>();
    world().destroy(*sonido, fuente && fuente->clip ? fuente->clip->length() : kVidaEfecto);
  }

  // Every collider in the radius counts, once each: an object with several
  // colliders there is hurt once per collider.
  if (encontrados < kTamanoBuffer) {
    for (int i = 0; i < encontrados; ++i) Dañar(*buffer_[static_cast<std::size_t>(i)]);
  } else {
    for (Collider* c : world().service<PhysicsService>().overlapSphere(centro, radioDeExplosion, capaDeObjetivos))
      Dañar(*c);
  }
  world().destroy(gameObject());
}

void PP::Dañar(const Collider& colisionador) const {
  applyDamage(colisionador, danioSaludEntidad);
  applyZombieDamage(colisionador, danioZombieContador);
}

GameObject* PP::Clonar(const Template& plantilla) const {
  if (!plantilla) return nullptr;
  GameObject* clon = world().instantiate(plantilla, transform().position(), glm::quat(1, 0, 0, 0));
  if (clon) clon->setActive(true);
  return clon;
}

}  // namespace savia
