#pragma once
#include <string>

#include "platform/engine.h"

namespace savia {

// Return reloads the current scene; Backspace goes back to escenaRetroceso
// when one is set.
class SceneKeys : public Component {
  SAVIA_COMPONENT(SceneKeys)
 public:
  SAVIA_FIELD(std::string, escenaRetroceso);
  void update() override;
};

}  // namespace savia
