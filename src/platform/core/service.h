#pragma once

namespace savia {

class World;

// An engine service (physics, navigation, audio...) owned by the World and
// created on first use. The World calls these hooks at fixed points of the
// frame, in the order the services were created (see docs/lifecycle.md).
class Service {
 public:
  explicit Service(World& world) : world_(world) {}
  Service(const Service&) = delete;
  Service& operator=(const Service&) = delete;
  virtual ~Service() = default;

  virtual void beginFrame() {}            // after the clock advanced, before any component step
  virtual void fixedStep(float /*dt*/) {} // after the components' fixedUpdate of each step
  virtual void afterUpdate() {}           // after every update()
  virtual void lateFrame() {}             // after every lateUpdate()
  virtual void endFrame() {}              // after deferred destruction and scene loads
  virtual void sceneLoaded() {}           // after a scene's objects entered the world

 protected:
  World& world() const { return world_; }

 private:
  World& world_;
};

}  // namespace savia
