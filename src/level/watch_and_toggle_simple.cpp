/*
 * Polls the target each frame and switches both lists once; an unset target counts as gone, so the
 * switch then happens on the first update.
 */
#include "level/watch_and_toggle_simple.h"

namespace savia {

SAVIA_REGISTER(WatchAndToggleSimple)

void WatchAndToggleSimple::update() {
  if (GameObject* watched = target.get(); watched && watched->activeInHierarchy()) return;
  for (auto& h : activar)
    if (GameObject* o = h.get()) o->setActive(true);
  for (auto& h : desactivar)
    if (GameObject* o = h.get()) o->setActive(false);
  setEnabled(false);
}

}  // namespace savia
