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
  SAVIA_FIELD(std::vector<Asset<AudioClip>>, clips);
  SAVIA_FIELD(float, volume) = 1;
  SAVIA_FIELD(float, probability) = 0.2f;

  void awake() override;
  void onEnable() override;

 private:
  Handle<AudioSource> audioSource;
};

}  // namespace savia
