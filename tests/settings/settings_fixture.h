#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/engine.h"
#include "platform/render/quality_settings.h"
#include "support/world_fixture.h"

namespace savia::test {

// A world whose assets folder holds the scenes a test writes, so scenes load
// (and reload) by name as in the game.
class SettingsTest : public WorldTest {
 public:
  WorldOptions options() override {
    WorldOptions o = WorldTest::options();
    o.assetsDir = tempDir() / "assets";
    std::filesystem::create_directories(o.assetsDir / "scenes");
    return o;
  }
  void writeScene(std::string_view name, std::string_view json) {
    std::ofstream(tempDir() / "assets" / "scenes" / (std::string(name) + ".json")) << json;
  }
  // Loads a scene by name now (outside a frame), failing the test on refusal.
  void loadNow(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single) {
    ASSERT_TRUE(world().service<SceneService>().loadSceneNow(name, mode)) << name;
  }
  Prefs& prefs() { return world().service<PrefsService>(); }
  QualitySettings& quality() { return world().service<QualitySettings>(); }
  // What a new run would read: the store as flushed to storage.
  int storedOnDisk(std::string_view key, int fallback = -12345) {
    Prefs enDisco(tempDir() / "prefs", world().log());
    return enDisco.getInt(key, fallback);
  }
  int countLog(std::string_view fragment) const {
    return world_->log().countCaptured(LogLevel::Info, fragment);
  }
};

}  // namespace savia::test
