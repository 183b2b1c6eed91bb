/*
 * Polls layer 0 each frame until the named state reaches normalizedTime 1, one full pass, then
 * switches the list on and latches.
 */
#include "level/anim_done_activator.h"

namespace savia {

SAVIA_REGISTER(AnimDoneActivator)

void AnimDoneActivator::update() {
  if (yaActivado) return;
  Animator* anim = animador.get();
  if (!anim) return;
  const AnimatorStateInfo estado = anim->currentState(0);
  if (!estado.isName(nombreAnimacion) || estado.normalizedTime < 1.f) return;
  for (auto& h : objetosParaActivar)
    if (GameObject* o = h.get()) o->setActive(true);
  yaActivado = true;
}

}  // namespace savia
