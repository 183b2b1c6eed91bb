#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/service.h"
#include "platform/core/signal.h"
#include "platform/data/load_context.h"

namespace savia {

// Fills the reference fields that data files wrote as {"find": "Name"}: when
// an object of that name enters the world (with the scene, or cloned later,
// such as the hero spawned at "Aparicion"), the field takes the first such
// object (its transform, or its first component of the field's type). One
// still empty 5 s (unscaled) after its scene was read is warned about once,
// naming the field and the name; it keeps waiting. A field that code has set
// meanwhile is left as it is.
// A template file's late references wait on its prototype, which never
// enters a scene: each copy of the prototype (a run-time clone, or an instance
// in a scene file) waits in turn, from the moment it was made, in the scene
// it enters.
class LateReferences : public Service {
 public:
  static constexpr double kAvisoTrasSegundos = 5.0;  // the warning says "5 s"

  explicit LateReferences(World& world);
  ~LateReferences() override;

  // Takes over the late references of a scene file just read.
  void add(std::vector<LateReference> references);
  // Takes over the late references of a template file just read: they pass
  // to every copy of the template's tree.
  void addToTemplate(std::vector<LateReference> references);
  // How many are still waiting for their object (a template's own, which
  // only its copies fill, are not counted).
  std::size_t pending() const;

  void sceneLoaded() override;  // the new scene may hold the objects named
  void endFrame() override;     // objects entered during the frame; overdue warnings

 private:
  struct Pending {
    Handle<Component> owner;
    LateReference reference;
    double warnAt;
    bool warned = false;
    bool passesToCopies = false;  // from a template file
  };
  void add(std::vector<LateReference> references, bool passesToCopies);
  // A tree was copied: the copies of template components wait in their turn.
  void copied(const CloneContext& clone);
  // Fills what the objects now in the world can fill; drops what is done or gone.
  void resolve();
  // Fills `p` if it can; true when it waits no more (filled, set by code, or gone).
  bool settle(Pending& p);
  void warnOverdue();

  std::vector<Pending> pending_;
  std::uint64_t enteredSeen_ = 0;  // World::objectsEntered() at the last look
  ListenerId clonedListener_{};
  std::size_t passingToCopies_ = 0;  // how many of pending_ pass to copies
};

}  // namespace savia
