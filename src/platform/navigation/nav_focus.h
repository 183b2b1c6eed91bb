#pragma once
#include "platform/core/component.h"
#include "platform/data/codecs.h"

namespace savia {

// Marks what the player watches (a hero, the camera). Crowd agents within
// `radius` of a focus steer with their own avoidance quality; an agent farther
// than that from every focus samples its avoidance at the Low quality
// (NavigationService::kFarAvoidance), about a sixth of High's cost, which only
// changes how it slips past its neighbours. With no focus in the scene every
// agent keeps its own quality.
class NavFocus : public Component {
  SAVIA_COMPONENT(NavFocus)
 public:
  SAVIA_FIELD(float, radius) = 30;  // m, measured on the ground plane

  void onEnable() override;
  void onDisable() override;

 private:
  friend class NavigationService;
  int focusIndex_ = -1;  // slot in the service's focus list
};

}  // namespace savia
