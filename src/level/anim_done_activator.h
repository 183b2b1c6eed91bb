#pragma once
#include <string>
#include <vector>

#include "platform/animation/animator.h"
#include "platform/engine.h"

namespace savia {

// Switches a list of objects on, once, when the animator's base layer has
// played its state `nombreAnimacion` to the end.
class AnimDoneActivator : public Component {
  SAVIA_COMPONENT(AnimDoneActivator)
 public:
  SAVIA_FIELD(Handle<Animator>, animador);
  SAVIA_FIELD(std::string, nombreAnimacion) = "FinalAnim";
  SAVIA_FIELD(std::vector<Handle<GameObject>>, objetosParaActivar);
  SAVIA_STATE(bool, yaActivado) = false;

  void update() override;
};

}  // namespace savia
