#pragma once
#include <glm/glm.hpp>

#include <string>

#include "platform/navigation/navigation.h"
#include "support/world_fixture.h"

namespace savia::test {

// A world with helpers to lay out walkable ground, obstacle boxes and agents.
class NavTest : public WorldTest {
 public:
  // Agent tests step at 30 frames a second.
  void frames(int n, float dt = 1.f / 30.f) { WorldTest::frames(n, dt); }

  NavigationService& nav() { return world().service<NavigationService>(); }

  NavWalkable& ground(const glm::vec3& at, const glm::vec3& size, const std::string& name = "Suelo") {
    GameObject& o = world().createObject(name);
    o.transform().setPosition(at);
    auto& w = o.addComponent<NavWalkable>();
    w.size = size;
    return w;
  }
  NavObstacle& box(const glm::vec3& at, const glm::vec3& size, const std::string& name = "Casa") {
    GameObject& o = world().createObject(name);
    o.transform().setPosition(at);
    auto& b = o.addComponent<NavObstacle>();
    b.size = size;
    return b;
  }
  NavMeshAgent& agent(const glm::vec3& at, const std::string& name = "Zombi") {
    GameObject& o = world().createObject(name);
    o.transform().setPosition(at);
    return o.addComponent<NavMeshAgent>();
  }
  static float horizontal(const glm::vec3& a, const glm::vec3& b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

  // Runs frames until `done` holds or `maxFrames` pass; the frames used.
  template <class F>
  int runUntil(F done, int maxFrames, float dt = 1.f / 30.f) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return i;
      world().step(dt);
    }
    return maxFrames;
  }
};

}  // namespace savia::test
