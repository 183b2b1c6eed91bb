// Level calls made when an object comes in and goes: the last zone's boss
// brings its own track in through the wave music and takes it away.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "level/llamadas_al_activar.h"
#include "support/world_fixture.h"
#include "waves/musica_de_oleadas.h"

namespace savia::test {
namespace {

class LlamadasAlActivarTest : public WorldTest {
 public:
  // Builds a private assets folder before the world is created from these options. An existing
  // sound is copied under the name the scene uses, so the special track has a real file to load.
  // The boss starts inactive with one call for coming in and one for going away, both aimed at the
  // music object by id.
  WorldOptions options() override {
    const auto assets = tempDir_ / "assets";
    std::filesystem::create_directories(assets / "scenes");
    std::filesystem::create_directories(assets / "sounds");
    std::filesystem::copy_file(std::filesystem::path(SAVIA_ASSETS_DIR) / "sounds" / "final.wav",
                               assets / "sounds" / "jefe.wav");
    std::ofstream(assets / "scenes" / "Nivel.json") << R"({"objects": [
      {"name": "Oleadas", "components": [{"type": "Oleadas"}]},
      {"id": "musica", "name": "Musica", "components": [{"type": "MusicaDeOleadas"}]},
      {"id": "jefe", "name": "Jefe", "active": false, "components": [{"type": "LlamadasAlActivar", "fields": {
        "alActivar": [{"target": {"ref": "musica"}, "operation": "ActivarMusicaEspecial", "argument": "sounds/jefe.wav"}],
        "alDesactivar": [{"target": {"ref": "musica"}, "operation": "DetenerMusicaEspecial"}]}}]}]})";
    WorldOptions o = WorldTest::options();
    // The other options stay as the base fixture sets them.
    o.assetsDir = assets;
    return o;
  }
  void SetUp() override {
    WorldTest::SetUp();
    // The scene is loaded by its bare name, which is looked up in the scenes folder prepared
    // above.
    ASSERT_TRUE(world().service<SceneService>().loadSceneNow("Nivel"));
    frames(2);
    musica = world().findObjectOfType<MusicaDeOleadas>();
    ASSERT_TRUE(musica);
  }
  MusicaDeOleadas* musica = nullptr;
};

// No frame runs between switching the object and checking the music, so both lists must be called
// from within setActive itself.
TEST_F(LlamadasAlActivarTest, AnObjectComingInCallsItsListAndGoingAwayTheOther) {
  GameObject& jefe = *world().find("Jefe", true);
  EXPECT_FALSE(musica->musicaEspecialActiva) << "an inactive object calls nothing";
  jefe.setActive(true);
  EXPECT_TRUE(musica->musicaEspecialActiva);
  // This has to hold before the next line reads the clip through the source.
  ASSERT_TRUE(musica->musicaEspecialSource);
  EXPECT_TRUE(musica->musicaEspecialSource->clip) << "the constant argument reached the music";
  jefe.setActive(false);
  EXPECT_FALSE(musica->musicaEspecialActiva);
}

// The clone's calls point at the music, which lies outside the copied object, so they must still
// reach the original music and not a copy. Destroying an active clone has to count as going away,
// or the boss track would play on after its death.
TEST_F(LlamadasAlActivarTest, AClonedTemplateCallsWhenActivatedAndWhenDestroyed) {
  GameObject& modelo = *world().find("Jefe", true);
  GameObject& clon = world().instantiate(modelo, glm::vec3(0), glm::quat(1, 0, 0, 0));
  EXPECT_FALSE(musica->musicaEspecialActiva) << "a clone of an inactive object stays quiet until activated";
  clon.setActive(true);
  EXPECT_TRUE(musica->musicaEspecialActiva) << "calls outside the cloned tree keep their target";
  world().destroy(clon);
  // The destruction is carried out during this frame, and the calls for going away are made with
  // it.
  frames(1);
  EXPECT_FALSE(musica->musicaEspecialActiva);
  // Activating the clone must leave the template itself switched off, ready for further copies.
  EXPECT_FALSE(modelo.activeSelf());
}

}  // namespace
}  // namespace savia::test
