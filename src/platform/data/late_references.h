#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/service.h"
#include "platform/data/load_context.h"

namespace savia {

// Fills the reference fields that scene files wrote as {"find": "Name"}: when
// an object of that name enters the world (with the scene, or cloned later,
// such as the hero spawned at "Aparicion"), the field takes the first such
// object (its transform, or its first component of the field's type). One
// still empty 5 s (unscaled) after its scene was read is warned about once,
// naming the field and the name; it keeps waiting. A field that code has set
// meanwhile is left as it is.
class LateReferences : public Service {
 public:
  static constexpr double kAvisoTrasSegundos = 5.0;  // the warning says "5 s"

  explicit LateReferences(World& world) : Service(world) {}

  // Takes over the late references of a scene file just read.
  void add(std::vector<LateReference> references);
  // How many are still waiting for their object.
  std::size_t pending() const { return pending_.size(); }

  void sceneLoaded() override;  // the new scene may hold the objects named
  void endFrame() override;     // objects entered during the frame; overdue warnings

 private:
  struct Pending {
    Handle<Component> owner;
    LateReference reference;
    double warnAt;
    bool warned = false;
  };
  // Fills what the objects now in the world can fill; drops what is done or gone.
  void resolve();
  void* slotOf(Component& owner, const LateReference& reference) const;
  void warnOverdue();

  std::vector<Pending> pending_;
  std::uint64_t enteredSeen_ = 0;  // World::objectsEntered() at the last look
};

}  // namespace savia
