#pragma once
#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/data/codecs.h"

namespace savia {

// Level-design markers the navigation mesh is built from. Each carries its own
// box (centre and size in the object's local space, so the object's position,
// rotation and scale apply), independent of any physics collider.
//
// Moving a marker's object (or a parent), enabling or disabling it makes the
// mesh rebuild before the next navigation query or agent step; edits of its
// fields are read once a frame (or by NavigationService::markDirty()).

// Ground agents may walk on: the top face of the box. A size with y = 0 is a
// flat plane at the centre's height.
class NavWalkable : public Component {
  SAVIA_COMPONENT(NavWalkable)
 public:
  SAVIA_FIELD(glm::vec3, center){0, 0, 0};
  SAVIA_FIELD_IN(atLeast(0), glm::vec3, size){10, 0, 10};

  void onEnable() override;
  void onDisable() override;

 private:
  friend class NavigationService;
  int navIndex_ = -1;  // slot in the service's marker list
};

// A solid box agents walk around (a building, a wall, a rock): nothing inside
// or on top of it is walkable.
class NavObstacle : public Component {
  SAVIA_COMPONENT(NavObstacle)
 public:
  SAVIA_FIELD(glm::vec3, center){0, 0, 0};
  SAVIA_FIELD_IN(atLeast(0), glm::vec3, size){1, 1, 1};

  void onEnable() override;
  void onDisable() override;

 private:
  friend class NavigationService;
  int navIndex_ = -1;
};

}  // namespace savia
