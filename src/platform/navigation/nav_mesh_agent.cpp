/*
 * Takes an agent's requests to travel, stop or teleport and answers questions about its progress.
 * The work goes through the NavigationService, whose crowd moves the agent, while the goal and
 * state live in fields that the service writes too. A negative registryIndex_ means not registered
 * and a negative crowdIndex_ means not on the mesh, so these are tested before the crowd is used.
 */
#include "platform/navigation/nav_mesh_agent.h"

#include <DetourCrowd.h>

#include "platform/core/world.h"
#include "platform/navigation/navigation_detail.h"
#include "platform/navigation/navigation_service.h"

namespace savia {

using namespace navdetail;

namespace {

bool targetPending(unsigned char s) {
  return s == DT_CROWDAGENT_TARGET_REQUESTING || s == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
         s == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

}  // namespace

SAVIA_REGISTER(NavMeshAgent)

NavigationService* NavMeshAgent::service() const { return world().findService<NavigationService>(); }

void NavMeshAgent::onEnable() { world().service<NavigationService>().addAgent(*this); }

void NavMeshAgent::onDisable() {
  if (auto* s = service()) s->removeAgent(*this);
}

// Requests to the crowd --------------------------------------------------------

bool NavMeshAgent::setDestination(const glm::vec3& target) {
  NavigationService* s = service();
  if (!s || registryIndex_ < 0) return false;
  // Can change crowdIndex_, so it has to run before the test below.
  s->ensurePlaced(*this);
  if (crowdIndex_ < 0) {
    if (!offMeshWarned_) {
      offMeshWarned_ = true;
      world().log().warning("NavMeshAgent de \"{0}\": no está sobre la malla de navegación; no puede ir a un destino",
                            gameObject().name());
    }
    return false;
  }
  std::uint32_t ref = 0;
  glm::vec3 snapped;
  if (!s->nearestPoly(target, kDestinationExtents, ref, snapped)) return false;
  // Read before the flags are overwritten; it tells retarget() whether there was a live path.
  const bool following = hasPath_ && !arrived_;
  destination_ = target;
  target_ = snapped;
  targetRef_ = ref;
  hasPath_ = true;
  arrived_ = false;
  remainingFrame_ = -1;
  // A stopped agent only stores its goal; the crowd is not told here.
  if (!appliedStopped_) s->retarget(*this, following);
  return true;
}

void NavMeshAgent::resetPath() {
  hasPath_ = false;
  arrived_ = false;
  moveEndWhenPlanned_ = false;
  remainingFrame_ = -1;
  NavigationService* s = service();
  if (s && crowdIndex_ >= 0 && s->crowd_ && !appliedStopped_) s->crowd_->resetMoveTarget(crowdIndex_);
}

bool NavMeshAgent::warp(const glm::vec3& position) {
  NavigationService* s = service();
  if (!s || registryIndex_ < 0 || !finite(position) || !s->ensureMesh()) return false;
  std::uint32_t ref = 0;
  glm::vec3 onMesh;
  const float r = std::max(radius, 0.01f);
  // Search box: radius 0.5 and height 2 give (1, 2, 1), and a radius of 2 widens it to (4, 2, 4).
  const glm::vec3 extents(std::max(2 * r, 1.f), std::max(height, 2.f), std::max(2 * r, 1.f));
  if (!s->nearestPoly(position - glm::vec3(0, baseOffset, 0), extents, ref, onMesh)) return false;
  // Left only after a spot was found, so a failed search leaves the agent where it was. The offset
  // is taken off for the search and put back for placing.
  s->leaveCrowd(*this);
  if (!s->place(*this, onMesh + glm::vec3(0, baseOffset, 0))) return false;
  // The agent was placed anew, so a journey still under way has to be asked for again.
  if (hasPath_ && !arrived_ && !appliedStopped_) s->requestTarget(*this);
  return true;
}

bool NavMeshAgent::hasPath() const { return hasPath_ && crowdIndex_ >= 0; }

bool NavMeshAgent::pathPending() const {
  NavigationService* s = service();
  // These tests also keep getAgent() from being called without a crowd or with a negative index.
  if (!hasPath_ || crowdIndex_ < 0 || appliedStopped_ || arrived_ || !s || !s->crowd_) return false;
  return targetPending(s->crowd_->getAgent(crowdIndex_)->targetState);
}

NavPathStatus NavMeshAgent::pathStatus() const {
  NavigationService* s = service();
  if (!s) return NavPathStatus::Invalid;
  s->computeRemaining(*this);
  return status_;
}

float NavMeshAgent::remainingDistance() const {
  NavigationService* s = service();
  if (!s || !hasPath()) return 0;
  s->computeRemaining(*this);
  return remaining_;
}

glm::vec3 NavMeshAgent::velocity() const { return crowdIndex_ >= 0 ? velocity_ : glm::vec3(0); }

bool NavMeshAgent::isOnNavMesh() const {
  NavigationService* s = service();
  if (!s || registryIndex_ < 0) return false;
  // Asking may itself place the agent, hence the cast in a const method.
  s->ensurePlaced(const_cast<NavMeshAgent&>(*this));
  return crowdIndex_ >= 0;
}

}  // namespace savia
