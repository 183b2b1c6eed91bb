/*
 * Adds each enabled focus to the NavigationService and takes it out again when it is disabled.
 */
#include "platform/navigation/nav_focus.h"

#include "platform/core/world.h"
#include "platform/navigation/navigation_service.h"

namespace savia {

SAVIA_REGISTER(NavFocus)

void NavFocus::onEnable() { world().service<NavigationService>().addFocus(*this); }
void NavFocus::onDisable() {
  if (auto* s = world().findService<NavigationService>()) s->removeFocus(*this);
}

}  // namespace savia
