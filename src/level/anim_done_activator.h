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
  Handle<Animator> animador;
  std::string nombreAnimacion = "FinalAnim";
  std::vector<Handle<GameObject>> objetosParaActivar;
  bool yaActivado = false;

  static void reflect(Reflect<AnimDoneActivator>& r) {
    r.field("animador", &AnimDoneActivator::animador)
        .field("nombreAnimacion", &AnimDoneActivator::nombreAnimacion)
        .field("objetosParaActivar", &AnimDoneActivator::objetosParaActivar)
        .field("yaActivado", &AnimDoneActivator::yaActivado);
  }

  void update() override;
};

}  // namespace savia
