#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/block_pool.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/transform.h"

namespace savia {

class World;

// A scene object: name, tag, layer, active flag, transform and components.
// Objects are created and destroyed through the World.
class GameObject {
 public:
  SAVIA_POOLED_ALLOCATION
  GameObject(World& world, std::string name);
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject();

  World& world() const { return world_; }
  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Handle<GameObject> handle() { return Handle<GameObject>(this, life_); }
  const LifeToken& lifeToken() const { return life_; }

  // Unique within its world, given in creation order from 1 (templates and
  // clones included): what tells two objects of one name apart.
  std::uint64_t id() const { return id_; }
  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag) { tag_ = std::move(tag); }
  bool compareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void setLayer(int layer);

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void setActive(bool active);

  // Destroyed this frame: it still answers until the end of the frame.
  bool isDestroyed() const { return destroyPending_; }
  bool inScene() const { return inWorld_ && !prototype_; }
  // Part of a template the world keeps to clone (never in a scene).
  bool isTemplatePrototype() const { return prototype_; }
  // Kept (with its children) when a scene is replaced.
  void dontDestroyOnLoad();
  bool survivesSceneLoad() const { return survives_; }
  // Name of the scene the object belongs to ("" for templates).
  const std::string& sceneName() const { return scene_; }
  // Path from the root, "Root/Child/Grandchild".
  std::string path() const;

  // Components ---------------------------------------------------------------
  template <class T, class... Args>
  T& addComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    attach(std::move(c));
    return ref;
  }
  Component* addComponent(const TypeInfo& type);
  const PooledVector<std::unique_ptr<Component>>& components() const { return components_; }

  template <class T>
  T* getComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> getComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  // Depth-first: itself, then its children in order.
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto* t = getComponent<T>()) return t;
    for (Transform* child : transform_.children())
      if (auto* t = child->gameObject().getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> getComponentsInChildren(bool includeInactive = false) {
    std::vector<T*> out;
    collectInChildren(out, includeInactive);
    return out;
  }
  // Itself, then its ancestors, nearest first.
  template <class T>
  T* getComponentInParent(bool includeInactive = true) {
    for (Transform* t = &transform_; t; t = t->parent()) {
      GameObject& o = t->gameObject();
      if (!includeInactive && !o.activeInHierarchy()) continue;
      if (auto* c = o.getComponent<T>()) return c;
    }
    return nullptr;
  }

  // Calls the named operation on every component that declares it. Returns
  // how many received it; a message without receiver is not an error.
  int sendMessage(std::string_view method);

 private:
  friend class World;
  friend class Component;
  void attach(std::unique_ptr<Component> c);
  template <class T>
  void collectInChildren(std::vector<T*>& out, bool includeInactive) {
    if (!includeInactive && !activeInHierarchy_) return;
    for (auto* c : getComponents<T>()) out.push_back(c);
    for (Transform* child : transform_.children()) child->gameObject().collectInChildren(out, includeInactive);
  }

  World& world_;
  std::uint64_t id_;
  LifeToken life_;
  Transform transform_;
  std::string name_;
  std::string tag_ = "Untagged";
  std::string scene_;
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;  // set when it enters the world
  bool destroyPending_ = false;
  bool survives_ = false;
  bool inWorld_ = false;  // false while being built by a loader, and for templates
  bool prototype_ = false;
  bool gone_ = false;     // really destroyed (the slot is about to be freed)
  std::size_t slot_ = 0;       // index in the world's object table
  std::size_t layerSlot_ = 0;  // index in the world's list of active objects on its layer
  PooledVector<std::unique_ptr<Component>> components_;
};

}  // namespace savia
