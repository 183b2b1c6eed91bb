#include "platform/data/late_references.h"

#include <algorithm>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/data/codecs.h"

namespace savia {

LateReferences::LateReferences(World& world) : Service(world) {
  clonedListener_ = world.treeCloned.connect([this](const CloneContext& clone) { copied(clone); });
}

LateReferences::~LateReferences() { world().treeCloned.disconnect(clonedListener_); }

void LateReferences::add(std::vector<LateReference> references) { add(std::move(references), false); }

void LateReferences::addToTemplate(std::vector<LateReference> references) { add(std::move(references), true); }

void LateReferences::add(std::vector<LateReference> references, bool passesToCopies) {
  const double warnAt = world().time().unscaledTime + kAvisoTrasSegundos;
  for (LateReference& r : references) {
    // A file's own {"find"} on the field of a template instance in it
    // overrides the one the template gave it.
    if (passingToCopies_ > 0)
      std::erase_if(pending_, [&](const Pending& p) {
        const bool overridden = p.passesToCopies && p.owner.get() == r.owner && p.reference.path == r.path;
        if (overridden) --passingToCopies_;
        return overridden;
      });
    Handle<Component> owner = handleOf(r.owner);
    r.owner = nullptr;  // only the handle is kept across frames
    pending_.push_back({std::move(owner), std::move(r), warnAt, false, passesToCopies});
    if (passesToCopies) ++passingToCopies_;
  }
  // Force a look on the next chance: the objects may already be there.
  enteredSeen_ = 0;
}

void LateReferences::copied(const CloneContext& clone) {
  if (passingToCopies_ == 0) return;  // most clones: nothing to hand on
  std::vector<LateReference> handed;
  for (const Pending& p : pending_) {
    if (!p.passesToCopies) continue;
    Component* owner = p.owner.get();
    Component* copy = owner ? clone.mapComponent(owner) : nullptr;
    if (!copy) continue;
    LateReference r = p.reference;
    r.owner = copy;
    handed.push_back(std::move(r));
  }
  // The copy's field is still empty (the template's never fills), so it
  // waits from now, like a scene just read.
  if (!handed.empty()) add(std::move(handed), true);
}

std::size_t LateReferences::pending() const {
  return static_cast<std::size_t>(std::count_if(pending_.begin(), pending_.end(), [](const Pending& p) {
    const Component* owner = p.owner.get();
    return !owner || !owner->gameObject().isTemplatePrototype();
  }));
}

void LateReferences::sceneLoaded() { resolve(); }

void LateReferences::endFrame() {
  if (pending_.empty()) return;
  if (world().objectsEntered() != enteredSeen_) resolve();
  warnOverdue();
}

void LateReferences::resolve() {
  enteredSeen_ = world().objectsEntered();
  std::erase_if(pending_, [this](Pending& p) {
    const bool done = settle(p);
    if (done && p.passesToCopies) --passingToCopies_;
    return done;
  });
}

bool LateReferences::settle(Pending& p) {
  Component* owner = p.owner.get();
  if (!owner) return true;                                 // its scene was dropped or unloaded
  if (!owner->gameObject().inScene()) return false;        // a prepared scene or a template: wait
  void* slot = locateInFields(*owner, p.reference.path);
  if (!slot || !p.reference.slot.empty(slot)) return true;  // gone from the field, or set by code
  for (GameObject* candidate : world().findAll(p.reference.name, true))
    if (!candidate->isDestroyed() && p.reference.slot.fill(slot, *candidate, p.reference.type)) return true;
  return false;
}

void LateReferences::warnOverdue() {
  const double now = world().time().unscaledTime;
  for (Pending& p : pending_) {
    if (p.warned || now + kTimeEpsilon < p.warnAt) continue;
    Component* owner = p.owner.get();
    if (!owner || !owner->gameObject().inScene()) continue;
    p.warned = true;
    // In the scene, a template's field is a copy's: it waited from the moment it was made.
    world().log().warning(
        p.passesToCopies
            ? "{0}: el campo \"{1}\" de \"{2}\" en \"{3}\" sigue vacío 5 s después de instanciar su plantilla: "
              "ningún objeto \"{4}\" que lo llene entró en la escena"
            : "{0}: el campo \"{1}\" de \"{2}\" en \"{3}\" sigue vacío 5 s después de cargar la escena: ningún objeto "
              "\"{4}\" que lo llene entró en ella",
        p.reference.where, p.reference.path, owner->type().name, owner->gameObject().path(), p.reference.name);
  }
}

}  // namespace savia
