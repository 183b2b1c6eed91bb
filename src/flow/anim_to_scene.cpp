/*
 * Polls the animator each frame and requests a scene when the named state ends.
 */
#include "flow/anim_to_scene.h"

#include "platform/scene/scene_service.h"

namespace savia {

SAVIA_REGISTER(AnimToScene)

void AnimToScene::start() { anim = handleOf(gameObject().getComponent<Animator>()); }

void AnimToScene::update() {
  const Animator* animator = anim.get();
  if (changed || !animator) return;
  const AnimatorStateInfo estado = animator->currentState(0);
  // 1 marks the end of the first pass; a refused load leaves changed false, so it is retried.
  if (estado.isName(animationStateName) && estado.normalizedTime >= 1)
    changed = world().service<SceneService>().loadScene(nextScene);
}

}  // namespace savia
