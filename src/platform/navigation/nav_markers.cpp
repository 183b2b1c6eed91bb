/*
 * Hands enabled ground and obstacle boxes to the NavigationService and removes them on disable by
 * the slot kept in navIndex_.
 */
#include "platform/navigation/nav_markers.h"

#include "platform/core/world.h"
#include "platform/navigation/navigation_service.h"

namespace savia {

SAVIA_REGISTER(NavWalkable)
SAVIA_REGISTER(NavObstacle)

void NavWalkable::onEnable() { world().service<NavigationService>().addMarker(*this, true, navIndex_); }
void NavWalkable::onDisable() {
  if (auto* s = world().findService<NavigationService>()) s->removeMarker(navIndex_);
}

// False makes the box solid, where NavWalkable passes true.
void NavObstacle::onEnable() { world().service<NavigationService>().addMarker(*this, false, navIndex_); }
void NavObstacle::onDisable() {
  if (auto* s = world().findService<NavigationService>()) s->removeMarker(navIndex_);
}

}  // namespace savia
