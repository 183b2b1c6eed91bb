/*
 * Edits the points of a line with checked indices and hands them out in world space. Points are
 * stored as given, and useWorldSpace decides how they are read.
 */
#include "platform/render/line_renderer.h"

#include "platform/core/object.h"
#include "platform/core/world.h"

namespace savia {

SAVIA_REGISTER(LineRenderer)

void LineRenderer::setPositionCount(int count) {
  if (count < 0) {
    world().log().error("LineRenderer \"{0}\": número de puntos negativo ({1})", gameObject().path(), count);
    return;
  }
  // Read before the resize, as back() needs a non-empty list. Points A, B grown to 4 become A, B,
  // B, B.
  const glm::vec3 fill = positions.empty() ? glm::vec3(0) : positions.back();
  positions.resize(static_cast<std::size_t>(count), fill);
}

void LineRenderer::setPosition(int index, const glm::vec3& p) {
  if (index < 0 || index >= positionCount()) {
    world().log().error("LineRenderer \"{0}\": el punto {1} no existe (tiene {2})", gameObject().path(), index,
                        positionCount());
    return;
  }
  positions[static_cast<std::size_t>(index)] = p;
}

glm::vec3 LineRenderer::getPosition(int index) const {
  if (index < 0 || index >= positionCount()) {
    world().log().error("LineRenderer \"{0}\": el punto {1} no existe (tiene {2})", gameObject().path(), index,
                        positionCount());
    return glm::vec3(0);
  }
  return positions[static_cast<std::size_t>(index)];
}

std::vector<glm::vec3> LineRenderer::worldPositions() const {
  if (useWorldSpace) return positions;
  std::vector<glm::vec3> out;
  out.reserve(positions.size());
  // Uses the object's pose at the time of the call, so the result is out of date once the object
  // moves.
  for (const glm::vec3& p : positions) out.push_back(transform().transformPoint(p));
  return out;
}

}  // namespace savia
