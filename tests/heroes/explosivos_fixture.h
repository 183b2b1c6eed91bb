#pragma once
// A thrower standing on flat ground, a bomb template, an ability icon and an
// effect template for the explosive abilities' tests.
#include <glm/glm.hpp>

#include <string>

#include "combat/combat_fixture.h"
#include "platform/ui/ui.h"

namespace savia::test {

// Exact in binary, so fuses and cooldowns end on known frames.
constexpr float kDtExplosivos = 1.f / 32.f;

class ExplosivosTest : public CombatTest {
 public:
  void SetUp() override {
    CombatTest::SetUp();
    suelo();
  }
  void frames(int n, float dt = kDtExplosivos) { CombatTest::frames(n, dt); }
  double ahora() { return world().time().time; }

  // The hero carrying the ability, facing `yaw` degrees, with its exit point
  // 1.5 above and 1 in front of its feet.
  GameObject& lanzador(const glm::vec3& pos = {0, 0, 0}, float yaw = 0) {
    GameObject& h = world().createObject("Lanzador");
    h.transform().setPosition(pos);
    h.transform().setEulerAngles({0, yaw, 0});
    salida = &world().createObject("Salida", &h.transform()).transform();
    salida->setLocalPosition({0, 1.5f, 1});
    return h;
  }
  Handle<Transform> salidaRef() { return Handle<Transform>(salida, salida->gameObject().lifeToken()); }

  // An inactive bomb; with a body of its own that the throw must retune.
  Template bomba(bool conCuerpo = false) {
    GameObject& b = world().createDetached("Bomba");
    b.setActive(false);
    b.addComponent<SphereCollider>().radius = 0.2f;
    if (conCuerpo) {
      auto& rb = b.addComponent<RigidBody>();
      rb.mass = 5;
      rb.useGravity = false;
      rb.drag = 0;
      rb.angularDrag = 0.1f;
    }
    world().enter(b);
    Template t;
    t.object = b.handle();
    return t;
  }
  Template efecto() {
    GameObject& e = world().createObject("Explosion");
    e.setActive(false);
    Template t;
    t.object = e.handle();
    return t;
  }
  UiImage& icono(const Color& color = {0.5f, 1, 0.25f, 0.8f}) {
    GameObject& canvas = world().createObject("Canvas");
    canvas.addComponent<UiCanvas>();
    GameObject& o = world().createObject("Icono", &canvas.transform());
    o.transform().setLocalScale({2, 2, 1});
    auto& img = o.addComponent<UiImage>();
    img.color = color;
    img.imageType = UiImageType::Filled;
    return img;
  }
  int bombas() { return vivos("Bomba(Clone)"); }
  GameObject* ultimaBomba() {
    auto todas = world().findAll("Bomba(Clone)", true);
    return todas.empty() ? nullptr : todas.back();
  }
  int efectos() { return vivos("Explosion(Clone)"); }

  Transform* salida = nullptr;
};

inline testing::AssertionResult mismoColor(const Color& a, const Color& b, float tol = 1e-4f) {
  if (std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol && std::abs(a.a - b.a) <= tol)
    return testing::AssertionSuccess();
  return testing::AssertionFailure() << "(" << a.r << ", " << a.g << ", " << a.b << ", " << a.a << ") is not (" << b.r
                                     << ", " << b.g << ", " << b.b << ", " << b.a << ")";
}

}  // namespace savia::test
