#pragma once
#include <string>

#include "platform/audio/audio_source.h"
#include "platform/engine.h"

namespace savia {

// Cross-fades between a calm and an intense loop: intense while any active
// object sits on the enemy layer, calm otherwise.
class DynamicMusic : public Component {
  SAVIA_COMPONENT(DynamicMusic)
 public:
  SAVIA_FIELD(Handle<AudioSource>, calmMusic);
  SAVIA_FIELD(Handle<AudioSource>, intenseMusic);
  SAVIA_FIELD(std::string, targetLayerName) = "Enemigos";
  SAVIA_FIELD(float, transitionSpeed) = 1;  // volume units per second
  SAVIA_FIELD(float, maxVolumeCalm) = 0.5f;
  SAVIA_FIELD(float, maxVolumeIntense) = 0.5f;
  // The layer number of targetLayerName; -1 when no layer has that name.
  SAVIA_STATE(int, targetLayer) = -1;
  SAVIA_STATE(bool, isIntense) = false;

  void start() override;
  void update() override;
};

}  // namespace savia
