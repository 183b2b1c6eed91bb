#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/handle.h"

namespace savia {

using ListenerId = std::uint64_t;

// A notification with listeners. Listeners may be tied to the life of an
// engine object (their `LifeToken`): once it is destroyed they are dropped.
// Listeners added or removed while it is raised take effect from the next
// raise; a listener removed during a raise is not called afterwards.
template <class... Args>
class Signal {
 public:
  ListenerId connect(std::function<void(Args...)> fn) { return add(std::move(fn), {}, false); }
  ListenerId connect(const LifeToken& owner, std::function<void(Args...)> fn) {
    return add(std::move(fn), owner.watch(), true);
  }
  void disconnect(ListenerId id) {
    for (auto& l : listeners_)
      if (l.id == id) l.removed = true;
  }
  void clear() {
    for (auto& l : listeners_) l.removed = true;
  }
  bool empty() const {
    for (auto& l : listeners_)
      if (live(l)) return false;
    return true;
  }

  void operator()(Args... args) { emit(args...); }
  void emit(Args... args) {
    ++depth_;
    const std::size_t n = listeners_.size();
    for (std::size_t i = 0; i < n; ++i) {
      if (!live(listeners_[i])) continue;
      auto fn = listeners_[i].fn;  // the listener may disconnect itself
      fn(args...);
    }
    if (--depth_ == 0) prune();
  }

 private:
  struct Listener {
    ListenerId id;
    std::function<void(Args...)> fn;
    std::weak_ptr<char> owner;
    bool owned;
    bool removed = false;
  };
  static bool live(const Listener& l) { return !l.removed && !(l.owned && l.owner.expired()); }
  ListenerId add(std::function<void(Args...)> fn, std::weak_ptr<char> owner, bool owned) {
    listeners_.push_back({++nextId_, std::move(fn), std::move(owner), owned});
    return nextId_;
  }
  void prune() {
    std::erase_if(listeners_, [](const Listener& l) { return !live(l); });
  }

  std::vector<Listener> listeners_;
  ListenerId nextId_ = 0;
  int depth_ = 0;
};

}  // namespace savia
