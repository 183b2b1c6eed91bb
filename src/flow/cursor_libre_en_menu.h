#pragma once
#include "platform/engine.h"

namespace savia {

// Keeps the pointer free and shown in a scene made of buttons (main menu,
// closing scene, credits): the settings panel locks it when it starts or
// closes, which would leave a menu nobody can click. Put it after the panel.
class CursorLibreEnMenu : public Component {
  SAVIA_COMPONENT(CursorLibreEnMenu)
 public:
  // After every per-frame step, so whatever locked the cursor this frame is undone.
  void lateUpdate() override;
};

}  // namespace savia
