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
  SAVIA_FIELD(float, minTime) = 2;
  SAVIA_FIELD(float, maxTime) = 5;
  SAVIA_FIELD(std::vector<Asset<AudioClip>>, soundEffects);
  SAVIA_FIELD(float, volume) = 1;

  float tiempoHastaAccion() const { return nextActionTime - timer; }

  void start() override;
  void update() override;

 private:
  Handle<AudioSource> audioSource;
  SAVIA_STATE(float, timer) = 0;
  SAVIA_STATE(float, nextActionTime) = 0;
};

}  // namespace savia
