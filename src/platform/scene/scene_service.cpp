/*
 * Turns a scene name or path into a checked set of detached objects and brings them into the
 * world, at once or at the end of the frame. Both load calls go through request(), which finds the
 * file, loads it whole and then either calls enter() or parks the roots in request_. endFrame()
 * takes a parked request out and enters it. At most one request is parked, and a newer one
 * replaces it once its own file has passed the checks.
 */
#include "platform/scene/scene_service.h"

#include <chrono>

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/data/scene_loader.h"

namespace savia {
namespace {
// Counts down on every way out of the scope, an exception included. Copying is off because each
// copy's destructor would count down once more.
struct DepthScope {
  explicit DepthScope(int& depth) : depth_(depth) { ++depth_; }
  ~DepthScope() { --depth_; }
  DepthScope(const DepthScope&) = delete;
  DepthScope& operator=(const DepthScope&) = delete;
  int& depth_;
};

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
}  // namespace

SceneService::SceneService(World& world) : Service(world, ServiceStage::Scenes) {}

// The prepared roots are world objects: a world shutting down has already
// taken them apart, and their handles read as empty.
SceneService::~SceneService() { dropRequest(); }

const std::string& SceneService::activeSceneName() const { return world().sceneOfNewObjects(); }

std::optional<std::filesystem::path> SceneService::resolveScene(std::string_view nameOrPath) const {
  namespace fs = std::filesystem;
  if (nameOrPath.empty()) return std::nullopt;
  fs::path p(nameOrPath);
  std::error_code ec;
  if (p.extension() == ".json" && fs::is_regular_file(p, ec)) return p;
  fs::path byName = world().options().assetsDir / "scenes" / (std::string(nameOrPath) + ".json");
  // Only a plain name is looked up in the scenes folder: "Nivel1" gives scenes/Nivel1.json under
  // the assets folder. A text with a slash or ".." must already have matched as a .json path
  // above.
  if (nameOrPath.find('/') == std::string_view::npos && nameOrPath.find("..") == std::string_view::npos &&
      fs::is_regular_file(byName, ec))
    return byName;
  return std::nullopt;
}

std::optional<std::filesystem::path> SceneService::resolveOrLog(std::string_view nameOrPath) const {
  auto path = resolveScene(nameOrPath);
  if (!path)
    world().log().error("La escena \"{0}\" no existe en {1}", nameOrPath, (world().options().assetsDir / "scenes").string());
  return path;
}

bool SceneService::loadScene(std::string_view nameOrPath, LoadSceneMode mode) {
  return request(nameOrPath, mode, false);
}

bool SceneService::loadSceneNow(std::string_view nameOrPath, LoadSceneMode mode) {
  return request(nameOrPath, mode, true);
}

bool SceneService::request(std::string_view nameOrPath, LoadSceneMode mode, bool now) {
  if (world().isShuttingDown()) return false;
  auto path = resolveOrLog(nameOrPath);
  if (!path) return false;
  // Read and check the whole file before touching the current scene or an
  // earlier request: a refusal changes nothing.
  const auto readStart = std::chrono::steady_clock::now();
  SceneLoadResult loaded = loadSceneFile(world(), *path);
  const double readSeconds = secondsSince(readStart);
  if (!loaded.ok) {
    for (auto& e : loaded.errors) world().log().error("{0}", e);
    world().log().error("No se pudo cargar la escena \"{0}\"; la escena actual sigue", nameOrPath);
    return false;
  }
  const std::string name = path->stem().string();
  if (now && !world().componentCodeRunning() && entering_ == 0) {
    enter(name, mode, loaded.roots, readSeconds);
    return true;
  }
  // Swapping now would free objects whose code is running: keep the checked
  // objects aside and swap at the end of the frame.
  dropRequest();
  // Handles rather than pointers, since a prepared root may be gone before the frame ends;
  // endFrame() and dropRequest() skip the empty ones.
  Request req{name, mode, {}, readSeconds};
  for (GameObject* root : loaded.roots) req.prepared.push_back(root->handle());
  request_ = std::move(req);
  return true;
}

void SceneService::dropRequest() {
  if (request_)
    for (auto& root : request_->prepared)
      if (GameObject* o = root.get()) world().discardDetached(*o);
  request_.reset();
}

void SceneService::endFrame() {
  if (!request_) return;
  // Taken out and cleared before entering, so a load requested by a hook or listener lands in an
  // empty request_ and waits for the next endFrame().
  Request req = std::move(*request_);
  request_.reset();
  std::vector<GameObject*> roots;
  roots.reserve(req.prepared.size());
  for (auto& root : req.prepared)
    if (GameObject* o = root.get()) roots.push_back(o);
  enter(req.name, req.mode, roots, req.readSeconds);
}

void SceneService::enter(const std::string& name, LoadSceneMode mode, const std::vector<GameObject*>& roots,
                         double readSeconds) {
  // Held until after the signal below, so a loadSceneNow() from a listener is deferred instead of
  // nesting in this one.
  DepthScope entering(entering_);
  const auto enterStart = std::chrono::steady_clock::now();
  // An additive load skips both steps, which leaves the current objects and the active scene name
  // as they were.
  if (mode == LoadSceneMode::Single) {
    world().unloadScene();
    world().setSceneOfNewObjects(name);
  }
  world().enterScene(name, roots);
  // Set before the signal, so listeners read this load's figure and their own time stays out of
  // it: 0.20 s of reading and 0.05 s of entering give 0.25.
  lastLoadSeconds_ = readSeconds + secondsSince(enterStart);
  sceneLoaded_.emit(name, mode);
}

}  // namespace savia
