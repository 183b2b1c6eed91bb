#pragma once
#include <glm/glm.hpp>

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/core/component.h"
#include "platform/data/codecs.h"

namespace savia {

class NavigationService;

// How hard an agent works to steer around other agents.
enum class ObstacleAvoidance { None, Low, Medium, Good, High };
constexpr std::array<std::string_view, 5> enumNames(ObstacleAvoidance) { return {"None", "Low", "Medium", "Good", "High"}; }

enum class NavPathStatus { Complete, Partial, Invalid };

// Moves its object over the navigation mesh towards a destination, steering
// around other agents. While active and enabled it owns the object's position
// (and yaw, with `updateRotation`): every frame, after update(), it writes the
// transform. Moving the object by hand is honoured: a small move slides the
// agent along the mesh, a jump is a warp. A disabled agent, or one on an
// inactive object, leaves its object alone; enabled again it starts from where
// the object is.
//
// Tuning fields may be changed at any time; they take effect on the next
// navigation step.
class NavMeshAgent : public Component {
  SAVIA_COMPONENT(NavMeshAgent)
 public:
  SAVIA_FIELD_IN(atLeast(0), float, speed) = 3.5f;            // top speed, units/s
  SAVIA_FIELD_IN(atLeast(0), float, acceleration) = 8;        // units/s²; also how fast it brakes
  SAVIA_FIELD_IN(atLeast(0), float, angularSpeed) = 120;      // degrees/s, turning the object towards its velocity
  SAVIA_FIELD_IN(atLeast(0), float, radius) = 0.5f;
  SAVIA_FIELD_IN(atLeast(0), float, height) = 2;
  SAVIA_FIELD_IN(atLeast(0), float, stoppingDistance) = 0;    // stops this far (along the path) from the destination
  SAVIA_FIELD(float, baseOffset) = 0;          // the object's position sits this high above the mesh
  SAVIA_FIELD(bool, isStopped) = false;        // brakes and holds still, keeping its path
  SAVIA_FIELD(bool, updateRotation) = true;
  // Far from every NavFocus an agent steers at most at Low (see NavFocus).
  SAVIA_FIELD(ObstacleAvoidance, obstacleAvoidance) = ObstacleAvoidance::High;

  // Asks for a path to the mesh point nearest `target`. False (and nothing
  // changes) when the agent is not on the mesh or no mesh is near the target.
  // Does not clear `isStopped`. Renewing it every frame is cheap: while the
  // agent has a path, a destination within `kRetargetDistance` of the end of
  // that path, with open mesh between the two, moves the path's end there
  // instead of planning again; so does one asked for while a path is being
  // planned (the end moves once it is found). A destination farther away, or
  // behind a wall, or more than `kReplanDrift` from where the path was last
  // planned to, plans a new path.
  bool setDestination(const glm::vec3& target);
  static constexpr float kRetargetDistance = 1;  // units
  static constexpr float kReplanDrift = 4;       // units
  // The last destination asked for, as given (not snapped to the mesh).
  const glm::vec3& destination() const { return destination_; }
  // Drops the path; the agent brakes to a halt.
  void resetPath();
  // Teleports the agent to the mesh point nearest `position` (the path is
  // kept and re-planned from there). False, and nothing changes, when no
  // mesh is near.
  bool warp(const glm::vec3& position);

  // True from an accepted setDestination until resetPath() or arrival at the
  // destination itself. An agent with a stopping distance that halts within
  // it keeps its path.
  bool hasPath() const;
  // The path is still being planned.
  bool pathPending() const;
  NavPathStatus pathStatus() const;
  // Length of the rest of the path, along it; 0 without a path.
  float remainingDistance() const;
  // Actual velocity, units/s (zero when not moved by the mesh).
  glm::vec3 velocity() const;
  bool isOnNavMesh() const;

  void onEnable() override;
  void onDisable() override;

 private:
  friend class NavigationService;
  NavigationService* service() const;

  // Bookkeeping owned by the navigation service.
  glm::vec3 destination_{0};
  glm::vec3 target_{0};           // destination snapped to the mesh
  std::uint32_t targetRef_ = 0;   // its polygon
  glm::vec3 plannedTarget_{0};    // the target the last path was planned to
  bool moveEndWhenPlanned_ = false;  // the destination moved near while a path was being planned
  int registryIndex_ = -1;
  int crowdIndex_ = -1;
  bool wanted_ = false;           // registered: active and enabled
  bool placementTried_ = false;   // placement failed; retried when moved or on a new mesh
  bool hasPath_ = false;
  bool arrived_ = false;          // halted within the stopping distance
  bool appliedStopped_ = false;
  bool offMeshWarned_ = false;
  unsigned long writtenVersion_ = 0;
  bool written_ = false;
  glm::vec3 writtenPosition_{0};
  glm::vec3 velocity_{0};
  mutable long remainingFrame_ = -1;
  mutable float remaining_ = 0;
  mutable NavPathStatus status_ = NavPathStatus::Invalid;
  // Parameters last handed to the crowd, to notice changes.
  float appliedSpeed_ = -1, appliedAcceleration_ = -1, appliedRadius_ = -1, appliedHeight_ = -1;
  ObstacleAvoidance appliedAvoidance_ = ObstacleAvoidance::High;
  bool farFromFoci_ = false;  // steers with the far quality (see NavFocus)
};

}  // namespace savia
