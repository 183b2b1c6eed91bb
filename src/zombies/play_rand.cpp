/*
 * Readies an audio source on awake, adding one if needed, then rolls at each activation whether to
 * play a randomly picked clip.
 */
#include "zombies/play_rand.h"

namespace savia {

SAVIA_REGISTER(PlayRand)

void PlayRand::awake() {
  AudioSource* fuente = gameObject().getComponent<AudioSource>();
  if (!fuente) fuente = &gameObject().addComponent<AudioSource>();
  // Left on, the source could sound without the roll in onEnable.
  fuente->playOnAwake = false;
  audioSource = handleOf(fuente);
}

void PlayRand::onEnable() {
  if (clips.empty()) return;
  Random& azar = world().random();
  if (azar.value() > probability) return;
  AudioSource* fuente = audioSource.get();
  if (!fuente) return;
  fuente->volume = volume;
  fuente->clip = clips[static_cast<std::size_t>(azar.range(0, static_cast<int>(clips.size())))];
  fuente->play();
}

}  // namespace savia
