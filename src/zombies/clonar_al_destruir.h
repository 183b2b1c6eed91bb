#pragma once
#include "platform/engine.h"

namespace savia {

// Leaves a copy of a template where its object was when that object is
// destroyed during play (once). A world that is shutting down, or a scene
// being replaced, is not play: nothing is left behind then.
class ClonarAlDestruir : public Component {
  SAVIA_COMPONENT(ClonarAlDestruir)
 public:
  Template objetoParaActivar;
  bool yaSeActivo = false;

  static void reflect(Reflect<ClonarAlDestruir>& r) {
    r.field("objetoParaActivar", &ClonarAlDestruir::objetoParaActivar)
        .field("yaSeActivo", &ClonarAlDestruir::yaSeActivo);
  }

  void onDestroy() override;
};

}  // namespace savia
