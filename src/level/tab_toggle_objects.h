#pragma once
#include "platform/engine.h"

namespace savia {

// Tab flips between two objects: the original one shows while
// `alternativoActivo` is false, the alternative one while it is true.
class TabToggleObjects : public Component {
  SAVIA_COMPONENT(TabToggleObjects)
 public:
  SAVIA_FIELD(Handle<GameObject>, objetoOriginal);
  SAVIA_FIELD(Handle<GameObject>, objetoAlternativo);
  SAVIA_FIELD(bool, alternativoActivo) = false;

  void update() override;
};

}  // namespace savia
