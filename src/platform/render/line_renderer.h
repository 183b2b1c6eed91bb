#pragma once
#include <glm/glm.hpp>

#include <vector>

#include "platform/core/color.h"
#include "platform/core/component.h"
#include "platform/data/codecs.h"

namespace savia {

// A flat strip through a list of points (beams, aiming lines). Hidden while
// the component is disabled.
class LineRenderer final : public Component {
  SAVIA_COMPONENT(LineRenderer)
 public:
  SAVIA_FIELD(std::vector<glm::vec3>, positions){glm::vec3(0), glm::vec3(0, 0, 1)};
  SAVIA_FIELD_IN(atLeast(0), float, width) = 0.1f;
  SAVIA_FIELD(Color, color) = Color::white();
  SAVIA_FIELD(bool, useWorldSpace) = true;  // false: positions are in the object's local space
  SAVIA_FIELD(bool, loop) = false;          // joins the last point back to the first

  int positionCount() const { return static_cast<int>(positions.size()); }
  // Growing keeps the existing points and adds copies of the last one (or the
  // origin); a negative count is an error and changes nothing.
  void setPositionCount(int count);
  // An index outside 0..positionCount()-1 is logged and ignored (reads give
  // the origin).
  void setPosition(int index, const glm::vec3& p);
  glm::vec3 getPosition(int index) const;
  void setPositions(std::vector<glm::vec3> points) { positions = std::move(points); }
  // The points in world space, whatever `useWorldSpace` says.
  std::vector<glm::vec3> worldPositions() const;
};

}  // namespace savia
