#pragma once
#include <string>

#include "platform/engine.h"

namespace savia {

// Loads one scene when the level asks (a button, an event), refusing the
// name it was created with.
class SceneLoader : public Component {
  SAVIA_COMPONENT(SceneLoader)
 public:
  static constexpr const char* kSinConfigurar = "NombreDeLaEscenaObjetivo";
  SAVIA_FIELD(std::string, targetSceneName) = kSinConfigurar;

  static void reflect(Reflect<SceneLoader>& r) { r.message<&SceneLoader::LoadTargetScene>("LoadTargetScene"); }

  // Loads targetSceneName; an empty or placeholder name only logs an error.
  void LoadTargetScene();
};

}  // namespace savia
