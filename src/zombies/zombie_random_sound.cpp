/*
 * Adds up frame time until it passes a randomly drawn wait, then plays one randomly chosen clip
 * and draws the next wait.
 */
#include "zombies/zombie_random_sound.h"

namespace savia {

SAVIA_REGISTER(ZombieRandomSound)

void ZombieRandomSound::start() {
  AudioSource* fuente = gameObject().getComponent<AudioSource>();
  if (!fuente) fuente = &gameObject().addComponent<AudioSource>();
  audioSource = handleOf(fuente);
  nextActionTime = world().random().range(minTime, maxTime);
}

void ZombieRandomSound::update() {
  timer += world().time().deltaTime;
  if (timer < nextActionTime) return;
  world().log().info("Zombie ejecuta acción aleatoria.");
  if (!soundEffects.empty()) {
    const auto i = static_cast<std::size_t>(world().random().range(0, static_cast<int>(soundEffects.size())));
    if (AudioSource* fuente = audioSource.get()) fuente->playOneShot(soundEffects[i], volume);
  }
  // Restarts from zero, so any overshoot is dropped: 3.02 against a wait of 3 does not carry 0.02
  // over.
  timer = 0;
  nextActionTime = world().random().range(minTime, maxTime);
}

}  // namespace savia
