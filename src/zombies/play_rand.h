#pragma once
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/engine.h"

namespace savia {

// A chance of a sound each time its object becomes active (a spawn shout,
// say): the roll is made again at every activation.
class PlayRand : public Component {
  SAVIA_COMPONENT(PlayRand)
 public:
  std::vector<Asset<AudioClip>> clips;
  float volume = 1;
  float probability = 0.2f;

  static void reflect(Reflect<PlayRand>& r) {
    r.field("clips", &PlayRand::clips).field("volume", &PlayRand::volume).field("probability", &PlayRand::probability);
  }

  void awake() override;
  void onEnable() override;

 private:
  Handle<AudioSource> audioSource;
};

}  // namespace savia
