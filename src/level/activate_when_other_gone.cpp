/*
 * Polls the watched handle each frame, counting an empty one as gone, and latches only once
 * objectToActivate has really been switched on.
 */
#include "level/activate_when_other_gone.h"

namespace savia {

SAVIA_REGISTER(ActivateWhenOtherGone)

void ActivateWhenOtherGone::update() {
  if (hasActivated) return;
  GameObject* watched = targetToWatch.get();
  if (watched && watched->activeInHierarchy()) return;
  if (GameObject* target = objectToActivate.get()) {
    target->setActive(true);
    hasActivated = true;
  }
}

}  // namespace savia
