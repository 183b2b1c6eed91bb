#pragma once
#include "platform/engine.h"

namespace savia {

// Loops the clip of the audio source on its object.
class MusicPlayer : public Component {
  SAVIA_COMPONENT(MusicPlayer)
 public:
  void start() override;
};

}  // namespace savia
