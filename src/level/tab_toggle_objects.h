#pragma once
#include "platform/engine.h"

namespace savia {

// Tab flips between two objects: the original one shows while
// `alternativoActivo` is false, the alternative one while it is true.
class TabToggleObjects : public Component {
  SAVIA_COMPONENT(TabToggleObjects)
 public:
  Handle<GameObject> objetoOriginal;
  Handle<GameObject> objetoAlternativo;
  bool alternativoActivo = false;

  static void reflect(Reflect<TabToggleObjects>& r) {
    r.field("objetoOriginal", &TabToggleObjects::objetoOriginal)
        .field("objetoAlternativo", &TabToggleObjects::objetoAlternativo)
        .field("alternativoActivo", &TabToggleObjects::alternativoActivo);
  }

  void update() override;
};

}  // namespace savia
