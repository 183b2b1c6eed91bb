/*
 * Hides, shows and times the effect objects of an attack and plays its sound.
 * prepararEfectosAtaque() belongs to set-up, and the source it returns is the one to pass to
 * reproducirSonidoComer() later.
 */
#include "zombies/efectos_ataque.h"

#include "platform/render/particle_system.h"

namespace savia {

namespace {
// Holds a handle, not a pointer, because the effect may be destroyed during the wait; there is
// then nothing to switch off.
Routine desactivarDespuesDe(float segundos, Handle<GameObject> efecto) {
  co_await seconds(segundos);
  if (GameObject* o = efecto.get()) o->setActive(false);
}
}  // namespace

void reproducirSonidoComer(World& world, const std::vector<Asset<AudioClip>>& clips, float volumen,
                           AudioSource* fuente) {
  if (clips.empty()) return;
  const Asset<AudioClip>& clip = clips[static_cast<std::size_t>(world.random().range(0, static_cast<int>(clips.size())))];
  if (!clip || !fuente) return;
  fuente->volume = volumen;
  fuente->playOneShot(clip);
}

void activarYDesactivarEfecto(Component& dueno, const Handle<GameObject>& efecto) {
  GameObject* o = efecto.get();
  if (!o) return;
  ParticleSystem* sistema = o->getComponent<ParticleSystem>();
  // Without a particle system there is no duration to time the switch-off by, so the object is not
  // activated at all.
  if (!sistema) return;
  o->setActive(true);
  sistema->play();
  dueno.startRoutine(desactivarDespuesDe(sistema->totalDuration(), efecto));
}

Handle<AudioSource> prepararEfectosAtaque(GameObject& zombie, const Handle<GameObject>& rayo,
                                          const Handle<GameObject>& chispas) {
  if (GameObject* r = rayo.get()) r->setActive(false);
  if (GameObject* c = chispas.get()) c->setActive(false);
  AudioSource* fuente = zombie.getComponent<AudioSource>();
  if (!fuente) fuente = &zombie.addComponent<AudioSource>();
  return handleOf(fuente);
}

}  // namespace savia
