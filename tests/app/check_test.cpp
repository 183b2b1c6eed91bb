#include "app/check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/runner.h"
#include "support/world_fixture.h"

namespace savia::test {
namespace {

namespace fs = std::filesystem;

bool mentions(const CheckReport& report, const std::string& text) {
  for (const std::string& e : report.errors)
    if (e.find(text) != std::string::npos) return true;
  return false;
}

// The game's own data must always load cleanly.
class GameAssetsCheck : public WorldTest {};

TEST_F(GameAssetsCheck, EverySceneAndTemplateOfTheGameLoadsWithoutErrors) {
  const CheckReport report = checkAssets(world(), "all");
  EXPECT_TRUE(report.errors.empty()) << ::testing::PrintToString(report.errors);
  EXPECT_EQ(report.scenes, static_cast<int>(std::distance(fs::directory_iterator(fs::path(SAVIA_ASSETS_DIR) / "scenes"),
                                                          fs::directory_iterator())));
  EXPECT_GT(report.templates, 0);
  EXPECT_TRUE(world().rootObjects().empty()) << "a check must not put anything in the world";
}

// An assets folder with one bad scene and one bad template, beside good ones.
class BrokenAssets : public WorldTest {
 public:
  WorldOptions options() override {
    const fs::path dir = tempDir() / "assets";
    fs::create_directories(dir / "scenes");
    fs::create_directories(dir / "templates" / "sub");
    fs::copy_file(fs::path(SAVIA_ASSETS_DIR) / "project.json", dir / "project.json");
    write(dir / "scenes" / "Buena.json", R"({"objects": [{"name": "Suelo"}]})");
    write(dir / "scenes" / "Rota.json",
          "{\n  \"objects\": [\n    {\"name\": \"A\", \"components\": [{\"type\": \"NoExiste\"}]}\n  ]\n}\n");
    write(dir / "templates" / "Bien.json", R"({"name": "Bien"})");
    write(dir / "templates" / "sub" / "Mala.json", "{\n  \"name\": \"Mala\",\n  \"layer\": 3.5,\n");
    WorldOptions o = WorldTest::options();
    o.assetsDir = dir;
    return o;
  }
  static void write(const fs::path& file, const std::string& text) { std::ofstream(file) << text; }
};

TEST_F(BrokenAssets, EveryBadFileIsNamedWithItsPosition) {
  const CheckReport all = checkAssets(world(), "all");
  EXPECT_EQ(all.scenes, 2);
  EXPECT_EQ(all.templates, 2);
  EXPECT_TRUE(mentions(all, "Rota.json:3:")) << ::testing::PrintToString(all.errors);
  EXPECT_TRUE(mentions(all, "NoExiste")) << ::testing::PrintToString(all.errors);
  EXPECT_TRUE(mentions(all, "Mala.json:")) << ::testing::PrintToString(all.errors);
  EXPECT_FALSE(mentions(all, "Buena.json") || mentions(all, "Bien.json"));

  const CheckReport good = checkAssets(world(), "Buena");
  EXPECT_TRUE(good.errors.empty()) << ::testing::PrintToString(good.errors);
  EXPECT_EQ(good.scenes, 1);
  const CheckReport bad = checkAssets(world(), "Rota");
  EXPECT_TRUE(mentions(bad, "Rota.json:3:"));
  const CheckReport missing = checkAssets(world(), "Ninguna");
  EXPECT_TRUE(mentions(missing, "the scene \"Ninguna\" does not exist"));
  EXPECT_TRUE(world().rootObjects().empty());
}

TEST_F(BrokenAssets, TheCommandPrintsEachErrorAndFailsOnAny) {
  CommandLine cl;
  cl.assetsDir = (tempDir() / "assets").string();
  cl.prefsDir = (tempDir() / "prefs").string();
  cl.check = "all";
  ::testing::internal::CaptureStdout();
  const int rc = runCheck(cl);
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(rc, kExitCheckFailed);
  EXPECT_NE(out.find("Rota.json:3:"), std::string::npos) << out;
  EXPECT_NE(out.find("Mala.json:"), std::string::npos) << out;
  cl.check = "Buena";
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(runCheck(cl), kExitOk);
  EXPECT_NE(::testing::internal::GetCapturedStdout().find("Revisión de datos: escenas 1, plantillas 0, errores 0"),
            std::string::npos);
}

}  // namespace
}  // namespace savia::test
