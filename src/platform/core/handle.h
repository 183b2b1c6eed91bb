#pragma once
#include <cassert>
#include <memory>

#include "platform/core/block_pool.h"

namespace savia {

// Every engine object (scene object or component) owns a life token. A handle
// keeps a weak view of that token, so it reads as empty as soon as the target
// is really destroyed (at the end of the frame it was destroyed in).
class LifeToken {
 public:
  LifeToken() : token_(std::allocate_shared<char>(block_pool::Allocator<char>{}, 0)) {}
  LifeToken(const LifeToken&) = delete;
  LifeToken& operator=(const LifeToken&) = delete;
  std::weak_ptr<char> watch() const { return token_; }
  void end() { token_.reset(); }
  bool alive() const { return static_cast<bool>(token_); }

 private:
  std::shared_ptr<char> token_;
};

template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}
  Handle(T* target, const LifeToken& token) : life_(token.watch()), raw_(target) {}
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Handle(const Handle<U>& other) : life_(other.life_), raw_(other.raw_) {}

  T* get() const { return life_.expired() ? nullptr : raw_; }
  T* operator->() const { return get(); }
  // Dereferencing an empty handle is a bug in the caller: debug builds stop
  // there, naming it, instead of reading through a null pointer later.
  T& operator*() const {
    T* target = get();
    assert(target && "dereferenced an empty handle (its target is gone or was never set)");
    return *target;
  }
  explicit operator bool() const { return get() != nullptr; }
  void reset() { life_.reset(); raw_ = nullptr; }

  // Two handles are equal when they name the same target (or are both empty).
  friend bool operator==(const Handle& a, const Handle& b) { return a.get() == b.get(); }
  friend bool operator==(const Handle& a, const T* b) { return a.get() == b; }

 private:
  template <class U>
  friend class Handle;
  template <class To, class From>
  friend Handle<To> handle_cast(const Handle<From>& h);
  std::weak_ptr<char> life_;
  T* raw_ = nullptr;
};

// Handles onto a target that may be a different dynamic type (downcast):
// empty when the target is gone or is not a To.
template <class To, class From>
Handle<To> handle_cast(const Handle<From>& h) {
  Handle<To> out;
  if (To* t = dynamic_cast<To*>(h.get())) {
    out.life_ = h.life_;
    out.raw_ = t;
  }
  return out;
}

}  // namespace savia
