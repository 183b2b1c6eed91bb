#include "platform/navigation/nav_mesh_agent.h"

#include "platform/core/world.h"
#include "platform/navigation/navigation_service.h"

namespace savia {

SAVIA_REGISTER(NavMeshAgent)

NavigationService* NavMeshAgent::service() const { return world().findService<NavigationService>(); }

void NavMeshAgent::onEnable() { world().service<NavigationService>().addAgent(*this); }

void NavMeshAgent::onDisable() {
  if (auto* s = service()) s->removeAgent(*this);
}

}  // namespace savia
