#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/layers.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/random.h"
#include "platform/core/routine_scheduler.h"
#include "platform/core/service.h"
#include "platform/core/signal.h"
#include "platform/core/time.h"
#include "platform/core/transform_journal.h"

namespace savia {

struct Template;
class CloneContext;

struct WorldOptions {
  std::filesystem::path assetsDir;   // empty: the built-in assets folder
  std::filesystem::path prefsDir;    // empty: $XDG_CONFIG_HOME/savia
  std::uint64_t seed = 1;
  bool headless = true;
};

// The engine instance: objects, the frame loop, time, random, log, routines
// and services. Everything else (scenes, assets, input, preferences, physics,
// ...) is a service, reached with service<T>().
class World {
 public:
  explicit World(WorldOptions options = {});
  World(const World&) = delete;
  World& operator=(const World&) = delete;
  ~World();

  // Frame loop ---------------------------------------------------------------
  void step(float frameSeconds);  // one whole frame
  const Time& time() const { return time_; }
  void setTimeScale(float scale);
  float timeScale() const { return time_.timeScale; }
  void setRealtime(double secondsSinceStartup) { realtimeOverride_ = secondsSinceStartup; }

  Random& random() { return random_; }
  Log& log() { return log_; }
  const LayerNames& layers() const { return layers_; }
  LayerNames& layers() { return layers_; }
  const WorldOptions& options() const { return options_; }
  bool headless() const { return options_.headless; }

  // Objects ------------------------------------------------------------------
  GameObject& createObject(std::string name, Transform* parent = nullptr);
  // Clone of `source` and its children; references inside the tree point into
  // the clone. The clone is active unless `active` says otherwise.
  GameObject& instantiate(GameObject& source, const glm::vec3& position, const glm::quat& rotation,
                          Transform* parent = nullptr, std::optional<bool> active = std::nullopt);
  // Without a parent the clone takes the source's world pose; under a parent
  // it keeps the source's local pose.
  GameObject& instantiate(GameObject& source, Transform* parent = nullptr);
  GameObject* instantiate(const Template& source, const glm::vec3& position, const glm::quat& rotation,
                          Transform* parent = nullptr);
  void destroy(GameObject& object, float delaySeconds = 0);
  void destroy(Component& component);

  GameObject* find(std::string_view nameOrPath, bool includeInactive = false) const;
  std::vector<GameObject*> findAll(std::string_view name, bool includeInactive = false) const;
  std::vector<GameObject*> findWithTag(std::string_view tag) const;  // active only
  template <class T>
  T* findObjectOfType(bool includeInactive = false) const {
    for (Component* c : components_)
      if (c && (includeInactive || c->isActiveAndEnabled()))
        if (auto* t = dynamic_cast<T*>(c)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (Component* c : components_)
      if (c && (includeInactive || c->isActiveAndEnabled()))
        if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
    return out;
  }
  // Every scene object, in creation order (templates excluded).
  std::vector<GameObject*> objects() const;
  std::vector<GameObject*> rootObjects() const;
  // Active-in-hierarchy scene objects on these layers, kept as the objects
  // change, so it costs nothing per frame.
  int activeCountOnLayers(LayerMask mask) const;
  int activeCountOnLayer(int layer) const {
    return layer >= 0 && layer < kLayerCount ? static_cast<int>(layerObjects_[layer].size()) : 0;
  }
  // The active-in-hierarchy scene objects on a layer (kept up to date as
  // objects change; the order is deterministic but not the scene order).
  const std::vector<GameObject*>& activeObjectsOnLayer(int layer) const { return layerObjects_[layer]; }

  // True while a replacing scene load tears the old scene down, or while the
  // world itself shuts down: destruction then is not a game event.
  bool isUnloadingScene() const { return unloadingScene_; }
  bool isShuttingDown() const { return shuttingDown_; }
  // A quit asked for by the game (a "Salir" button); the runners end the run
  // after the frame in which it was asked.
  void requestQuit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  // Services -----------------------------------------------------------------
  // The world's one service of type S, created on first use. Its frame hooks
  // run stage by stage, and in creation order within a stage (ServiceStage).
  template <class S>
  S& service() {
    if (S* s = findService<S>()) return *s;
    auto owned = std::make_unique<S>(*this);
    S& ref = *owned;
    const std::size_t slot = serviceSlot<S>();
    if (serviceBySlot_.size() <= slot) serviceBySlot_.resize(slot + 1, nullptr);
    serviceBySlot_[slot] = &ref;
    adopt(std::move(owned));
    return ref;
  }
  // The service of type S if it exists already (no creation).
  template <class S>
  S* findService() const {
    const std::size_t slot = serviceSlot<S>();
    return slot < serviceBySlot_.size() ? static_cast<S*>(serviceBySlot_[slot]) : nullptr;
  }

  RoutineScheduler& routines() { return scheduler_; }
  TransformJournal& transformJournal() { return journal_; }
  void scheduleInvoke(Component& c, std::string_view operation, float delay, float period);
  void cancelInvoke(const Component& c, std::string_view operation);  // "" = all
  bool isInvoking(const Component& c, std::string_view operation) const;
  std::uint64_t objectCount() const { return liveObjects_; }
  // How many objects have entered the world so far (never goes down), so a
  // service can tell cheaply whether any new object could be what it awaits.
  std::uint64_t objectsEntered() const { return objectsEntered_; }

  // For loaders and cloning: a detached object (not yet in the scene).
  GameObject& createDetached(std::string name);
  // Puts a detached tree into the scene: awake/onEnable as documented.
  void enter(GameObject& root, Transform* parent = nullptr);
  // A detached copy of a tree, references inside it remapped to the copy.
  GameObject& cloneDetached(GameObject& source);
  // Raised by cloneDetached once a copy's fields are set (a run-time clone or
  // a template instance in a file), with each source object and component
  // paired with its copy.
  Signal<const CloneContext&> treeCloned;
  // Discards a detached tree that never entered the scene.
  void discardDetached(GameObject& root);
  // Template prototypes: detached trees the world keeps (never in a scene).
  void keepAsPrototype(GameObject& root);

  // Scene swaps, for the scene service ---------------------------------------
  // True while component code may be on the stack (a frame, objects entering
  // the world, the teardown): swapping scenes must wait for the end of frame.
  bool componentCodeRunning() const { return busy_ > 0; }
  // Takes apart every root object not marked dontDestroyOnLoad, as deferred
  // destruction does (isUnloadingScene() reads true meanwhile).
  void unloadScene();
  // Puts a scene's detached roots into the world as scene `name`: every
  // object is registered (and can be found) before the first awake(), then
  // the roots wake in order, then every service's sceneLoaded() runs.
  void enterScene(const std::string& name, const std::vector<GameObject*>& roots);
  // The scene that root objects created from now on belong to.
  const std::string& sceneOfNewObjects() const { return sceneOfNewObjects_; }
  void setSceneOfNewObjects(std::string name) { sceneOfNewObjects_ = std::move(name); }

 private:
  friend class GameObject;
  friend class Component;
  friend class Transform;
  struct PendingDestroy {
    Handle<GameObject> object;
    double due;
  };

  void registerComponent(Component& c);
  void registerTree(GameObject& root, Transform* parent);
  void dispatchAwakeEnable(GameObject& root);
  void propagateActive(GameObject& o, bool parentActive);
  void collectActiveChanges(GameObject& o, bool parentActive, PooledVector<Handle<GameObject>>& changed);
  void objectActivated(GameObject& o);
  void objectDeactivated(GameObject& o);
  void runPendingStarts();
  void fixedSteps();
  void processDestruction();
  void destroyNow(GameObject& object);
  void destroyComponentNow(Component& c);
  void compactComponents();
  void enlist(Component& c);
  void delist(Component& c);
  void dispatch(FramePhase phase);
  void addToLayer(GameObject& o, int layer);
  void removeFromLayer(GameObject& o, int layer);
  void reparented(GameObject& o);
  void layerChanged(GameObject& o, int oldLayer);
  void componentEnabledChanged(Component& c);
  void processInvokes();
  GameObject& cloneTree(GameObject& source, CloneContext& ctx);
  void forEachInTree(GameObject& root, const std::function<void(GameObject&)>& fn);

  struct Invocation {
    Handle<Component> target;
    // The name as the type declares it (its registry outlives every world),
    // so scheduling a call copies no string.
    std::string_view operation;
    MessageFn fn;
    double due;
    float period;  // 0: once
  };

  WorldOptions options_;
  Time time_;
  TransformJournal journal_;  // before the objects: their transforms leave it
  double fixedAccumulator_ = 0;
  std::optional<double> realtimeOverride_;
  Random random_;
  Log log_;
  LayerNames layers_;
  RoutineScheduler scheduler_;

  std::uint64_t nextObjectId_ = 1;  // every object made in this world gets the next
  std::vector<std::unique_ptr<GameObject>> objects_;     // scene and detached objects
  std::vector<Component*> components_;                   // creation order; null = removed
  // Those of components_ whose type has each frame hook, in the same order.
  std::array<std::vector<Component*>, kFramePhases> phaseLists_;
  PooledVector<Handle<Component>> pendingStart_;
  std::vector<Invocation> invocations_;
  std::vector<PendingDestroy> pendingDestroy_;
  PooledVector<Handle<Component>> pendingComponentDestroy_;
  std::array<std::vector<GameObject*>, kLayerCount> layerObjects_;
  std::uint64_t liveObjects_ = 0;
  std::uint64_t objectsEntered_ = 0;
  std::size_t componentHoles_ = 0;  // removed components still in the lists
  bool objectsDirty_ = false;

  std::string sceneOfNewObjects_;
  bool unloadingScene_ = false;
  bool shuttingDown_ = false;
  bool quitRequested_ = false;
  // Above 0 while component code may be on the stack (a frame, objects
  // entering the world, the teardown).
  int busy_ = 0;

  // A small number per service type, so finding a service is one index.
  static std::size_t newServiceSlot();
  template <class S>
  static std::size_t serviceSlot() {
    static const std::size_t slot = newServiceSlot();
    return slot;
  }
  void adopt(std::unique_ptr<Service> service);
  template <class Hook>
  void forEachService(Hook hook) {
    // By index: a hook may create services, which join their stage's list.
    for (auto& stage : servicesByStage_)
      for (std::size_t i = 0; i < stage.size(); ++i) hook(*stage[i]);
  }
  std::vector<std::unique_ptr<Service>> services_;  // in creation order
  std::array<std::vector<Service*>, kServiceStages> servicesByStage_;
  std::vector<Service*> serviceBySlot_;
};

}  // namespace savia
