// The crowd of agents on the navigation mesh, in order:
//   - the crowd pool and each agent's parameters (createCrowd, syncParams);
//   - joining and leaving it (place, addAgent, removeAgent, ensurePlaced);
//   - planning paths and moving their ends (requestTarget, retarget);
//   - following moves made by hand, the per-frame step (afterUpdate);
//   - arrival and the remaining distance of each path.
#include "platform/navigation/navigation_service.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include <glm/gtc/constants.hpp>

#include "platform/core/object.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/navigation/nav_focus.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/navigation/navigation_detail.h"

namespace savia {

using namespace navdetail;

namespace {

constexpr int kMaxPathPolys = 256;          // the crowd's corridor limit too
constexpr float kArriveEpsilon = 0.05f;     // "at the destination" for agents without a stopping distance
constexpr float kReturnMargin = 0.25f;      // pushed this far past the stopping distance: walk back
constexpr float kSlideLimit = 0.5f;         // a hand move the mesh cannot follow closer than this is a jump
// An agent looks for neighbours to avoid this many of its radii away.
constexpr float kNeighbourRangeRadii = 12;
// An agent far from the foci comes back to its own quality this much inside a
// focus's radius.
constexpr float kFocusMargin = 2;

// Length of the polyline from `from` through `count` corners to `end`.
float lengthThrough(const glm::vec3& from, const float* corners, int count, const glm::vec3& end) {
  float total = 0;
  glm::vec3 prev = from;
  for (int i = 0; i < count; ++i) {
    const glm::vec3 p = toVec(&corners[i * 3]);
    total += glm::distance(prev, p);
    prev = p;
  }
  return total + glm::distance(prev, end);
}

// The most an agent turns in one step, with its cosine and sine.
struct TurnStep {
  float step = -1, cos = 1, sin = 0;
  TurnStep() = default;
  explicit TurnStep(float s) : step(s), cos(std::cos(s)), sin(std::sin(s)) {}
};

// The rotation about +Y that faces the unit heading (x, z) on the ground.
glm::quat facing(const glm::vec2& heading) {
  const float halfCos = std::sqrt(std::max(0.f, (1 + heading.y) * 0.5f));
  const float halfSin = std::copysign(std::sqrt(std::max(0.f, (1 - heading.y) * 0.5f)), heading.x);
  return {halfCos, 0, halfSin, 0};
}

// Turns `t` about the vertical towards the unit heading `wanted`, at most by
// the step (an object facing straight up or down turns from +Z). Headings
// are compared as vectors: no angle is worked out.
void turnTowards(Transform& t, const glm::vec2& wanted, const TurnStep& turn) {
  const glm::vec3 f = t.forward();
  const float fl = std::sqrt(f.x * f.x + f.z * f.z);
  const glm::vec2 now = fl > 0 ? glm::vec2(f.x, f.z) / fl : glm::vec2(0, 1);
  const float sinDelta = wanted.x * now.y - wanted.y * now.x;  // positive: turning to +yaw
  const float cosDelta = glm::dot(wanted, now);
  if (std::abs(sinDelta) <= 1e-5f && cosDelta > 0) return;  // already facing it
  if (turn.step >= glm::pi<float>() || cosDelta >= turn.cos) {
    t.setRotation(facing(wanted));
    return;
  }
  const float s = sinDelta >= 0 ? turn.sin : -turn.sin;
  t.setRotation(facing({now.x * turn.cos + now.y * s, now.y * turn.cos - now.x * s}));
}

}  // namespace

// Crowd -------------------------------------------------------------------------

void NavigationService::createCrowd(int capacity, float maxRadius) {
  crowd_.reset(dtAllocCrowd());
  crowdCapacity_ = 0;
  // Detour sizes its neighbour grid's cells at three times the radius it is
  // given. Cells as wide as the largest agent's neighbour search keep each
  // search to a few cells (with radius-sized cells it walks dozens, the
  // biggest single cost of a crowd step); the search range and the six
  // nearest neighbours it keeps are the same either way.
  const float neighbourRange = kNeighbourRangeRadii * maxRadius;
  if (!crowd_ || !crowd_->init(capacity, neighbourRange / 3, mesh_.get())) {
    world().log().error("No se pudo crear la multitud de agentes de navegación ({0} plazas)", capacity);
    crowd_.reset();
    return;
  }
  // The placement box (where an agent that lost the mesh looks for it again)
  // stays the one made for the largest radius. The crowd hands its box out
  // read-only; it is a plain member of the crowd object.
  float* placement = const_cast<float*>(crowd_->getQueryHalfExtents());
  placement[0] = placement[2] = maxRadius * 2;
  placement[1] = maxRadius * 1.5f;
  crowdCapacity_ = capacity;
  crowdMaxRadius_ = maxRadius;
  // Avoidance quality ladder: Low, Medium, Good, High.
  const unsigned char settings[4][3] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};
  for (int i = 0; i < 4; ++i) {
    dtObstacleAvoidanceParams p;
    std::memcpy(&p, crowd_->getObstacleAvoidanceParams(0), sizeof(p));
    p.velBias = 0.5f;
    p.adaptiveDivs = settings[i][0];
    p.adaptiveRings = settings[i][1];
    p.adaptiveDepth = settings[i][2];
    crowd_->setObstacleAvoidanceParams(i, &p);
  }
  *crowd_->getEditableFilter(0) = allAreas();
}

ObstacleAvoidance NavigationService::avoidanceOf(const NavMeshAgent& a) {
  return a.farFromFoci_ ? std::min(a.obstacleAvoidance, kFarAvoidance) : a.obstacleAvoidance;
}

static dtCrowdAgentParams crowdParams(NavMeshAgent& a) {
  dtCrowdAgentParams p{};
  p.radius = std::max(0.01f, a.radius);
  p.height = std::max(0.01f, a.height);
  p.maxAcceleration = std::max(0.f, a.acceleration);
  p.maxSpeed = std::max(0.f, a.speed);
  p.collisionQueryRange = p.radius * kNeighbourRangeRadii;
  p.pathOptimizationRange = p.radius * 30;
  p.separationWeight = 0;
  p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
  if (const ObstacleAvoidance level = NavigationService::avoidanceOf(a); level != ObstacleAvoidance::None) {
    p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
    p.obstacleAvoidanceType = static_cast<unsigned char>(static_cast<int>(level) - 1);
  }
  p.queryFilterType = 0;
  p.userData = &a;
  return p;
}

void NavigationService::syncParams(NavMeshAgent& a) {
  if (a.speed != a.appliedSpeed_ || a.acceleration != a.appliedAcceleration_ || a.radius != a.appliedRadius_ ||
      a.height != a.appliedHeight_ || avoidanceOf(a) != a.appliedAvoidance_) {
    const dtCrowdAgentParams p = crowdParams(a);
    crowd_->updateAgentParameters(a.crowdIndex_, &p);
    a.appliedSpeed_ = a.speed;
    a.appliedAcceleration_ = a.acceleration;
    a.appliedRadius_ = a.radius;
    a.appliedHeight_ = a.height;
    a.appliedAvoidance_ = avoidanceOf(a);
  }
  if (a.isStopped != a.appliedStopped_) {
    a.appliedStopped_ = a.isStopped;
    if (a.isStopped) {
      const float zero[3] = {0, 0, 0};
      crowd_->requestMoveVelocity(a.crowdIndex_, zero);
    } else if (a.hasPath_ && !a.arrived_) {
      requestTarget(a);
    } else {
      crowd_->resetMoveTarget(a.crowdIndex_);
    }
    a.remainingFrame_ = -1;
  }
}

void NavigationService::requestTarget(NavMeshAgent& a) {
  if (a.crowdIndex_ < 0 || !crowd_) return;
  crowd_->requestMoveTarget(a.crowdIndex_, a.targetRef_, v3(a.target_));
  ++pathPlans_;
  a.plannedTarget_ = a.target_;
  a.moveEndWhenPlanned_ = false;
  a.remainingFrame_ = -1;
}

void NavigationService::retarget(NavMeshAgent& a, bool following) {
  if (a.crowdIndex_ < 0 || !crowd_) return;
  dtCrowdAgent* ag = crowd_->getEditableAgent(a.crowdIndex_);
  if (following && glm::distance(a.target_, a.plannedTarget_) <= NavMeshAgent::kReplanDrift) {
    switch (ag->targetState) {
      case DT_CROWDAGENT_TARGET_REQUESTING:
        // Its search starts in the next crowd update: it takes the new target.
        crowd_->requestMoveTarget(a.crowdIndex_, a.targetRef_, v3(a.target_));
        a.plannedTarget_ = a.target_;
        return;
      case DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE:
      case DT_CROWDAGENT_TARGET_WAITING_FOR_PATH:
        // Starting again would throw that search away: move its end once found.
        a.moveEndWhenPlanned_ = true;
        return;
      case DT_CROWDAGENT_TARGET_VALID:
        if (moveEndOfPath(a)) return;
        break;
      default: break;
    }
  }
  requestTarget(a);
}

bool NavigationService::moveEndOfPath(NavMeshAgent& a) {
  dtCrowdAgent* ag = crowd_->getEditableAgent(a.crowdIndex_);
  if (ag->targetState != DT_CROWDAGENT_TARGET_VALID || ag->partial) return false;  // a path short of its target: plan
  dtPathCorridor& corridor = ag->corridor;
  if (glm::distance(toVec(corridor.getTarget()), a.target_) > NavMeshAgent::kRetargetDistance) return false;
  // Slides the end along the mesh; a wall on the way stops it short, and a
  // failed slide may leave the end part way, which the new plan replaces.
  if (!corridor.moveTargetPosition(v3(a.target_), query_.get(), &allAreas())) return false;
  const glm::vec3 end = toVec(corridor.getTarget());
  if (corridor.getLastPoly() != a.targetRef_ || glm::length(glm::vec2(end.x - a.target_.x, end.z - a.target_.z)) > 1e-3f)
    return false;
  // The crowd re-plans to its own target when the path goes bad.
  ag->targetRef = a.targetRef_;
  dtVcopy(ag->targetPos, v3(a.target_));
  a.remainingFrame_ = -1;
  return true;
}

bool NavigationService::place(NavMeshAgent& a, const glm::vec3& at) {
  a.placementTried_ = true;
  if (!mesh_) return false;
  const glm::vec3 feet = at - glm::vec3(0, a.baseOffset, 0);
  const float r = std::max(a.radius, 0.01f);
  const glm::vec3 extents(std::max(2 * r, 1.f), std::max(a.height, 2.f), std::max(2 * r, 1.f));
  std::uint32_t ref = 0;
  glm::vec3 onMesh;
  if (!nearestPoly(feet, extents, ref, onMesh)) {
    a.velocity_ = glm::vec3(0);
    return false;
  }
  if (!crowd_) createCrowd(std::max(16, static_cast<int>(agents_.size()) + 8), std::max(settings_.agentRadius, a.radius));
  if (!crowd_) return false;
  dtCrowdAgentParams p = crowdParams(a);
  int idx = crowd_->addAgent(v3(onMesh), &p);
  if (idx < 0) {
    // Pool full: a bigger crowd, every agent re-added where it stands.
    const int capacity = std::max(16, crowdCapacity_ * 2);
    struct Kept {
      NavMeshAgent* agent;
      glm::vec3 pos, vel;
    };
    std::vector<Kept> kept;
    for (NavMeshAgent* o : agents_)
      if (o->crowdIndex_ >= 0) {
        const dtCrowdAgent* ag = crowd_->getAgent(o->crowdIndex_);
        kept.push_back({o, toVec(ag->npos), toVec(ag->vel)});
        o->crowdIndex_ = -1;
      }
    createCrowd(capacity, std::max(crowdMaxRadius_, a.radius));
    if (!crowd_) return false;
    for (Kept& k : kept) {
      dtCrowdAgentParams kp = crowdParams(*k.agent);
      k.agent->crowdIndex_ = crowd_->addAgent(v3(k.pos), &kp);
      if (k.agent->crowdIndex_ < 0) continue;
      dtVcopy(crowd_->getEditableAgent(k.agent->crowdIndex_)->vel, v3(k.vel));
      k.agent->appliedStopped_ = false;
      if (k.agent->isStopped) {
        k.agent->appliedStopped_ = true;
        const float zero[3] = {0, 0, 0};
        crowd_->requestMoveVelocity(k.agent->crowdIndex_, zero);
      } else if (k.agent->hasPath_ && !k.agent->arrived_) {
        requestTarget(*k.agent);
      }
    }
    idx = crowd_->addAgent(v3(onMesh), &p);
    if (idx < 0) return false;
  }
  a.crowdIndex_ = idx;
  a.appliedSpeed_ = a.speed;
  a.appliedAcceleration_ = a.acceleration;
  a.appliedRadius_ = a.radius;
  a.appliedHeight_ = a.height;
  a.appliedAvoidance_ = avoidanceOf(a);
  a.appliedStopped_ = false;
  a.offMeshWarned_ = false;
  if (a.isStopped) {
    a.appliedStopped_ = true;
    const float zero[3] = {0, 0, 0};
    crowd_->requestMoveVelocity(idx, zero);
  }
  a.velocity_ = glm::vec3(0);
  a.remainingFrame_ = -1;
  // The object stands where the agent does from the start.
  Transform& t = a.transform();
  const glm::vec3 pos = onMesh + glm::vec3(0, a.baseOffset, 0);
  t.setPosition(pos);
  a.writtenPosition_ = pos;
  a.writtenVersion_ = t.version();
  a.written_ = true;
  return true;
}

void NavigationService::leaveCrowd(NavMeshAgent& a) {
  if (a.crowdIndex_ >= 0 && crowd_) crowd_->removeAgent(a.crowdIndex_);
  a.crowdIndex_ = -1;
  a.moveEndWhenPlanned_ = false;
  a.velocity_ = glm::vec3(0);
  a.remainingFrame_ = -1;
}

void NavigationService::addAgent(NavMeshAgent& a) {
  if (a.registryIndex_ >= 0) return;
  a.registryIndex_ = static_cast<int>(agents_.size());
  agents_.push_back(&a);
  a.crowdIndex_ = -1;
  a.placementTried_ = false;
  a.written_ = false;
  a.velocity_ = glm::vec3(0);
}

void NavigationService::removeAgent(NavMeshAgent& a) {
  if (a.registryIndex_ < 0) return;
  leaveCrowd(a);
  const int slot = a.registryIndex_;
  const int last = static_cast<int>(agents_.size()) - 1;
  if (slot != last) {
    agents_[slot] = agents_[last];
    agents_[slot]->registryIndex_ = slot;
  }
  agents_.pop_back();
  a.registryIndex_ = -1;
  a.placementTried_ = false;
}

void NavigationService::ensurePlaced(NavMeshAgent& a) {
  if (a.registryIndex_ < 0) return;
  if (!ensureMesh()) return;
  if (a.crowdIndex_ >= 0) return;
  Transform& t = a.transform();
  if (a.placementTried_ && a.written_ && t.version() == a.writtenVersion_) return;  // failed right here before
  if (!place(a, t.position())) {
    // Remember where it failed, so it is tried again only once it is moved.
    a.writtenVersion_ = t.version();
    a.written_ = true;
    a.writtenPosition_ = t.position();
  }
}

void NavigationService::followHandMove(NavMeshAgent& a, const glm::vec3& objectPos) {
  if (glm::distance(objectPos, a.writtenPosition_) < 1e-4f) return;  // only turned
  dtCrowdAgent* ag = crowd_->getEditableAgent(a.crowdIndex_);
  const glm::vec3 wanted = objectPos - glm::vec3(0, a.baseOffset, 0);
  bool slid = false;
  if (ag && ag->corridor.getPathCount() > 0 && ag->corridor.movePosition(v3(wanted), query_.get(), &allAreas())) {
    const glm::vec3 got = toVec(ag->corridor.getPos());
    const glm::vec2 dh(got.x - wanted.x, got.z - wanted.z);
    if (glm::length(dh) <= kSlideLimit && std::abs(got.y - wanted.y) <= std::max(a.height, 1.f)) {
      dtVcopy(ag->npos, ag->corridor.getPos());
      slid = true;
    }
  }
  if (slid) return;
  leaveCrowd(a);
  if (place(a, objectPos) && a.hasPath_ && !a.arrived_ && !a.appliedStopped_) requestTarget(a);
}

void NavigationService::afterUpdate() {
  if (agents_.empty()) {
    if (dirty_) ensureMesh();
    return;
  }
  if (!ensureMesh()) return;
  const float dt = world().time().deltaTime;

  farAgents_ = 0;
  for (std::size_t i = 0; i < agents_.size(); ++i) {
    NavMeshAgent& a = *agents_[i];
    Transform& t = a.transform();
    a.farFromFoci_ = farFromFoci(a, t.position());
    farAgents_ += a.farFromFoci_;
    if (a.crowdIndex_ < 0) {
      if (!a.placementTried_ || !a.written_ || t.version() != a.writtenVersion_) ensurePlaced(a);
      continue;
    }
    if (t.version() != a.writtenVersion_) {
      followHandMove(a, t.position());
      if (a.crowdIndex_ < 0) continue;
      a.writtenPosition_ = t.position();
      a.writtenVersion_ = t.version();
    }
    syncParams(a);
  }
  if (!crowd_ || dt <= 0) return;
  crowd_->update(dt, nullptr);

  TurnStep turn;  // agents of one turning speed share it
  for (std::size_t i = 0; i < agents_.size(); ++i) {
    NavMeshAgent& a = *agents_[i];
    if (a.crowdIndex_ < 0) continue;
    const dtCrowdAgent* ag = crowd_->getAgent(a.crowdIndex_);
    if (!ag->active || ag->state == DT_CROWDAGENT_STATE_INVALID) {
      // The mesh changed under it: it joins again where it stands if there
      // is mesh near, else it stands there off the mesh.
      leaveCrowd(a);
      if (place(a, a.transform().position())) {
        if (a.hasPath_ && !a.arrived_ && !a.appliedStopped_) requestTarget(a);
      } else {
        a.hasPath_ = false;
        a.arrived_ = false;
      }
      continue;
    }
    a.velocity_ = toVec(ag->vel);
    if (a.hasPath_ && ag->targetState == DT_CROWDAGENT_TARGET_FAILED) {
      a.hasPath_ = false;
      a.arrived_ = false;
      a.moveEndWhenPlanned_ = false;
    }
    if (a.moveEndWhenPlanned_ && ag->targetState == DT_CROWDAGENT_TARGET_VALID) {
      a.moveEndWhenPlanned_ = false;
      if (!moveEndOfPath(a)) requestTarget(a);
    }
    Transform& t = a.transform();
    const glm::vec3 pos = toVec(ag->npos) + glm::vec3(0, a.baseOffset, 0);
    if (pos != a.writtenPosition_) t.setPosition(pos);
    if (a.updateRotation) {
      const float h = a.velocity_.x * a.velocity_.x + a.velocity_.z * a.velocity_.z;
      if (h > 0.01f && a.angularSpeed > 0) {
        const float stepMax = glm::radians(a.angularSpeed) * dt;
        if (stepMax != turn.step) turn = TurnStep(stepMax);
        turnTowards(t, glm::vec2(a.velocity_.x, a.velocity_.z) / std::sqrt(h), turn);
      }
    }
    a.writtenPosition_ = pos;
    a.writtenVersion_ = t.version();
    a.written_ = true;
    a.remainingFrame_ = -1;
    updateArrival(a);
  }
}

bool NavigationService::farFromFoci(const NavMeshAgent& a, const glm::vec3& at) const {
  if (foci_.empty()) return false;
  const float margin = a.farFromFoci_ ? kFocusMargin : 0.f;
  for (const NavFocus* f : foci_) {
    const glm::vec3 p = f->transform().position();
    const float reach = std::max(0.f, f->radius - margin);
    const float dx = p.x - at.x, dz = p.z - at.z;
    if (dx * dx + dz * dz <= reach * reach) return false;
  }
  return true;
}

void NavigationService::addFocus(NavFocus& f) {
  if (f.focusIndex_ >= 0) return;
  f.focusIndex_ = static_cast<int>(foci_.size());
  foci_.push_back(&f);
}

void NavigationService::removeFocus(NavFocus& f) {
  if (f.focusIndex_ < 0) return;
  const int slot = f.focusIndex_;
  foci_[slot] = foci_.back();
  foci_[slot]->focusIndex_ = slot;
  foci_.pop_back();
  f.focusIndex_ = -1;
}

void NavigationService::updateArrival(NavMeshAgent& a) {
  if (!a.hasPath_ || a.appliedStopped_) return;
  const dtCrowdAgent* ag = crowd_->getAgent(a.crowdIndex_);
  const glm::vec3 pos = toVec(ag->npos);
  const float stop = std::max(a.stoppingDistance, kArriveEpsilon);
  if (a.arrived_) {
    if (glm::distance(pos, a.target_) > a.stoppingDistance + kReturnMargin) {
      a.arrived_ = false;
      requestTarget(a);
    }
    return;
  }
  if (ag->targetState != DT_CROWDAGENT_TARGET_VALID) return;
  // The crowd's corners reach the end when it is near: exact length then.
  float rest = std::numeric_limits<float>::max();
  if (ag->ncorners > 0 && (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END)) {
    rest = glm::distance(pos, toVec(ag->cornerVerts));
    for (int i = 1; i < ag->ncorners; ++i) rest += glm::distance(toVec(&ag->cornerVerts[(i - 1) * 3]), toVec(&ag->cornerVerts[i * 3]));
  } else if (ag->ncorners == 0) {
    rest = glm::distance(pos, toVec(ag->corridor.getTarget()));
  }
  // With a stopping distance it brakes in time to halt inside it.
  float reach = stop;
  if (a.stoppingDistance > kArriveEpsilon) {
    const float v = glm::length(toVec(ag->vel));
    reach += v * v / (2 * std::max(a.acceleration, 0.1f));
  }
  // Steering keeps a radius off the mesh border, so a goal at the border is
  // reached when the agent comes to rest beside it.
  const bool settled = glm::length(toVec(ag->vel)) < 0.05f && rest <= std::max(stop, a.radius) + 0.1f;
  const bool inReach = rest <= reach;
  if (!inReach && !settled) return;
  bool unreachable = false;
  if (ag->partial) {
    // The corridor ends short of the destination: either the destination
    // cannot be reached from here (then this is the end), or the path was
    // cut at the corridor's length and must go on.
    dtPolyRef polys[kMaxPathPolys];
    int npath = 0;
    const dtStatus st = query_->findPath(ag->corridor.getFirstPoly(), a.targetRef_, v3(pos), v3(a.target_), &allAreas(),
                                         polys, &npath, kMaxPathPolys);
    if (dtStatusFailed(st) || npath == 0 || (polys[npath - 1] != a.targetRef_ && npath < kMaxPathPolys)) {
      unreachable = true;
    } else {
      requestTarget(a);
      return;
    }
  }
  crowd_->resetMoveTarget(a.crowdIndex_);
  if (a.stoppingDistance <= kArriveEpsilon || unreachable || !inReach) {
    a.hasPath_ = false;  // reached the end of the path itself, or as near as it gets
  } else {
    a.arrived_ = true;
  }
}

void NavigationService::computeRemaining(const NavMeshAgent& a) const {
  const long frame = world().time().frameCount;
  if (a.remainingFrame_ == frame) return;
  a.remainingFrame_ = frame;
  a.remaining_ = 0;
  a.status_ = NavPathStatus::Invalid;
  if (!a.hasPath_ || a.crowdIndex_ < 0 || !crowd_ || !query_) return;
  const dtCrowdAgent* ag = crowd_->getAgent(a.crowdIndex_);
  const glm::vec3 pos = toVec(ag->npos);
  if (a.arrived_) {
    a.remaining_ = glm::distance(pos, a.target_);
    a.status_ = NavPathStatus::Complete;
    return;
  }
  dtPolyRef polys[kMaxPathPolys];
  const dtPolyRef* path = nullptr;
  int npath = 0;
  glm::vec3 end = a.target_;
  bool partial = false;
  if (!a.appliedStopped_ && ag->targetState == DT_CROWDAGENT_TARGET_VALID) {
    path = ag->corridor.getPath();
    npath = ag->corridor.getPathCount();
    end = toVec(ag->corridor.getTarget());
    partial = ag->partial;
    // Near the end the crowd's own corners, found on its last update, reach
    // it: the rest of the path is known without walking the corridor again.
    if (ag->ncorners > 0 && (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END)) {
      a.remaining_ = lengthThrough(pos, ag->cornerVerts, ag->ncorners, end);
      a.status_ = partial ? NavPathStatus::Partial : NavPathStatus::Complete;
      return;
    }
  } else {
    // Stopped, or still planning: measure a fresh plan.
    const dtPolyRef start = ag->corridor.getFirstPoly();
    const dtStatus st = query_->findPath(start, a.targetRef_, v3(pos), v3(a.target_), &allAreas(), polys, &npath, kMaxPathPolys);
    if (dtStatusFailed(st) || npath == 0) return;
    path = polys;
    partial = dtStatusDetail(st, DT_PARTIAL_RESULT) || polys[npath - 1] != a.targetRef_;
    if (partial) {
      float closest[3];
      bool over = false;
      if (dtStatusSucceed(query_->closestPointOnPoly(polys[npath - 1], v3(a.target_), closest, &over))) end = toVec(closest);
    }
  }
  if (npath <= 0) return;
  float straight[kMaxPathPolys * 3];
  int n = 0;
  query_->findStraightPath(v3(pos), v3(end), path, npath, straight, nullptr, nullptr, &n, kMaxPathPolys);
  a.remaining_ = lengthThrough(pos, straight, n, end);
  a.status_ = partial ? NavPathStatus::Partial : NavPathStatus::Complete;
}

}  // namespace savia
