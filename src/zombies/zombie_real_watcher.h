#pragma once
#include "platform/engine.h"

namespace savia {

// Leaves a copy of a template where its object was when that object is
// destroyed (once), with the copy's timeline switched off: the copy is the
// aftermath, not a replay of the intro. Not when a scene is being replaced:
// the copy would outlive its scene.
class ZombieRealWatcher : public Component {
  SAVIA_COMPONENT(ZombieRealWatcher)
 public:
  SAVIA_FIELD(Template, objetoParaActivar);
  SAVIA_STATE(bool, yaSeActivo) = false;

  void onDestroy() override;
};

}  // namespace savia
