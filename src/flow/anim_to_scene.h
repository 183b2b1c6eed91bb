#pragma once
#include <string>

#include "platform/animation/animator.h"
#include "platform/engine.h"

namespace savia {

// Loads the next scene once the named animation state of the first layer
// has played through; once per visit.
class AnimToScene : public Component {
  SAVIA_COMPONENT(AnimToScene)
 public:
  SAVIA_FIELD(std::string, nextScene) = "A";
  SAVIA_FIELD(std::string, animationStateName) = "Anim";
  SAVIA_STATE(Handle<Animator>, anim);
  SAVIA_STATE(bool, changed) = false;

  void start() override;
  void update() override;
};

}  // namespace savia
