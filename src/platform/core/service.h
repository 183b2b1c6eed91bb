#pragma once
#include <cstddef>
#include <cstdint>

namespace savia {

class World;

// Where a service's frame hooks run among the other services'. The World
// calls each hook stage by stage, and within a stage in the order the
// services were created, so a service that reads another's per-frame state
// says so by its stage rather than by being created first.
enum class ServiceStage : std::uint8_t {
  Scenes,   // the scene service: its endFrame swaps scenes before any other endFrame
  Devices,  // input and display: this frame's keys, mouse, touches and screen size
  Readers,  // what turns that input into events before components run: actions, UI pointers and sticks
  Systems,  // everything else (physics, navigation, animation, audio, ...)
};
inline constexpr std::size_t kServiceStages = 4;

// An engine service (physics, navigation, audio...) owned by the World and
// created on first use. The World calls these hooks at fixed points of the
// frame (see docs/lifecycle.md), in stage order.
class Service {
 public:
  explicit Service(World& world, ServiceStage stage = ServiceStage::Systems) : world_(world), stage_(stage) {}
  Service(const Service&) = delete;
  Service& operator=(const Service&) = delete;
  virtual ~Service() = default;

  ServiceStage stage() const { return stage_; }

  virtual void beginFrame() {}            // after the clock advanced, before any component step
  virtual void fixedStep(float /*dt*/) {} // after the components' fixedUpdate of each step
  virtual void afterUpdate() {}           // after every update()
  virtual void lateFrame() {}             // after every lateUpdate()
  virtual void endFrame() {}              // after deferred destruction
  virtual void sceneLoaded() {}           // after a scene's objects entered the world

 protected:
  World& world() const { return world_; }

 private:
  World& world_;
  ServiceStage stage_;
};

}  // namespace savia
