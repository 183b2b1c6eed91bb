/*
 * Shared set-up for the physics tests: helpers that place objects with colliders in the test
 * world, and a probe that logs contact hooks. A test builds its objects, attaches probes, advances
 * time with steps() and compares the logged strings in order. References returned by the helpers
 * are to components that live in the world, so they end with their objects.
 */
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/physics/physics.h"
#include "support/world_fixture.h"

namespace savia::test {

// Writes down every contact hook its object receives, as "enter:Other",
// "exit:Other" and "hit:Other" (the other collider's object name).
class PhysicsProbe : public Component {
  SAVIA_COMPONENT(PhysicsProbe)
 public:
  // The event is logged before onEnter runs, so whatever the handler causes, such as an exit,
  // comes after it in the list.
  void onTriggerEnter(Collider& other) override {
    events.push_back("enter:" + other.gameObject().name());
    if (onEnter) onEnter(other);
  }
  void onTriggerExit(Collider& other) override { events.push_back("exit:" + other.gameObject().name()); }
  void onCollisionEnter(const Collision& c) override {
    events.push_back("hit:" + c.gameObject->name());
    // Stores a copy, so that tests can look at the hit after the step.
    collisions.push_back(c);
  }
  std::vector<std::string> events;
  std::vector<Collision> collisions;
  std::function<void(Collider&)> onEnter;
};

class PhysicsTest : public WorldTest {
 public:
  PhysicsService& ph() { return world().service<PhysicsService>(); }

  GameObject& object(const std::string& name, const glm::vec3& pos, int layer = 0) {
    GameObject& o = world().createObject(name);
    o.transform().setPosition(pos);
    o.setLayer(layer);
    return o;
  }
  BoxCollider& box(const std::string& name, const glm::vec3& pos, const glm::vec3& size = glm::vec3(1), int layer = 0,
                   bool trigger = false) {
    GameObject& o = object(name, pos, layer);
    auto& c = o.addComponent<BoxCollider>();
    c.size = size;
    c.isTrigger = trigger;
    return c;
  }
  SphereCollider& sphere(const std::string& name, const glm::vec3& pos, float radius = 0.5f, int layer = 0,
                         bool trigger = false) {
    GameObject& o = object(name, pos, layer);
    auto& c = o.addComponent<SphereCollider>();
    c.radius = radius;
    c.isTrigger = trigger;
    return c;
  }
  PhysicsProbe& probe(GameObject& o) { return o.addComponent<PhysicsProbe>(); }

  // Keeps the list's order, so comparisons check that too. Entries must not be null.
  template <class List>
  std::vector<std::string> names(const List& cs) {
    std::vector<std::string> out;
    for (Collider* c : cs) out.push_back(c->gameObject().name());
    return out;
  }
  // One physics step of 0.02 s per frame.
  void steps(int n) { frames(n, Time::kFixedStep); }
};

}  // namespace savia::test
