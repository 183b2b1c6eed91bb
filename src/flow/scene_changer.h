#pragma once
#include <string>

#include "platform/engine.h"

namespace savia {

// A developer shortcut: the 8 key of the top row loads a scene.
class SceneChanger : public Component {
  SAVIA_COMPONENT(SceneChanger)
 public:
  SAVIA_FIELD(std::string, sceneNameToLoad) = "NombreDeLaEscena";
  void update() override;
};

}  // namespace savia
