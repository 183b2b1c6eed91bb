#pragma once
// Shared pieces of the camera tests: a box in a layer, a mouse nudge, and a
// readable comparison of points.
#include <gtest/gtest.h>

#include "platform/physics/physics.h"
#include "support/world_fixture.h"

namespace savia::test {

constexpr float kDtCamara = 1.f / 60.f;

inline testing::AssertionResult cercaDe(const glm::vec3& a, const glm::vec3& b, float tol = 1e-3f) {
  if (glm::all(glm::lessThanEqual(glm::abs(a - b), glm::vec3(tol)))) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") is not (" << b.x << ", " << b.y
                                     << ", " << b.z << ")";
}

class CameraTest : public WorldTest {
 public:
  GameObject& caja(const char* nombre, const glm::vec3& centro, const glm::vec3& tam, int capa, bool trigger = false) {
    GameObject& o = world().createDetached(nombre);
    o.setLayer(capa);
    o.transform().setPosition(centro);
    auto& box = o.addComponent<BoxCollider>();
    box.size = tam;
    box.isTrigger = trigger;
    world().enter(o);
    return o;
  }
  // One frame with the mouse moved by `pixeles`.
  void raton(glm::vec2 pixeles) {
    world().service<Input>().mouseMotionEvent(pixeles);
    frames(1, kDtCamara);
  }
  static Handle<Transform> ref(Transform& t) { return t.handle(); }
};

}  // namespace savia::test
