#pragma once
#include <string_view>

#include "platform/core/block_pool.h"
#include "platform/core/fields.h"
#include "platform/core/handle.h"
#include "platform/core/registry.h"
#include "platform/core/routine.h"

namespace savia {

class GameObject;
class Transform;
class World;
class Collider;
struct Collision;

// Base of every behaviour attached to a scene object. The engine calls the
// hooks in the order documented in docs/lifecycle.md.
class Component {
 public:
  SAVIA_POOLED_ALLOCATION
  using SaviaFieldOwner = Component;  // no fields; see SAVIA_FIELD
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component();

  virtual const TypeInfo& type() const = 0;

  GameObject& gameObject() const { return *object_; }
  Transform& transform() const;
  World& world() const;

  bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  // Enabled, on an object active in the hierarchy, and not destroyed.
  bool isActiveAndEnabled() const;
  bool isDestroyed() const { return destroyed_; }

  Handle<Component> handle() { return Handle<Component>(this, life_); }
  const LifeToken& lifeToken() const { return life_; }

  // Timed routines, owned by this component: they end when its object is
  // deactivated or destroyed, or when stopped. Disabling only the component
  // leaves them running.
  RoutineId startRoutine(Routine routine);
  // As startRoutine; `onEnd(context)` is called once when it ends however it
  // ends (see RoutineSlot, which is built on it).
  RoutineId startRoutine(Routine routine, void (*onEnd)(void*), void* context);
  void stopRoutine(RoutineId id);
  void stopAllRoutines();

  // Delayed call of a named operation declared in reflect() (see Reflect::message).
  void invoke(std::string_view operation, float delaySeconds);
  void invokeRepeating(std::string_view operation, float delaySeconds, float periodSeconds);
  void cancelInvoke(std::string_view operation);
  void cancelInvoke();  // all of this component's
  bool isInvoking(std::string_view operation) const;

  // Runs start() now unless it already ran, for operations other components
  // may call before this one's first frame (a clone struck in the frame it
  // was made); the engine then does not call start() again.
  void ensureStarted();

  // Lifecycle hooks.
  virtual void awake() {}
  virtual void onEnable() {}
  virtual void start() {}
  virtual void update() {}
  virtual void lateUpdate() {}
  virtual void fixedUpdate() {}
  virtual void onDisable() {}
  virtual void onDestroy() {}
  virtual void onTriggerEnter(Collider&) {}
  virtual void onTriggerExit(Collider&) {}
  virtual void onCollisionEnter(const Collision&) {}

 private:
  friend class GameObject;
  friend class World;
  GameObject* object_ = nullptr;
  LifeToken life_;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enableCalled_ = false;  // onEnable delivered without a matching onDisable
  bool destroyed_ = false;  // destroy requested
  bool destroyDelivered_ = false;
  int worldIndex_ = -1;
  std::array<int, kFramePhases> phaseIndex_{-1, -1, -1};  // in the world's list of each hook it has
};

template <class T>
Handle<T> handleOf(T* c) {
  return c ? Handle<T>(c, c->lifeToken()) : Handle<T>();
}

// First thing in a component class: its type description and the start of
// its field list (after its base's fields). Leaves the access public.
#define SAVIA_COMPONENT(Class)                                   \
  SAVIA_COMPONENT_BASE(Class)                                    \
  static const ::savia::TypeInfo& staticType();                  \
  const ::savia::TypeInfo& type() const override { return staticType(); }

// In the component's .cpp: registers it by name for data files.
#define SAVIA_REGISTER(Class)                                                      \
  const ::savia::TypeInfo& Class::staticType() {                                   \
    static const ::savia::TypeInfo& info = ::savia::registerComponent<Class>(#Class, __FILE__); \
    return info;                                                                   \
  }                                                                                \
  [[maybe_unused]] static const ::savia::TypeInfo& savia_registered_##Class = Class::staticType();

}  // namespace savia
