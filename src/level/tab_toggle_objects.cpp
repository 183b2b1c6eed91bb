/*
 * On Tab, flips one flag and sets both objects from it; before the first press their active states
 * are left untouched.
 */
#include "level/tab_toggle_objects.h"

namespace savia {

SAVIA_REGISTER(TabToggleObjects)

void TabToggleObjects::update() {
  if (!world().service<Input>().getKeyDown("Tab")) return;
  alternativoActivo = !alternativoActivo;
  if (GameObject* o = objetoOriginal.get()) o->setActive(!alternativoActivo);
  if (GameObject* o = objetoAlternativo.get()) o->setActive(alternativoActivo);
}

}  // namespace savia
