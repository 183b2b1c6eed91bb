#include "platform/data/late_references.h"

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/data/codecs.h"

namespace savia {

void LateReferences::add(std::vector<LateReference> references) {
  const double warnAt = world().time().unscaledTime + kAvisoTrasSegundos;
  for (LateReference& r : references) {
    Handle<Component> owner = handleOf(r.owner);
    r.owner = nullptr;  // only the handle is kept across frames
    pending_.push_back({std::move(owner), std::move(r), warnAt});
  }
  // Force a look on the next chance: the objects may already be there.
  enteredSeen_ = 0;
}

void LateReferences::sceneLoaded() { resolve(); }

void LateReferences::endFrame() {
  if (pending_.empty()) return;
  if (world().objectsEntered() != enteredSeen_) resolve();
  warnOverdue();
}

void* LateReferences::slotOf(Component& owner, const LateReference& reference) const {
  auto [field, rest] = firstPointerToken(reference.path);
  const FieldInfo* info = owner.type().field(field);
  return info ? info->locate(&owner, rest) : nullptr;
}

void LateReferences::resolve() {
  enteredSeen_ = world().objectsEntered();
  std::erase_if(pending_, [this](Pending& p) {
    Component* owner = p.owner.get();
    if (!owner) return true;                                 // its scene was dropped or unloaded
    if (!owner->gameObject().inScene()) return false;        // still a prepared scene: wait
    void* slot = slotOf(*owner, p.reference);
    if (!slot || !p.reference.slot.empty(slot)) return true;  // gone from the field, or set by code
    for (GameObject* candidate : world().findAll(p.reference.name, true))
      if (!candidate->isDestroyed() && p.reference.slot.fill(slot, *candidate, p.reference.type)) return true;
    return false;
  });
}

void LateReferences::warnOverdue() {
  const double now = world().time().unscaledTime;
  for (Pending& p : pending_) {
    if (p.warned || now + kTimeEpsilon < p.warnAt) continue;
    Component* owner = p.owner.get();
    if (!owner || !owner->gameObject().inScene()) continue;
    p.warned = true;
    world().log().warning(
        "{0}: el campo \"{1}\" de \"{2}\" en \"{3}\" sigue vacío 5 s después de cargar la escena: ningún objeto "
        "\"{4}\" que lo llene entró en ella",
        p.reference.where, p.reference.path, owner->type().name, owner->gameObject().path(), p.reference.name);
  }
}

}  // namespace savia
