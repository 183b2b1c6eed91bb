/*
 * Takes the two JSON examples out of the scene format document, writes them as a template and a
 * scene into a temporary assets folder, and loads and runs them in a real world. Editing those
 * examples can therefore break this test. After two simulated seconds the clones are counted,
 * which shows that the scene's references to the template work as well as its syntax.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "level/auto_destruccion.h"
#include "platform/engine.h"

namespace savia::test {
namespace {

// The example in docs/scene-format.md must stay loadable.
TEST(SceneFormatDocTest, TheDocumentedExampleLoads) {
  namespace fs = std::filesystem;
  const fs::path doc = fs::path(SAVIA_TEST_DATA_DIR) / ".." / ".." / "docs" / "scene-format.md";
  std::ifstream in(doc);
  ASSERT_TRUE(in) << doc;
  std::vector<std::string> blocks;
  std::string line, block;
  bool inside = false;
  while (std::getline(in, line)) {
    // A fence is recognised when the whole line matches, so blocks marked with another language or
    // with trailing spaces are passed over.
    if (!inside && line == "```json") {
      inside = true;
      block.clear();
    } else if (inside && line == "```") {
      inside = false;
      blocks.push_back(block);
    } else if (inside) {
      block += line + "\n";
    }
  }
  // The blocks are used by position below, so there must be exactly two, in this order.
  ASSERT_EQ(blocks.size(), 2u) << "the template, then the scene";
  // The process id keeps test runs that happen at the same time out of each other's folders.
  const fs::path assets = fs::temp_directory_path() / ("savia-doc-example-" + std::to_string(::getpid()));
  fs::remove_all(assets);
  fs::create_directories(assets / "templates");
  fs::create_directories(assets / "scenes");
  fs::copy_file(fs::path(SAVIA_ASSETS_DIR) / "project.json", assets / "project.json");
  std::ofstream(assets / "templates" / "Proyectil.json") << blocks[0];
  std::ofstream(assets / "scenes" / "Ejemplo.json") << blocks[1];
  {
    // The world lives in an inner scope so that it is gone before its folder is deleted.
    WorldOptions o;
    o.assetsDir = assets;
    // Preferences go into the temporary folder too, which keeps the user's own untouched.
    o.prefsDir = assets / "prefs";
    World world(o);
    world.log().setConsole(false);
    ASSERT_TRUE(world.service<SceneService>().loadSceneNow("Ejemplo")) << ::testing::PrintToString(world.log().captured().empty()
                                                                              ? std::string()
                                                                              : world.log().captured().front().text);
    EXPECT_NE(world.find("Torreta/Canon"), nullptr);
    EXPECT_NE(world.find("ProyectilSuelto/Punta"), nullptr);
    // This object is inactive in the scene, so the search has to include inactive ones.
    EXPECT_NE(world.find("Apagado", true), nullptr);
    // 120 steps of 1/60 s make two seconds of play.
    for (int i = 0; i < 120; ++i) world.step(1.f / 60);
    int clones = 0;
    // Each match adds 1. Requiring the component as well as the name prefix checks that the clones
    // received the template's contents.
    for (GameObject* o : world.objects()) clones += o->name().starts_with("Clon ") && o->getComponent<AutoDestruccion>();
    EXPECT_EQ(clones, 3) << "one clone every half second";
  }
  fs::remove_all(assets);
}

}  // namespace
}  // namespace savia::test
