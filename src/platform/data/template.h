#pragma once
#include <string>

#include "platform/core/handle.h"

namespace savia {

class GameObject;

// A template to clone: either a template file (kept by the asset store as an
// inactive prototype tree) or an object of the scene that the level keeps
// inactive for that purpose.
struct Template {
  Handle<GameObject> object;
  std::string path;       // the file, for template files
  bool fromFile = false;  // clones of files start active
  explicit operator bool() const { return static_cast<bool>(object); }
  GameObject* get() const { return object.get(); }
};

}  // namespace savia
