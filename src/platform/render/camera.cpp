/*
 * Maps points between world, viewport and pixel coordinates for a perspective camera, builds its
 * view and projection matrices, and keeps the list the main camera is picked from. The pixel
 * versions scale by the size of the drawing target and hand over to the viewport versions. Pose
 * and optics are read afresh at each call, so a moved camera or a changed field takes effect at
 * once. A camera joins the list in awake() and leaves it in onDestroy().
 */
#include "platform/render/camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/input/input.h"

namespace savia {

namespace {

// Cameras in wake-up order. Looking the main camera up is frequent (health
// bars, aiming, billboards), so it walks this short list instead of every
// component of the world.
class CameraList : public Service {
 public:
  using Service::Service;
  std::vector<Camera*> cameras;
};

constexpr float kMinFov = 0.01f;
constexpr float kMaxFov = 179.f;
constexpr float kMinNear = 0.0001f;

// Height of the view's top edge above its axis at depth 1: 60 degrees gives tan(30°), about 0.577.
// The clamp is needed because fieldOfView can be written after awake() has checked it.
float tanHalfFov(float fieldOfView) {
  return std::tan(glm::radians(std::clamp(fieldOfView, kMinFov, kMaxFov)) * 0.5f);
}

// Keeps perspective division finite for points in the camera's plane.
float safeDepth(float z) {
  constexpr float eps = 1e-6f;
  if (std::abs(z) >= eps) return z;
  return z < 0 ? -eps : eps;
}

}  // namespace

SAVIA_REGISTER(Camera)

void Camera::awake() {
  // The negated test also catches NaN, for which both comparisons are false. The clip plane test
  // below works the same way.
  if (!(fieldOfView >= kMinFov && fieldOfView <= kMaxFov)) {
    world().log().error("Cámara \"{0}\": fieldOfView {1} fuera de rango; se usa 60", gameObject().path(), fieldOfView);
    fieldOfView = 60;
  }
  if (!(nearClipPlane >= kMinNear) || !(farClipPlane > nearClipPlane)) {
    world().log().error("Cámara \"{0}\": planos de recorte {1}..{2} no válidos; se usan 0.3..1000", gameObject().path(),
                        nearClipPlane, farClipPlane);
    nearClipPlane = 0.3f;
    farClipPlane = 1000;
  }
  world().service<CameraList>().cameras.push_back(this);
}

void Camera::onDestroy() {
  // The list holds plain pointers, so one left behind would dangle in the next main() call.
  if (auto* list = world().findService<CameraList>()) std::erase(list->cameras, this);
}

Camera* Camera::main(World& world) {
  auto* list = world.findService<CameraList>();
  if (!list) return nullptr;
  // Two passes, so a tagged camera wins over an untagged one that woke earlier, even if it draws
  // into a texture.
  for (Camera* c : list->cameras)
    if (c->isActiveAndEnabled() && c->gameObject().compareTag("MainCamera")) return c;
  for (Camera* c : list->cameras)
    if (c->isActiveAndEnabled() && !c->targetTexture && !c->reflection) return c;
  return nullptr;
}

std::vector<Camera*> Camera::all(World& world) {
  auto* list = world.findService<CameraList>();
  return list ? list->cameras : std::vector<Camera*>{};
}

glm::vec2 Camera::pixelSize() const {
  glm::vec2 size;
  if (targetTexture) {
    size = {targetTexture->width, targetTexture->height};
  } else {
    Input& input = world().service<Input>();
    size = {input.screenWidth(), input.screenHeight()};
  }
  // At least one pixel each way, so aspect() and the screen conversions can't divide by zero.
  return glm::max(size, glm::vec2(1));
}

float Camera::aspect() const {
  glm::vec2 s = pixelSize();
  return s.x / s.y;
}

Ray Camera::viewportPointToRay(const glm::vec3& viewport) const {
  const float t = tanHalfFov(fieldOfView);
  // A point on the plane at depth 1. With 60 degrees and a 16:9 target, viewport (1, 0.5) gives
  // about (1.026, 0, 1). Since z is 1, scaling by near puts the ray's origin exactly on the near
  // plane; normalizing first would leave it short of it.
  const glm::vec3 local{(2 * viewport.x - 1) * t * aspect(), (2 * viewport.y - 1) * t, 1};
  const Transform& tr = transform();
  const glm::quat rot = tr.rotation();
  const float near = std::max(nearClipPlane, kMinNear);
  return {tr.position() + rot * (local * near), glm::normalize(rot * local)};
}

Ray Camera::screenPointToRay(const glm::vec3& screen) const {
  glm::vec2 s = pixelSize();
  return viewportPointToRay({screen.x / s.x, screen.y / s.y, screen.z});
}

glm::vec3 Camera::worldToViewportPoint(const glm::vec3& point) const {
  const Transform& tr = transform();
  const glm::vec3 local = glm::inverse(tr.rotation()) * (point - tr.position());
  const float t = tanHalfFov(fieldOfView);
  const float z = safeDepth(local.z);
  // The real depth is returned, not the adjusted one, so z is negative behind the camera. There x
  // and y come out mirrored and can still fall within 0..1: check z first.
  return {(local.x / (z * t * aspect()) + 1) * 0.5f, (local.y / (z * t) + 1) * 0.5f, local.z};
}

glm::vec3 Camera::worldToScreenPoint(const glm::vec3& point) const {
  glm::vec3 v = worldToViewportPoint(point);
  glm::vec2 s = pixelSize();
  return {v.x * s.x, v.y * s.y, v.z};
}

glm::vec3 Camera::viewportToWorldPoint(const glm::vec3& viewport) const {
  const float t = tanHalfFov(fieldOfView);
  // Depth is measured along the camera's axis, not along the ray, which makes this the inverse of
  // worldToViewportPoint(). At z = 0 every viewport point gives the camera's own position.
  const float z = viewport.z;
  const glm::vec3 local{(2 * viewport.x - 1) * t * aspect() * z, (2 * viewport.y - 1) * t * z, z};
  const Transform& tr = transform();
  return tr.position() + tr.rotation() * local;
}

glm::vec3 Camera::screenToWorldPoint(const glm::vec3& screen) const {
  glm::vec2 s = pixelSize();
  return viewportToWorldPoint({screen.x / s.x, screen.y / s.y, screen.z});
}

glm::mat4 Camera::viewMatrix() const {
  const Transform& tr = transform();
  const glm::mat4 pose = glm::translate(glm::mat4(1), tr.position()) * glm::mat4_cast(tr.rotation());
  // Camera space looks down +Z; GL view space looks down -Z.
  return glm::scale(glm::mat4(1), glm::vec3(1, 1, -1)) * glm::inverse(pose);
}

glm::mat4 Camera::projectionMatrix() const {
  const float near = std::max(nearClipPlane, kMinNear);
  // Keeps the far plane beyond the near one, as the projection divides by their difference: near
  // 0.3 with far 0.1 uses 0.3003.
  const float far = std::max(farClipPlane, near * 1.001f);
  return glm::perspective(glm::radians(std::clamp(fieldOfView, kMinFov, kMaxFov)), aspect(), near, far);
}

void Camera::copyFrom(const Camera& other) {
  if (&other == this) return;
  fieldOfView = other.fieldOfView;
  nearClipPlane = other.nearClipPlane;
  farClipPlane = other.farClipPlane;
  depth = other.depth;
  cullingMask = other.cullingMask;
  backgroundColor = other.backgroundColor;
  targetTexture = other.targetTexture;
}

}  // namespace savia
