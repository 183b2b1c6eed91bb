#pragma once
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/engine.h"

namespace savia {

// An ambient groan now and then: every few seconds (a fresh random wait each
// time) one clip of the list plays once.
class ZombieRandomSound : public Component {
  SAVIA_COMPONENT(ZombieRandomSound)
 public:
  float minTime = 2;
  float maxTime = 5;
  std::vector<Asset<AudioClip>> soundEffects;
  float volume = 1;

  static void reflect(Reflect<ZombieRandomSound>& r) {
    r.field("minTime", &ZombieRandomSound::minTime)
        .field("maxTime", &ZombieRandomSound::maxTime)
        .field("soundEffects", &ZombieRandomSound::soundEffects)
        .field("volume", &ZombieRandomSound::volume);
  }

  float tiempoHastaAccion() const { return nextActionTime - timer; }

  void start() override;
  void update() override;

 private:
  Handle<AudioSource> audioSource;
  float timer = 0;
  float nextActionTime = 0;
};

}  // namespace savia
