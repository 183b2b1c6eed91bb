// The World, in order:
//   - construction, teardown and the service list;
//   - the frame loop (docs/lifecycle.md, "One frame, in order");
//   - delayed calls (invoke);
//   - objects: creation, entering the world, activation, layers, finding;
//   - cloning; destruction (deferred, delayed, of components);
//   - the scene swap hooks used by the scene service.
#include "platform/core/world.h"

#include <algorithm>
#include <atomic>
#include <chrono>

#include "platform/data/load_context.h"
#include "platform/data/project_settings.h"
#include "platform/data/template.h"

namespace savia {
namespace {
// A depth rather than a flag, because scopes nest: an awake() that creates an object inside step()
// goes from 1 to 2 and back to 1, and componentCodeRunning() stays true until the outermost scope
// ends.
struct BusyScope {
  explicit BusyScope(int& depth) : depth_(depth) { ++depth_; }
  ~BusyScope() { --depth_; }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;
  int& depth_;
};
}  // namespace

// Members are initialised in the order the header declares them, so options_ must stay ahead of
// random_, which reads its seed, and time_ and log_ ahead of scheduler_. Project settings load in
// the body, when every member they could reach exists.
World::World(WorldOptions options) : options_(std::move(options)), random_(options_.seed), scheduler_(time_, log_) {
  if (options_.assetsDir.empty()) options_.assetsDir = SAVIA_ASSETS_DIR;
  loadProjectSettings(*this, options_.assetsDir / "project.json");
}

World::~World() {
  shuttingDown_ = true;
  // Not lowered again, so componentCodeRunning() reads true for the whole teardown.
  ++busy_;
  // Destroy everything in order so components see a consistent world. By
  // index: an onDestroy may create objects, which are torn down in turn.
  for (std::size_t i = 0; i < objects_.size(); ++i)
    if (GameObject* o = objects_[i].get(); o && !o->transform().parent() && !o->gone_) destroyNow(*o);
  // Services are still there up to this point, so an onDestroy() can use them.
  objects_.clear();
  for (auto& s : services_) {
    // Each service leaves both lookups before it is freed, so findService() gives null for it, not
    // a dangling pointer, while the remaining services go down.
    std::replace(serviceBySlot_.begin(), serviceBySlot_.end(), s.get(), static_cast<Service*>(nullptr));
    for (auto& stage : servicesByStage_) std::erase(stage, s.get());
    s.reset();
  }
  services_.clear();
}

void World::adopt(std::unique_ptr<Service> service) {
  servicesByStage_[static_cast<std::size_t>(service->stage())].push_back(service.get());
  services_.push_back(std::move(service));
}

std::size_t World::newServiceSlot() {
  // One counter for the whole process, so a service type has the same slot in every world; a
  // world's table holds null for types it has not created.
  static std::atomic<std::size_t> next{0};
  return next++;
}

// A negative scale counts as 0, which stops scaled time: fixed steps and delayed calls then stand
// still while the frame phases go on running with a deltaTime of 0.
void World::setTimeScale(float scale) { time_.timeScale = std::max(0.f, scale); }

// Frame loop ------------------------------------------------------------------

void World::step(float frameSeconds) {
  frameSeconds = std::max(0.f, frameSeconds);
  ++time_.frameCount;
  time_.unscaledDeltaTime = frameSeconds;
  time_.unscaledTime += frameSeconds;
  // Only scaled time follows timeScale: a 0.02 s frame at scale 0.5 adds 0.01 to time and 0.02 to
  // unscaledTime.
  time_.deltaTime = frameSeconds * time_.timeScale;
  time_.time += time_.deltaTime;
  time_.realtimeSinceStartup = realtimeOverride_ ? *realtimeOverride_ : time_.unscaledTime;

  ++busy_;
  // Before any hook of this frame, or the changes those hooks note would be thrown away.
  journal_.restart();
  forEachService([](Service& s) { s.beginFrame(); });
  // Ahead of the phases, so a component's start() precedes its first fixedUpdate() or update().
  // One that wakes later in this frame starts in the next, and dispatch() skips it until then.
  runPendingStarts();
  fixedSteps();

  dispatch(FramePhase::Update);
  forEachService([](Service& s) { s.afterUpdate(); });
  scheduler_.resume();
  processInvokes();

  dispatch(FramePhase::LateUpdate);
  forEachService([](Service& s) { s.lateFrame(); });

  processDestruction();
  // Lowered before endFrame, where the scene service may swap scenes; componentCodeRunning() would
  // otherwise still tell it to wait.
  --busy_;
  // The scene service comes first (ServiceStage::Scenes): a scene asked for
  // this frame is in before the other services' endFrame.
  forEachService([](Service& s) { s.endFrame(); });
}

// Components added meanwhile wait for the next pass: the count is taken first.
void World::dispatch(FramePhase phase) {
  // Walked by index because a hook may add components and so move the vector's storage. Removal
  // only blanks a slot, so the positions below n stay put during the walk.
  const auto& list = phaseLists_[static_cast<int>(phase)];
  const std::size_t n = list.size();
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = list[i];
    if (!c || !c->started_ || !c->isActiveAndEnabled()) continue;
    switch (phase) {
      case FramePhase::Update: c->update(); break;
      case FramePhase::LateUpdate: c->lateUpdate(); break;
      case FramePhase::FixedUpdate: c->fixedUpdate(); break;
    }
  }
}

// Remembers the component's position in each list, so delist() can blank its slots without
// searching.
void World::enlist(Component& c) {
  c.worldIndex_ = static_cast<int>(components_.size());
  components_.push_back(&c);
  const auto& runs = c.type().runsIn;
  for (int p = 0; p < kFramePhases; ++p)
    if (runs[p]) {
      c.phaseIndex_[p] = static_cast<int>(phaseLists_[p].size());
      phaseLists_[p].push_back(&c);
    }
}

void World::delist(Component& c) {
  auto clear = [&](std::vector<Component*>& list, int& index) {
    // The slot must really hold this component: one that was never enlisted has nothing to blank,
    // and a stale index must not wipe another's entry.
    const bool listed = index >= 0 && index < static_cast<int>(list.size()) && list[index] == &c;
    if (listed) list[index] = nullptr;
    index = -1;
    return listed;
  };
  // Only holes in components_ are counted; the phase lists have their own but are compacted at the
  // same time.
  if (clear(components_, c.worldIndex_)) ++componentHoles_;
  for (int p = 0; p < kFramePhases; ++p) clear(phaseLists_[p], c.phaseIndex_[p]);
}

void World::runPendingStarts() {
  if (pendingStart_.empty()) return;
  PooledVector<Handle<Component>> batch;
  // Swapped out first, so components queued by a start() go into a fresh list and wait for the
  // next frame.
  batch.swap(pendingStart_);
  for (auto& h : batch) {
    Component* c = h.get();
    // A component can be queued twice, for instance when its object is switched off and on before
    // its first frame; the second entry finds started_ set and is dropped.
    if (!c || c->started_) continue;
    if (!c->isActiveAndEnabled()) continue;  // queued again when it becomes active
    // Set before the call, so a start() that toggles its own object does not queue itself again.
    c->started_ = true;
    c->start();
  }
}

void World::fixedSteps() {
  // Unused time carries over to the next frame: with a step of 0.02, a deltaTime of 0.05 runs two
  // steps and leaves 0.01.
  fixedAccumulator_ += time_.deltaTime;
  const double stepLength = time_.fixedDeltaTime;
  // The epsilon lets a step run when rounding leaves the sum a hair short of its length; the
  // accumulator may then end slightly below zero, which the next frame makes up.
  while (fixedAccumulator_ >= stepLength - kTimeEpsilon) {
    fixedAccumulator_ -= stepLength;
    time_.inFixedStep = true;
    dispatch(FramePhase::FixedUpdate);
    forEachService([this](Service& s) { s.fixedStep(time_.fixedDeltaTime); });
    time_.inFixedStep = false;
  }
}

// Delayed calls -----------------------------------------------------------------

void World::scheduleInvoke(Component& c, std::string_view operation, float delay, float period) {
  // An operation the type does not declare is logged and dropped here, so each stored invocation
  // has a function to call.
  const auto declared = c.type().messages.find(operation);
  if (declared == c.type().messages.end()) {
    log_.error("\"{0}\" no declara la operación \"{1}\" para llamarla con retraso", c.type().name, operation);
    return;
  }
  // Due in scaled time. A call with no delay made during update() still runs this frame, as
  // processInvokes() comes later; one made from inside a delayed call waits for the next frame.
  invocations_.push_back({handleOf(&c), declared->first, declared->second, time_.time + std::max(0.f, delay),
                          std::max(0.f, period)});
}

void World::cancelInvoke(const Component& c, std::string_view operation) {
  // Only empties the target instead of erasing, because a delayed call may cancel others while
  // processInvokes() is walking this vector; that method sweeps the empty entries out at its end.
  for (auto& inv : invocations_)
    if (inv.target.get() == &c && (operation.empty() || inv.operation == operation)) inv.target.reset();
}

bool World::isInvoking(const Component& c, std::string_view operation) const {
  // A one-time call has its target emptied before it runs, so from inside it this reads false for
  // that entry, while a repeating one still reads true.
  return std::any_of(invocations_.begin(), invocations_.end(), [&](const Invocation& inv) {
    return inv.target.get() == &c && (operation.empty() || inv.operation == operation);
  });
}

void World::processInvokes() {
  const std::size_t n = invocations_.size();
  for (std::size_t i = 0; i < n; ++i) {
    // Only a dead or cancelled target is passed over here: the call is made even if the component
    // is disabled or its object inactive.
    Component* c = invocations_[i].target.get();
    if (!c || time_.time < invocations_[i].due - kTimeEpsilon) continue;
    MessageFn fn = invocations_[i].fn;
    // The next time is counted from the due time and not from now, which keeps the rhythm: with a
    // period of 1, a call due at 1.0 that runs at 1.3 is next due at 2.0. An entry runs at most
    // once a frame.
    if (invocations_[i].period > 0)
      invocations_[i].due += invocations_[i].period;
    else
      invocations_[i].target.reset();
    fn(*c);  // may schedule more: the vector can grow, so index again after
  }
  std::erase_if(invocations_, [](const Invocation& inv) { return !inv.target; });
}

// Objects ---------------------------------------------------------------------

GameObject& World::createDetached(std::string name) {
  auto o = std::make_unique<GameObject>(*this, std::move(name));
  // The object's index in objects_, through which it is later freed without a search. It holds
  // until processDestruction() closes the gaps and renumbers.
  o->slot_ = objects_.size();
  GameObject& ref = *o;
  objects_.push_back(std::move(o));
  return ref;
}

GameObject& World::createObject(std::string name, Transform* parent) {
  GameObject& o = createDetached(std::move(name));
  enter(o, parent);
  return o;
}

void World::forEachInTree(GameObject& root, const std::function<void(GameObject&)>& fn) {
  // Parent first, then each child's subtree. Code that frees a tree relies on this order: read
  // backwards, it puts children before their parents.
  fn(root);
  // A copy, so the loop does not depend on the parent's own list staying unchanged while fn runs.
  auto children = root.transform().children();
  for (Transform* t : children) forEachInTree(t->gameObject(), fn);
}

void World::registerComponent(Component& c) {
  enlist(c);
  GameObject& o = c.gameObject();
  // On an inactive object the component is only enlisted; objectActivated() wakes it later.
  if (o.activeInHierarchy_) {
    // Added at run time to a live object: it wakes up at once.
    c.awoken_ = true;
    c.awake();
    // Everything is tested again because awake() may have switched the object off, or disabled or
    // enabled the component; enableCalled_ keeps onEnable() from being delivered twice.
    if (o.activeInHierarchy_ && c.enabled_ && !c.enableCalled_) {
      c.enableCalled_ = true;
      c.onEnable();
    }
    if (!c.started_) pendingStart_.push_back(handleOf(&c));
  }
}

void World::enter(GameObject& root, Transform* parent) {
  BusyScope busy(busy_);
  // Registration covers the whole tree before any component wakes, so an awake() finds its
  // relatives already in the world. Under an inactive parent nothing wakes yet.
  registerTree(root, parent);
  propagateActive(root, parent ? parent->gameObject().activeInHierarchy_ : true);
}

void World::registerTree(GameObject& root, Transform* parent) {
  if (parent) root.transform().setParent(parent, false);
  // Children join their parent's scene; a root keeps the scene a loader gave it.
  const std::string scene = parent ? parent->gameObject().scene_ : root.scene_.empty() ? sceneOfNewObjects_ : root.scene_;
  forEachInTree(root, [&](GameObject& o) {
    // Objects already in the world are passed over, so they are not counted or enlisted a second
    // time.
    if (o.inWorld_) return;
    o.inWorld_ = true;
    o.prototype_ = false;
    if (o.scene_.empty()) o.scene_ = scene;
    ++liveObjects_;
    ++objectsEntered_;
    for (auto& c : o.components_) enlist(*c);
  });
}

void World::discardDetached(GameObject& root) {
  root.transform().detachFromParent();
  PooledVector<std::size_t> slots;
  forEachInTree(root, [&](GameObject& o) {
    // No hooks are delivered and nothing is delisted, as the tree never entered the world. Every
    // life ends before the first object is freed, so handles into the tree read null from here on.
    o.gone_ = true;
    o.life_.end();
    for (auto& c : o.components_) c->life_.end();
    slots.push_back(o.slot_);
  });
  // Free children before parents, after the walk: the walk reads the links.
  for (auto it = slots.rbegin(); it != slots.rend(); ++it) objects_[*it].reset();
  objectsDirty_ = true;
}

void World::keepAsPrototype(GameObject& root) {
  // The mark makes destroy() ignore these objects; registerTree() clears it from an object that
  // enters the world.
  forEachInTree(root, [](GameObject& o) { o.prototype_ = true; });
}

// The whole subtree's flags change first, then the components hear of it in
// tree order: when an onEnable runs, every object of the tree already reads
// as active (and can be found).
void World::propagateActive(GameObject& o, bool parentActive) {
  // Handles and not pointers, since a hook called below may cause a later object in the list to
  // go.
  PooledVector<Handle<GameObject>> changed;
  collectActiveChanges(o, parentActive, changed);
  for (auto& h : changed) {
    GameObject* c = h.get();
    if (!c || c->gone_) continue;
    // The flag is read afresh: if an earlier hook has switched this object off again, it goes to
    // objectDeactivated(), which sends no onDisable() to components that never had onEnable().
    if (c->activeInHierarchy_)
      objectActivated(*c);
    else
      objectDeactivated(*c);
  }
}

void World::collectActiveChanges(GameObject& o, bool parentActive, PooledVector<Handle<GameObject>>& changed) {
  const bool now = parentActive && o.activeSelf_ && !o.gone_;
  // Only real changes are listed. A child switched off by its own flag stays inactive when its
  // parent goes off and on, so its components hear nothing.
  if (now != o.activeInHierarchy_) {
    o.activeInHierarchy_ = now;
    // The layer lists hold just the active objects, so they change together with the flag and
    // before any hook runs.
    if (now)
      addToLayer(o, o.layer_);
    else
      removeFromLayer(o, o.layer_);
    changed.push_back(o.handle());
  }
  for (Transform* t : o.transform().children()) collectActiveChanges(t->gameObject(), o.activeInHierarchy_, changed);
}

void World::objectActivated(GameObject& o) {
  // By index, with the size read each time, because a hook may add components to this object.
  for (std::size_t i = 0; i < o.components_.size(); ++i) {
    // A hook of an earlier component deactivated the object: the rest wait
    // for its next activation.
    if (!o.activeInHierarchy_) return;
    Component& c = *o.components_[i];
    // awake() comes once in a component's life, even for a disabled one; onEnable() comes at each
    // activation, provided the component is enabled.
    if (!c.awoken_) {
      c.awoken_ = true;
      c.awake();
    }
    if (!o.activeInHierarchy_) return;  // awake() deactivated its own object
    if (c.enabled_ && !c.enableCalled_) {
      c.enableCalled_ = true;
      c.onEnable();
    }
    if (!c.started_) pendingStart_.push_back(handleOf(&c));
  }
}

void World::objectDeactivated(GameObject& o) {
  for (std::size_t i = 0; i < o.components_.size(); ++i) {
    Component& c = *o.components_[i];
    // enableCalled_ pairs the hooks: onDisable() goes only to components whose onEnable() was
    // delivered and not yet answered.
    if (c.enableCalled_) {
      c.enableCalled_ = false;
      c.onDisable();
    }
    // After onDisable(), so a routine started there is stopped too. Merely disabling a component,
    // in componentEnabledChanged(), leaves its routines alone.
    scheduler_.stopAll(&c);
  }
}

void World::componentEnabledChanged(Component& c) {
  GameObject& o = c.gameObject();
  if (!o.inWorld_ || !o.activeInHierarchy_ || o.gone_) return;
  if (c.enabled_ && !c.enableCalled_) {
    // An earlier component's hook can enable this one before objectActivated() has reached it, so
    // awake() is brought forward to keep it ahead of onEnable().
    if (!c.awoken_) {
      c.awoken_ = true;
      c.awake();
    }
    c.enableCalled_ = true;
    c.onEnable();
    if (!c.started_) pendingStart_.push_back(handleOf(&c));
  } else if (!c.enabled_ && c.enableCalled_) {
    c.enableCalled_ = false;
    c.onDisable();
  }
}

void World::reparented(GameObject& o) {
  if (!o.inWorld_ || o.gone_) return;
  Transform* p = o.transform().parent();
  // A root has no parent to hold it inactive, so its own flag decides.
  propagateActive(o, p ? p->gameObject().activeInHierarchy_ : true);
}

void World::layerChanged(GameObject& o, int oldLayer) {
  journal_.note(o.transform());
  if (o.inWorld_ && !o.gone_ && o.activeInHierarchy_) {
    // The object already carries its new layer, hence the oldLayer argument. Removal must come
    // first: addToLayer() overwrites layerSlot_, which removal needs.
    removeFromLayer(o, oldLayer);
    addToLayer(o, o.layer_);
  }
}

void World::addToLayer(GameObject& o, int layer) {
  o.layerSlot_ = layerObjects_[layer].size();
  layerObjects_[layer].push_back(&o);
}

void World::removeFromLayer(GameObject& o, int layer) {
  auto& list = layerObjects_[layer];
  std::size_t slot = o.layerSlot_;
  if (slot >= list.size() || list[slot] != &o) return;
  // The last object fills the gap, so removal needs no shifting: taking A out of A, B, C leaves C,
  // B, and C's layerSlot_ becomes 0.
  list[slot] = list.back();
  list[slot]->layerSlot_ = slot;
  list.pop_back();
}

int World::activeCountOnLayers(LayerMask mask) const {
  int total = 0;
  for (int l = 0; l < kLayerCount; ++l)
    if (mask.contains(l)) total += static_cast<int>(layerObjects_[l].size());
  return total;
}

GameObject* World::find(std::string_view nameOrPath, bool includeInactive) const {
  // A slash anywhere makes this a path search, so an object whose own name contains one is not
  // matched by that bare name. The first match in creation order wins.
  const bool isPath = nameOrPath.find('/') != std::string_view::npos;
  for (auto& o : objects_) {
    if (!o || !o->inScene() || o->gone_) continue;
    if (!includeInactive && !o->activeInHierarchy_) continue;
    if (isPath ? o->path() == nameOrPath : o->name_ == nameOrPath) return o.get();
  }
  return nullptr;
}

std::vector<GameObject*> World::findAll(std::string_view name, bool includeInactive) const {
  std::vector<GameObject*> out;
  for (auto& o : objects_)
    if (o && o->inScene() && !o->gone_ && (includeInactive || o->activeInHierarchy_) && o->name_ == name)
      out.push_back(o.get());
  return out;
}

std::vector<GameObject*> World::findWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  for (auto& o : objects_)
    if (o && o->inScene() && !o->gone_ && o->activeInHierarchy_ && o->tag_ == tag) out.push_back(o.get());
  return out;
}

std::vector<GameObject*> World::objects() const {
  std::vector<GameObject*> out;
  for (auto& o : objects_)
    if (o && o->inScene() && !o->gone_) out.push_back(o.get());
  return out;
}

std::vector<GameObject*> World::rootObjects() const {
  std::vector<GameObject*> out;
  for (auto& o : objects_)
    if (o && o->inScene() && !o->gone_ && !o->transform().parent()) out.push_back(o.get());
  return out;
}

// Cloning -----------------------------------------------------------------------

GameObject& World::cloneTree(GameObject& source, CloneContext& ctx) {
  // Fields and links are written directly, as the copy is still detached. Its scene is left unset
  // for registerTree() to fill in.
  GameObject& copy = createDetached(source.name_);
  copy.tag_ = source.tag_;
  copy.layer_ = source.layer_;
  copy.activeSelf_ = source.activeSelf_;
  copy.transform_.localPosition_ = source.transform_.localPosition_;
  copy.transform_.localRotation_ = source.transform_.localRotation_;
  copy.transform_.localScale_ = source.transform_.localScale_;
  // Each source is paired with its copy, so cloneDetached() can later redirect references inside
  // the tree.
  ctx.objects.emplace_back(&source, &copy);
  copy.components_.reserve(source.components_.size());
  for (auto& c : source.components_) {
    Component* made = c->type().create();
    made->object_ = &copy;
    made->enabled_ = c->enabled_;
    copy.components_.emplace_back(made);
    ctx.components.emplace_back(c.get(), made);
  }
  for (Transform* child : source.transform_.children()) {
    GameObject& childCopy = cloneTree(child->gameObject(), ctx);
    childCopy.transform_.parent_ = &copy.transform_;
    copy.transform_.children_.push_back(&childCopy.transform_);
  }
  return copy;
}

GameObject& World::cloneDetached(GameObject& source) {
  CloneContext ctx;
  GameObject& root = cloneTree(source, ctx);
  // A second pass, once the whole tree exists: a field on the root may refer to something in its
  // last child, whose copy must already be paired in ctx.
  for (auto& [from, to] : ctx.components)
    for (auto& f : from->type().fields) f->copy(to, from, ctx);
  treeCloned.emit(ctx);
  return root;
}

GameObject& World::instantiate(GameObject& source, const glm::vec3& position, const glm::quat& rotation,
                               Transform* parent, std::optional<bool> active) {
  GameObject& root = cloneDetached(source);
  root.name_ += "(Clone)";
  if (active) root.activeSelf_ = *active;
  // Linked before the world pose is set, so that pose is worked out against the right parent, and
  // both come before enter(), so awake() sees the clone in place.
  if (parent) root.transform().setParent(parent, false);
  root.transform().setPositionAndRotation(position, rotation);
  enter(root, parent);
  return root;
}

GameObject& World::instantiate(GameObject& source, Transform* parent) {
  if (!parent) return instantiate(source, source.transform().position(), source.transform().rotation(), nullptr);
  // Under a parent the clone keeps the source's local pose, as UI and effect
  // templates are laid out relative to whatever holds them.
  GameObject& root = cloneDetached(source);
  root.name_ += "(Clone)";
  enter(root, parent);
  return root;
}

GameObject* World::instantiate(const Template& source, const glm::vec3& position, const glm::quat& rotation,
                               Transform* parent) {
  GameObject* proto = source.object.get();
  if (!proto) {
    log_.error("No se puede instanciar una plantilla vacía");
    return nullptr;
  }
  // A template from a file comes out active whatever its root's flag says; any other keeps the
  // flag it was cloned with.
  return &instantiate(*proto, position, rotation, parent, source.fromFile ? std::optional<bool>(true) : std::nullopt);
}

// Destruction -----------------------------------------------------------------

void World::destroy(GameObject& object, float delaySeconds) {
  if (object.gone_ || !object.inWorld_ || object.prototype_) return;
  // Without a delay the whole subtree is marked and journalled at once, though it is taken apart
  // later. A delayed destruction marks nothing until it falls due.
  if (delaySeconds <= 0)
    forEachInTree(object, [this](GameObject& o) {
      o.destroyPending_ = true;
      journal_.note(o.transform());
    });
  pendingDestroy_.push_back({object.handle(), time_.time + std::max(0.f, delaySeconds)});
}

void World::destroy(Component& component) {
  // Asking twice queues two handles; the first ends the component's life, so the second reads null
  // and is skipped.
  component.destroyed_ = true;
  journal_.note(component.gameObject().transform());
  pendingComponentDestroy_.push_back(component.handle());
}

void World::processDestruction() {
  // Destroy handlers may destroy more; those go in the same pass.
  for (bool more = true; more;) {
    more = false;
    PooledVector<Handle<Component>> comps;
    comps.swap(pendingComponentDestroy_);
    for (auto& h : comps)
      if (Component* c = h.get()) {
        destroyComponentNow(*c);
        more = true;
      }
    // Due entries are moved out before any is destroyed, because an onDestroy() may add to
    // pendingDestroy_ and invalidate the iterator.
    PooledVector<PendingDestroy> due;
    for (auto it = pendingDestroy_.begin(); it != pendingDestroy_.end();) {
      if (!it->object) {
        it = pendingDestroy_.erase(it);
      } else if (time_.time >= it->due - kTimeEpsilon) {
        due.push_back(*it);
        it = pendingDestroy_.erase(it);
      } else {
        ++it;
      }
    }
    for (auto& d : due)
      if (GameObject* o = d.object.get(); o && !o->gone_) {
        destroyNow(*o);
        more = true;
      }
  }
  // Holes are skipped cheaply; closing them walks every list, so it waits
  // until they are a fair share (projectiles come and go every frame).
  if (componentHoles_ > 0 && componentHoles_ * 8 >= components_.size()) compactComponents();
  if (objectsDirty_) {
    // Closing the gaps keeps creation order but shifts positions, so every slot_ is rewritten to
    // match.
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return !o; });
    for (std::size_t i = 0; i < objects_.size(); ++i) objects_[i]->slot_ = i;
    objectsDirty_ = false;
  }
}

void World::destroyComponentNow(Component& c) {
  GameObject& o = c.gameObject();
  if (c.enableCalled_) {
    c.enableCalled_ = false;
    c.onDisable();
  }
  scheduler_.stopAll(&c);
  // A component that never woke gets no onDestroy(), and destroyDelivered_ limits the others to
  // one.
  if (c.awoken_ && !c.destroyDelivered_) {
    c.destroyDelivered_ = true;
    c.onDestroy();
  }
  // Its object is still active, so onDestroy may have started a routine or a
  // delayed call: neither may outlive the component.
  scheduler_.stopAll(&c);
  // Handles read null from here, including those of delayed calls onDestroy() has just scheduled,
  // which processInvokes() then drops.
  c.life_.end();
  delist(c);
  auto& list = o.components_;
  auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &c; });
  // Frees the component, so this must stay the last step that touches c.
  if (it != list.end()) list.erase(it);
}

void World::destroyNow(GameObject& root) {
  forEachInTree(root, [](GameObject& o) { o.destroyPending_ = true; });
  if (root.activeInHierarchy_) {
    // onDisable for the whole tree first, as if it had been deactivated.
    const bool self = root.activeSelf_;
    // Goes through the usual deactivation, which also takes the tree out of the layer lists before
    // it is freed. The root's own flag is put back, so an onDestroy() reads it as it was.
    root.activeSelf_ = false;
    propagateActive(root, false);
    root.activeSelf_ = self;
  }
  // A separate walk while the tree is still linked and nothing is freed, so an onDestroy() can
  // still reach the other objects and components of its tree.
  forEachInTree(root, [&](GameObject& o) {
    for (std::size_t i = 0; i < o.components_.size(); ++i) {
      Component& c = *o.components_[i];
      scheduler_.stopAll(&c);
      if (c.awoken_ && !c.destroyDelivered_) {
        c.destroyDelivered_ = true;
        c.onDestroy();
      }
    }
  });
  // Otherwise a surviving parent would keep a pointer to the freed root.
  root.transform().detachFromParent();
  forEachInTree(root, [&](GameObject& o) {
    o.gone_ = true;
    o.life_.end();
    for (auto& c : o.components_) {
      c->life_.end();
      delist(*c);
    }
    // Only objects that entered the world were counted, so detached trees and prototypes must not
    // lower the number.
    if (o.inWorld_ && !o.prototype_) --liveObjects_;
  });
  // Free children before parents: the tree links point upwards.
  PooledVector<std::size_t> slots;
  // The slots are gathered first because freeing objects destroys the links this walk follows.
  forEachInTree(root, [&](GameObject& o) { slots.push_back(o.slot_); });
  for (auto it = slots.rbegin(); it != slots.rend(); ++it) objects_[*it].reset();
  objectsDirty_ = true;
}

void World::compactComponents() {
  // Moves entries, so it must not run while a list is being walked. processDestruction() calls it
  // once holes make up an eighth: with 80 entries, from 10 holes on.
  std::erase(components_, nullptr);
  for (std::size_t i = 0; i < components_.size(); ++i) components_[i]->worldIndex_ = static_cast<int>(i);
  for (int p = 0; p < kFramePhases; ++p) {
    auto& list = phaseLists_[p];
    std::erase(list, nullptr);
    for (std::size_t i = 0; i < list.size(); ++i) list[i]->phaseIndex_[p] = static_cast<int>(i);
  }
  componentHoles_ = 0;
}

// Scenes ------------------------------------------------------------------------

void World::unloadScene() {
  BusyScope busy(busy_);
  unloadingScene_ = true;
  // rootObjects() returns a snapshot, so objects that an onDestroy() creates meanwhile are not in
  // it and stay. Only the root's own mark counts, not its children's.
  for (GameObject* root : rootObjects())
    if (!root->survives_) destroyNow(*root);
  unloadingScene_ = false;
  // Delayed destructions of the survivors still fall due; those of the
  // objects just destroyed read as empty and are dropped.
  processDestruction();
}

void World::enterScene(const std::string& name, const std::vector<GameObject*>& roots) {
  BusyScope busy(busy_);
  // Every object of the scene exists (and can be found) before the first
  // awake() runs, so components may look each other up while waking.
  for (GameObject* root : roots) {
    // Set before registering, which hands the root's scene on to each object below it that has
    // none.
    root->scene_ = name;
    registerTree(*root, nullptr);
  }
  PooledVector<Handle<GameObject>> changed;
  // Flags change for all the roots before any hook runs, so the first awake() already reads the
  // whole scene as active.
  for (GameObject* root : roots) collectActiveChanges(*root, true, changed);
  // An object that an earlier awake() switched off is passed over and wakes at its next
  // activation.
  for (auto& h : changed)
    if (GameObject* o = h.get(); o && !o->gone_ && o->activeInHierarchy_) objectActivated(*o);
  // Runs after every awake() and onEnable() here, but before the start() calls queued by them,
  // which wait for runPendingStarts(). The busy scope is still held.
  forEachService([](Service& s) { s.sceneLoaded(); });
}

}  // namespace savia
