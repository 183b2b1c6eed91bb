#pragma once
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/engine.h"
#include "platform/scene/scene_service.h"
#include "support/world_fixture.h"

namespace savia::test {

// A world whose assets folder holds the scenes a test writes, so scene
// changes can be requested, accepted and refused for real.
class FlowTest : public WorldTest {
 public:
  WorldOptions options() override {
    WorldOptions o = WorldTest::options();
    o.assetsDir = tempDir() / "assets";
    std::filesystem::create_directories(o.assetsDir / "scenes");
    return o;
  }
  // Writes assets/scenes/NAME.json (an empty scene unless told otherwise).
  void escena(const std::string& nombre, const std::string& texto = R"({"objects": []})") {
    std::ofstream(tempDir() / "assets" / "scenes" / (nombre + ".json")) << texto;
  }
  const std::string& escenaActiva() { return world().service<SceneService>().activeSceneName(); }
  // One frame with `key` down, then one with it up.
  void pulsar(const std::string& key) {
    world().service<Input>().keyEvent(key, true);
    frames(1);
    world().service<Input>().keyEvent(key, false);
    frames(1);
  }
};

}  // namespace savia::test
