// The project file names the scene a run opens with; every way of not
// naming one is said, with the file.
#include "platform/scene/start_scene.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/world_fixture.h"

namespace savia::test {
namespace {

class StartSceneTest : public WorldTest {
 public:
  WorldOptions options() override {
    WorldOptions o = WorldTest::options();
    o.assetsDir = tempDir() / "assets";
    std::filesystem::create_directories(o.assetsDir);
    return o;
  }
  void proyecto(const std::string& texto) { std::ofstream(tempDir() / "assets" / "project.json") << texto; }
};

TEST_F(StartSceneTest, TheProjectFileNamesIt) {
  // The // comment inside the JSON is part of the test: the reader has to accept it.
  proyecto("{\n  // the game starts with its intro\n  \"startScene\": \"Intro\",\n  \"layers\": {\"Jugador\": 8}\n}\n");
  std::string error;
  EXPECT_EQ(startSceneName(world(), error), "Intro");
  EXPECT_EQ(error, "");
}

TEST_F(StartSceneTest, AFileThatNamesNoneSaysWhy) {
  const std::string file = (tempDir() / "assets" / "project.json").string();
  // Each message starts with the file, and a fault at a known place adds line and column. With the
  // number 3 as value, the key fills columns 2 to 13 and the 3 sits in column 16; in the unclosed
  // object the error is in column 23, just after "Intro".
  const std::vector<std::pair<std::string, std::string>> casos = {
      {R"({"layers": {}})", file + ": names no \"startScene\" to open the game with"},
      {"[]", file + ": names no \"startScene\" to open the game with"},
      {R"({"startScene": 3})", file + ":1:16: /startScene: expected the name of a scene"},
      {"{\n  \"startScene\": \"\"\n}", file + ":2:17: /startScene: expected the name of a scene"},
      {R"({"startScene": "Intro")", file + ":1:23: syntax error"},
  };
  for (const auto& [texto, mensaje] : casos) {
    SCOPED_TRACE(texto);
    proyecto(texto);
    std::string error;
    EXPECT_EQ(startSceneName(world(), error), "");
    // Only the start is compared, so a message may go on after the expected text.
    EXPECT_EQ(error.substr(0, mensaje.size()), mensaje);
  }
  // With the file gone the name is still empty, and the error need only mention the path
  // somewhere.
  std::filesystem::remove(file);
  std::string error;
  EXPECT_EQ(startSceneName(world(), error), "");
  EXPECT_NE(error.find(file), std::string::npos) << error;
}

}  // namespace
}  // namespace savia::test
