#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/service.h"
#include "platform/core/signal.h"

namespace savia {

class GameObject;

enum class LoadSceneMode { Single, Additive };

// Loads scene files by name and swaps them in when no component code is
// running (docs/lifecycle.md, "Scenes"). Scenes live in the assets folder's
// "scenes/" as NAME.json.
class SceneService : public Service {
 public:
  explicit SceneService(World& world);
  ~SceneService() override;

  // Reads and checks the whole file now and swaps it in at the end of the
  // frame. False (each error logged, nothing changed, no request kept) when
  // the name is unknown or the file is not a whole, valid scene, so the
  // caller can undo what it did for the load.
  bool loadScene(std::string_view nameOrPath, LoadSceneMode mode = LoadSceneMode::Single);
  // Loads now (used at start-up and by tools). False on any error. Called
  // while a frame runs (or from a hook of an object entering the world), the
  // file is read and checked now but the objects change at the end of the
  // frame, since the caller's own code is still running.
  bool loadSceneNow(std::string_view nameOrPath, LoadSceneMode mode = LoadSceneMode::Single);
  // The name of the last scene loaded in single mode ("" before any).
  const std::string& activeSceneName() const;
  // Raised after a scene entered the world and every service heard of it.
  Signal<const std::string&, LoadSceneMode>& onSceneLoaded() { return sceneLoaded_; }
  // Wall-clock seconds the last scene entered took: reading and checking its
  // file plus bringing its objects in (the frame in between not counted).
  double lastLoadSeconds() const { return lastLoadSeconds_; }
  // The file of a scene given by name ("Nivel1") or by a path to a .json file.
  std::optional<std::filesystem::path> resolveScene(std::string_view nameOrPath) const;

  void endFrame() override;  // applies the frame's scene request

 private:
  // A checked scene waiting for the end of the frame.
  struct Request {
    std::string name;
    LoadSceneMode mode;
    std::vector<Handle<GameObject>> prepared;  // its detached roots
    double readSeconds = 0;
  };
  std::optional<std::filesystem::path> resolveOrLog(std::string_view nameOrPath) const;
  // Reads and checks the file; enters it now when `now` and nothing is
  // running, else keeps it as the frame's request. False on any error.
  bool request(std::string_view nameOrPath, LoadSceneMode mode, bool now);
  void dropRequest();
  void enter(const std::string& name, LoadSceneMode mode, const std::vector<GameObject*>& roots, double readSeconds);

  std::optional<Request> request_;
  double lastLoadSeconds_ = 0;
  int entering_ = 0;  // above 0 while a scene enters: its hooks may ask for another
  Signal<const std::string&, LoadSceneMode> sceneLoaded_;
};

}  // namespace savia
