/*
 * Applies changes to a scene object that its world must hear about, and walks its parents and
 * components. Layer and active changes store the new value first, then notify the world.
 */
#include "platform/core/object.h"

#include "platform/core/world.h"

namespace savia {

GameObject::GameObject(World& world, std::string name)
    : world_(world), id_(world.nextObjectId_++), transform_(*this), name_(std::move(name)) {}

GameObject::~GameObject() = default;

void GameObject::setLayer(int layer) {
  if (layer < 0 || layer >= kLayerCount || layer == layer_) return;
  const int old = layer_;
  layer_ = layer;
  // layer_ already holds the new value, so the old one is passed along.
  world_.layerChanged(*this, old);
}

void GameObject::setActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  // Outside the world only the flag is stored; a root counts as having an active parent.
  if (inWorld_ && !gone_) {
    Transform* parent = transform_.parent();
    world_.propagateActive(*this, parent ? parent->gameObject().activeInHierarchy() : true);
  }
}

void GameObject::dontDestroyOnLoad() {
  // Survival applies to whole trees: mark the root.
  transform_.root()->gameObject().survives_ = true;
}

std::string GameObject::path() const {
  std::string p = name_;
  // Builds from the leaf upwards: "C", then "B/C", then "A/B/C".
  for (const Transform* t = transform_.parent(); t; t = t->parent()) p = t->gameObject().name() + "/" + p;
  return p;
}

Component* GameObject::addComponent(const TypeInfo& type) {
  if (!type.create) return nullptr;
  std::unique_ptr<Component> c(type.create());
  Component* raw = c.get();
  attach(std::move(c));
  return raw;
}

void GameObject::attach(std::unique_ptr<Component> c) {
  c->object_ = this;
  // Taken before the move, which leaves c null. The owner is set before the world sees the
  // component.
  Component& ref = *c;
  components_.push_back(std::move(c));
  if (inWorld_ && !prototype_) world_.registerComponent(ref);
}

int GameObject::sendMessage(std::string_view method) {
  int receivers = 0;
  // Index loop: a receiver may add components while handling the message.
  for (std::size_t i = 0; i < components_.size(); ++i) {
    // Refers to the component itself, not its slot, so it survives the vector growing during the
    // call.
    Component& c = *components_[i];
    if (MessageFn fn = c.type().message(method)) {
      fn(c);
      ++receivers;
    }
  }
  return receivers;
}

}  // namespace savia
