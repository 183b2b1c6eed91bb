/*
 * Runs the asset checker over the game's real data and over small asset folders written to a
 * temporary directory, then compares its counts and error texts with what each folder holds. The
 * fixtures write their folder inside options() and pass its path on as assetsDir, so the files are
 * on disk before the world receives its options. Tests call checkAssets on that world, or runCheck
 * with a command line that points at the same folder.
 */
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

// Matches by substring, so a caller can give just the file and line, as in "Rota.json:3:", and
// leave the rest of the message open.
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
  // The expected number is counted from the folder, so adding a scene needs no change here. The
  // iterator does not descend and does not filter: a subfolder or other file placed directly in
  // scenes would be counted too.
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
    // The line breaks matter: the unknown component type sits on the third line, which is the
    // position the tests look for.
    write(dir / "scenes" / "Rota.json",
          "{\n  \"objects\": [\n    {\"name\": \"A\", \"components\": [{\"type\": \"NoExiste\"}]}\n  ]\n}\n");
    write(dir / "templates" / "Bien.json", R"({"name": "Bien"})");
    // This text is cut off after a trailing comma, so it is not valid JSON. It lies in a
    // subfolder, so finding it requires the template search to descend.
    write(dir / "templates" / "sub" / "Mala.json", "{\n  \"name\": \"Mala\",\n  \"layer\": 3.5,\n");
    WorldOptions o = WorldTest::options();
    o.assetsDir = dir;
    return o;
  }
  // The temporary stream closes at the end of the statement, so the text is flushed before
  // anything reads the file.
  static void write(const fs::path& file, const std::string& text) { std::ofstream(file) << text; }
};

TEST_F(BrokenAssets, EveryBadFileIsNamedWithItsPosition) {
  const CheckReport all = checkAssets(world(), "all");
  // Broken files count as well: Buena and Rota make two scenes, Bien and sub/Mala two templates.
  EXPECT_EQ(all.scenes, 2);
  EXPECT_EQ(all.templates, 2);
  EXPECT_TRUE(mentions(all, "Rota.json:3:")) << ::testing::PrintToString(all.errors);
  EXPECT_TRUE(mentions(all, "NoExiste")) << ::testing::PrintToString(all.errors);
  EXPECT_TRUE(mentions(all, "Mala.json:")) << ::testing::PrintToString(all.errors);
  EXPECT_FALSE(mentions(all, "Buena.json") || mentions(all, "Bien.json"));

  // Naming one scene limits the report to it: the errors of Rota and Mala, still in the same
  // folder, must not appear.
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
  // The bad template is still in the folder, yet the command succeeds, because a check of one
  // named scene covers 0 templates.
  EXPECT_EQ(runCheck(cl), kExitOk);
  EXPECT_NE(::testing::internal::GetCapturedStdout().find("Revisión de datos: escenas 1, plantillas 0, errores 0"),
            std::string::npos);
}


// A selection scene whose zone entries point at battles fit and unfit for the
// hero spawn, written here so the game's content can change freely.
class SelectorEntries : public WorldTest {
 public:
  WorldOptions options() override {
    const fs::path dir = tempDir() / "assets";
    fs::create_directories(dir / "scenes");
    fs::create_directories(dir / "templates");
    fs::copy_file(fs::path(SAVIA_ASSETS_DIR) / "project.json", dir / "project.json");
    const std::string aparicion = R"({"name": "JugadorElegido", "components": [{"type": "AparicionJugadorElegido"}]})";
    const std::string punto = R"({"name": "Aparicion"})";
    write(dir / "templates" / "Punto.json", punto);
    write(dir / "scenes" / "Buena.json", "{\"objects\": [" + punto + ", " + aparicion + "]}");
    // The spawn point may come from a template instance, deep in the tree.
    write(dir / "scenes" / "PuntoEnPlantilla.json",
          "{\"objects\": [{\"name\": \"Mapa\", \"children\": [{\"template\": \"templates/Punto.json\"}]}, " + aparicion + "]}");
    write(dir / "scenes" / "SinPunto.json", "{\"objects\": [" + aparicion + "]}");
    // The second point is nested under another object, so a count that looked only at root objects
    // would find one and pass the scene.
    write(dir / "scenes" / "DosPuntos.json",
          "{\"objects\": [" + punto + ", {\"name\": \"Otro\", \"children\": [" + punto + "]}, " + aparicion + "]}");
    write(dir / "scenes" / "SinAparicion.json", "{\"objects\": [" + punto + "]}");
    write(dir / "scenes" / "Rota.json", R"({"objects": [{"name": "A", "components": [{"type": "NoExiste"}]}]})");
    // The order of this list fixes the index and zone number in each expected message; the table
    // in the test follows it entry by entry.
    write(dir / "scenes" / "Seleccion.json", R"({"objects": [{"name": "Selector", "components": [{"type": "SelectorDeJugador",
      "fields": {"escenasFinales": ["Buena", "PuntoEnPlantilla", "SinPunto", "DosPuntos", "SinAparicion", "NoExiste", "", "Rota"]}}]}]})");
    // Points at the same Buena scene that is fit for the other selector, but asks for a spawn
    // point name which that scene does not hold.
    write(dir / "scenes" / "OtroPunto.json", R"({"objects": [{"name": "Selector", "components": [{"type": "SelectorDeJugador",
      "fields": {"escenasFinales": ["Buena"], "nombrePuntoAparicion": "Salida"}}]}]})");
    WorldOptions o = WorldTest::options();
    o.assetsDir = dir;
    return o;
  }
  static void write(const fs::path& file, const std::string& text) { std::ofstream(file) << text; }
};

TEST_F(SelectorEntries, EachZoneEntryNeedsOneSpawnPointAndTheDirectLoadSpawn) {
  const CheckReport report = checkAssets(world(), "Seleccion");
  struct Case {
    const char* entry;
    const char* problem;  // "" when the entry is fit
  };
  // The zone number is the index plus one, so index 2 reads as zone 3. Index, zone and name
  // together make each text match its own entry only.
  const Case cases[] = {
      {"escenasFinales[0] (zone 1) \"Buena\"", ""},
      {"escenasFinales[1] (zone 2) \"PuntoEnPlantilla\"", ""},
      {"escenasFinales[2] (zone 3) \"SinPunto\"", "it holds 0 objects named \"Aparicion\""},
      {"escenasFinales[3] (zone 4) \"DosPuntos\"", "it holds 2 objects named \"Aparicion\""},
      {"escenasFinales[4] (zone 5) \"SinAparicion\"", "no \"AparicionJugadorElegido\""},
      {"escenasFinales[5] (zone 6) \"NoExiste\"", "no such scene"},
      {"escenasFinales[6] (zone 7) \"\"", "no such scene"},
      {"escenasFinales[7] (zone 8) \"Rota\"", "it does not load: "},  // and says why, below
  };
  int expected = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    int found = 0;
    for (const std::string& e : report.errors)
      if (e.find(c.entry) != std::string::npos) {
        ++found;
        EXPECT_NE(e.find("Seleccion.json: \"SelectorDeJugador\" on \"Selector\": "), std::string::npos) << e;
        EXPECT_NE(e.find(c.problem), std::string::npos) << e;
      }
    // A fit entry has an empty problem text, which any message would contain, so it is this count
    // of 0 that proves it raised no error.
    EXPECT_EQ(found, *c.problem ? 1 : 0) << ::testing::PrintToString(report.errors);
    expected += *c.problem ? 1 : 0;
  }
  // Six of the eight entries are unfit, so exactly six errors are allowed. The load error of Rota
  // must therefore be carried inside its entry's message, not reported as a seventh.
  EXPECT_EQ(static_cast<int>(report.errors.size()), expected) << ::testing::PrintToString(report.errors);
  EXPECT_TRUE(mentions(report, "Rota.json:1:")) << "the broken battle's own error is named";
  EXPECT_TRUE(mentions(report, "unknown component type \"NoExiste\""));
  EXPECT_TRUE(world().rootObjects().empty()) << "a check must not put anything in the world";

  // The spawn point's name is the selector's own.
  const CheckReport otro = checkAssets(world(), "OtroPunto");
  // Must stop the test on failure, since the next line reads the first element.
  ASSERT_EQ(otro.errors.size(), 1u) << ::testing::PrintToString(otro.errors);
  EXPECT_NE(otro.errors[0].find("it holds 0 objects named \"Salida\""), std::string::npos) << otro.errors[0];
}

}  // namespace
}  // namespace savia::test
