#pragma once
#include "platform/engine.h"

namespace savia {

// Leaves a copy of a template where its object was when that object is
// destroyed during play (once). A world that is shutting down, or a scene
// being replaced, is not play: nothing is left behind then.
class ClonarAlDestruir : public Component {
  SAVIA_COMPONENT(ClonarAlDestruir)
 public:
  SAVIA_FIELD(Template, objetoParaActivar);
  SAVIA_STATE(bool, yaSeActivo) = false;

  void onDestroy() override;
};

}  // namespace savia
