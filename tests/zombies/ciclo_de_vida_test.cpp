// The small components zombie templates carry around birth and death.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "platform/animation/animator.h"
#include "platform/animation/playable_director.h"
#include "platform/audio/audio_source.h"
#include "support/world_fixture.h"
#include "zombies/auto_destruir_zombie.h"
#include "zombies/clonar_al_destruir.h"
#include "zombies/play_rand.h"
#include "zombies/zombie_fixture.h"
#include "zombies/zombie_intro_controller.h"
#include "zombies/zombie_random_sound.h"
#include "zombies/zombie_real_watcher.h"

namespace savia::test {
namespace {

// Counts how many objects carrying it ever woke up, across worlds.
class DespertadorDePrueba : public Component {
  SAVIA_COMPONENT(DespertadorDePrueba)
 public:
  // Static so that the count can still be read after a world and its components are gone. A test
  // that uses it must set it to 0 first.
  static inline int despertados = 0;
  void awake() override { ++despertados; }
};
SAVIA_REGISTER(DespertadorDePrueba)

// Records, late in each frame, whether its object's animator still has a graph.
class TestigoDeGrafoDePrueba : public Component {
  SAVIA_COMPONENT(TestigoDeGrafoDePrueba)
 public:
  bool ultimo = true;
  static inline bool alMorir = true;
  // The object must carry an Animator, since the pointer is used unchecked. Sampling in lateUpdate
  // keeps the last state seen while the object was still running, so a graph lost through the
  // destruction itself does not count.
  void lateUpdate() override { ultimo = gameObject().getComponent<Animator>()->graphValid(); }
  // The component is about to vanish, so its last sample is moved to the static field where the
  // test can read it.
  void onDestroy() override { alMorir = ultimo; }
};
SAVIA_REGISTER(TestigoDeGrafoDePrueba)

class CicloDeVidaTest : public ZombieTest {
 public:
  GameObject& plantilla(const std::string& nombre) {
    GameObject& o = world().createObject(nombre);
    // Switched off so that the template itself does nothing in the world; the tests look for its
    // copies by the name with (Clone) added.
    o.setActive(false);
    return o;
  }
  static Template de(GameObject& o) { return Template{o.handle(), "", false}; }
  // The object is made outside the world. The caller adds and fills in its components and then
  // calls world().enter, so they start with their fields already set.
  GameObject& con(const std::string& nombre, const glm::vec3& pos, const glm::vec3& euler = {0, 0, 0}) {
    GameObject& o = world().createDetached(nombre);
    o.transform().setPosition(pos);
    o.transform().setEulerAngles(euler);
    return o;
  }
};

// ZombieIntroController ------------------------------------------------------------------

TEST_F(CicloDeVidaTest, TheIntroHandsOverToTheRealZombieAtItsPoseAfterTwoSeconds) {
  GameObject& real = plantilla("Real");
  GameObject& intro = con("Intro", {3, 0, 4}, {0, 90, 0});
  intro.addComponent<ZombieIntroController>().prefabAClonar = de(real);
  world().enter(intro);
  // Stops just short of the 2 s wait to show that nothing has happened yet; the next 0.2 s carries
  // the time past it.
  durante(1.9);
  EXPECT_TRUE(world().findAll("Real(Clone)", true).empty());
  EXPECT_TRUE(intro.activeSelf());
  durante(0.2);
  auto clones = world().findAll("Real(Clone)");
  ASSERT_EQ(clones.size(), 1u);
  EXPECT_TRUE(clones[0]->activeInHierarchy());
  EXPECT_NEAR(glm::distance(clones[0]->transform().position(), glm::vec3(3, 0, 4)), 0, 1e-5f);
  EXPECT_NEAR(clones[0]->transform().eulerAngles().y, 90, 1e-3f);
  EXPECT_FALSE(intro.activeSelf());
  EXPECT_FALSE(real.activeSelf()) << "the template stays as it was";
}

TEST_F(CicloDeVidaTest, AnIntroWithoutTemplateStillSwitchesItselfOff) {
  GameObject& intro = con("Intro", {0, 0, 0});
  // A shorter wait than the usual 2 s, so 0.7 s is enough to pass it. No template is set, and the
  // intro must still end.
  intro.addComponent<ZombieIntroController>().tiempoAntesDeClonar = 0.5f;
  world().enter(intro);
  durante(0.7);
  EXPECT_FALSE(intro.activeSelf());
  EXPECT_EQ(world().log().countCaptured(LogLevel::Error, ""), 0);
}

// The two watchers --------------------------------------------------------------------------

TEST_F(CicloDeVidaTest, TheRealWatcherLeavesACopyWithoutItsTimelineAndLogsWhere) {
  GameObject& resto = plantilla("Resto");
  // At 5 s the timeline would still be running a frame after the copy appears, so an invalid graph
  // there means that it was not left to play, not that it had finished.
  resto.addComponent<PlayableDirector>().duration = 5;
  GameObject& z = con("Zombie", {1, 2, 3}, {0, 45, 0});
  z.addComponent<ZombieRealWatcher>().objetoParaActivar = de(resto);
  world().enter(z);
  // One frame lets the watcher start before its object is destroyed, and the frame after the
  // destruction gives the copy time to appear.
  frames(1);
  world().destroy(z);
  frames(1);
  auto copias = world().findAll("Resto(Clone)");
  ASSERT_EQ(copias.size(), 1u);
  EXPECT_NEAR(glm::distance(copias[0]->transform().position(), glm::vec3(1, 2, 3)), 0, 1e-5f);
  EXPECT_NEAR(copias[0]->transform().eulerAngles().y, 45, 1e-3f);
  EXPECT_FALSE(copias[0]->getComponent<PlayableDirector>()->graphValid()) << "the copy does not run its timeline";
  EXPECT_EQ(world().log().countCaptured(LogLevel::Info, "ZombieRealWatcher: Clon activado en (1.00, 2.00, 3.00)"), 1);
}

TEST_F(CicloDeVidaTest, WatchersWithoutTemplateWarnOnceEach) {
  GameObject& a = con("A", {0, 0, 0});
  a.addComponent<ZombieRealWatcher>();
  a.addComponent<ClonarAlDestruir>();
  world().enter(a);
  frames(1);
  world().destroy(a);
  frames(2);
  // Both texts name ZombieRealWatcher but their wording differs, so the two warnings can be
  // counted apart even though both watchers sit on one object.
  EXPECT_EQ(world().log().countCaptured(LogLevel::Warning, "No asignaste el prefab u objeto a activar en ZombieRealWatcher."), 1);
  EXPECT_EQ(world().log().countCaptured(LogLevel::Warning, "No asignaste el prefab a ZombieRealWatcher."), 1);
}

TEST_F(CicloDeVidaTest, ClonarAlDestruirLeavesACopyWhenDestroyedDuringPlay) {
  GameObject& resto = plantilla("Resto");
  GameObject& z = con("Zombie", {5, 0, -2}, {0, 30, 0});
  z.addComponent<ClonarAlDestruir>().objetoParaActivar = de(resto);
  world().enter(z);
  frames(1);
  world().destroy(z);
  frames(1);
  auto copias = world().findAll("Resto(Clone)");
  ASSERT_EQ(copias.size(), 1u);
  EXPECT_NEAR(glm::distance(copias[0]->transform().position(), glm::vec3(5, 0, -2)), 0, 1e-5f);
  EXPECT_NEAR(copias[0]->transform().eulerAngles().y, 30, 1e-3f);
}

TEST_F(CicloDeVidaTest, ClonarAlDestruirLeavesNothingWhenTheWorldShutsDown) {
  // The inner block ends the second world before the count is read, and a static counter is what
  // remains to ask. It starts from 0 here because it is shared by the whole test program.
  DespertadorDePrueba::despertados = 0;
  {
    WorldOptions o;
    o.prefsDir = tempDir() / "prefs2";
    World otro(o);
    otro.log().setConsole(false);
    GameObject& resto = otro.createObject("Resto");
    resto.setActive(false);
    // The original is inactive and so does not wake up. An active copy made during shutdown would,
    // and would raise the count above 0.
    resto.addComponent<DespertadorDePrueba>();
    GameObject& z = otro.createObject("Zombie");
    z.addComponent<ClonarAlDestruir>().objetoParaActivar = de(resto);
    otro.step(0.1f);
  }
  EXPECT_EQ(DespertadorDePrueba::despertados, 0);
}

// Scene files for the scene-change case: a zombie with both watchers, and an
// empty scene to go to.
class CicloDeVidaEscenaTest : public CicloDeVidaTest {
 public:
  // The scene files are written before the options that point to them are returned, so a world
  // built from these options finds them on disk.
  WorldOptions options() override {
    const auto assets = tempDir_ / "assets";
    std::filesystem::create_directories(assets / "scenes");
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before the next line runs. Both watchers in the scene refer to the same inactive object.
    std::ofstream(assets / "scenes" / "Batalla.json") << R"({"objects": [
      {"id": "resto", "name": "Resto", "active": false},
      {"name": "Zombie", "components": [
        {"type": "ClonarAlDestruir", "fields": {"objetoParaActivar": {"ref": "resto"}}},
        {"type": "ZombieRealWatcher", "fields": {"objetoParaActivar": {"ref": "resto"}}}]}]})";
    std::ofstream(assets / "scenes" / "Cierre.json") << R"({"objects": [{"name": "Cartel"}]})";
    WorldOptions o = CicloDeVidaTest::options();
    o.assetsDir = assets;
    return o;
  }
};

// A copy made while a scene is being replaced would outlive that scene and
// stand in the next one.
TEST_F(CicloDeVidaEscenaTest, NeitherWatcherLeavesACopyInTheNextSceneWhenTheSceneChanges) {
  ASSERT_TRUE(world().service<SceneService>().loadSceneNow("Batalla"));
  frames(1);
  // This load takes effect during the frame that follows, with the watchers' object alive until
  // then. The check on the active scene's name proves that the change took place, without which
  // finding no copies would mean little.
  ASSERT_TRUE(world().service<SceneService>().loadScene("Cierre"));
  frames(1);
  EXPECT_EQ(world().service<SceneService>().activeSceneName(), "Cierre");
  EXPECT_TRUE(world().findAll("Resto(Clone)", true).empty());
  EXPECT_EQ(world().log().countCaptured(LogLevel::Info, "ZombieRealWatcher: Clon activado"), 0);
}

// AutoDestruirZombie --------------------------------------------------------------------

TEST_F(CicloDeVidaTest, TheDeathObjectShowsItsParticlesThenReleasesItsAnimationAndGoes) {
  GameObject& humo = plantilla("Humo");
  // The dead object is turned by 70 degrees so that the smoke's angle of 0 can be told from a
  // copied rotation.
  GameObject& muerto = con("Muerto", {2, 0, 2}, {0, 70, 0});
  muerto.addComponent<Animator>();
  muerto.addComponent<TestigoDeGrafoDePrueba>();
  muerto.addComponent<AutoDestruirZombie>().deathParticles = de(humo);
  world().enter(muerto);
  Handle<GameObject> h = muerto.handle();
  frames(1);
  auto humos = world().findAll("Humo(Clone)");
  ASSERT_EQ(humos.size(), 1u);
  EXPECT_NEAR(glm::distance(humos[0]->transform().position(), glm::vec3(2, 0, 2)), 0, 1e-5f);
  EXPECT_NEAR(humos[0]->transform().eulerAngles().y, 0, 1e-3f) << "no rotation";
  // Set to true just before the wait, so a false value at the end must have been written by the
  // witness when it was destroyed.
  TestigoDeGrafoDePrueba::alMorir = true;
  // With the first frame this stays just under 3 s, and the object must still exist; the further
  // 0.3 s takes it past that point.
  durante(2.8);
  EXPECT_TRUE(h);
  durante(0.3);
  EXPECT_FALSE(h);
  EXPECT_FALSE(TestigoDeGrafoDePrueba::alMorir) << "the animation graph was released before the object went";
}

// Sounds ------------------------------------------------------------------------------------

TEST_F(CicloDeVidaTest, TheRandomGroanComesAtRandomWaitsWithinTheRangeAndLogsEveryTime) {
  GameObject& z = con("Zombie", {0, 0, 0});
  auto& s = z.addComponent<ZombieRandomSound>();
  s.minTime = 1;
  s.maxTime = 2;
  s.volume = 0.4f;
  s.soundEffects = {clip("gruñido", 0.5f)};
  world().enter(z);
  AudioSource* fuente = nullptr;
  double ultimo = 0;
  int veces = 0;
  // 120 steps of 0.1 s make 12 s. Waits of 1 to 2 s allow about 6 to 12 groans, and the lower
  // limit of 5 below leaves room for waits stretched by whole frames.
  for (int i = 0; i < 120; ++i) {
    world().step(0.1f);
    if (!fuente) fuente = z.getComponent<AudioSource>();
    ASSERT_NE(fuente, nullptr) << "taken or added before the first frame";
    const int n = world().log().countCaptured(LogLevel::Info, "Zombie ejecuta acción aleatoria.");
    // The log count is a running total, so a rise since the last look marks a new groan. The wait
    // is measured between frames, hence the tolerance of one frame on either side.
    if (n > veces) {
      const double espera = ahora() - ultimo;
      EXPECT_GE(espera, 1 - 0.1 - 1e-4);
      EXPECT_LE(espera, 2 + 0.1 + 1e-4);
      ASSERT_FALSE(fuente->oneShots().empty());
      EXPECT_FLOAT_EQ(fuente->oneShots().back().volumeScale, 0.4f);
      ultimo = ahora();
      veces = n;
    }
  }
  EXPECT_GE(veces, 5);
  EXPECT_LE(veces, 12);
}

TEST_F(CicloDeVidaTest, TheRandomGroanWithoutClipsStillLogs) {
  GameObject& z = con("Zombie", {0, 0, 0});
  auto& s = z.addComponent<ZombieRandomSound>();
  // Equal limits fix the wait at 1 s, so 3.05 s holds exactly three groans, at about 1, 2 and 3 s.
  s.minTime = s.maxTime = 1;
  world().enter(z);
  durante(3.05);
  EXPECT_EQ(world().log().countCaptured(LogLevel::Info, "Zombie ejecuta acción aleatoria."), 3);
}

TEST_F(CicloDeVidaTest, PlayRandRollsItsChanceAgainAtEveryActivation) {
  struct Caso {
    float probabilidad;
    int minimo, maximo;  // plays out of 40 activations
  };
  // Chances of 1 and 0 give exact counts. At 0.5 the mean is 20 of 40 with a standard deviation of
  // about 3.2, so limits of 8 and 32 lie nearly four deviations out and a chance failure is very
  // rare.
  for (const Caso c : {Caso{1, 40, 40}, Caso{0, 0, 0}, Caso{0.5f, 8, 32}}) {
    SCOPED_TRACE(c.probabilidad);
    GameObject& o = con("Grito", {0, 0, 0});
    auto& p = o.addComponent<PlayRand>();
    p.clips = {clip("a", 0.2f), clip("b", 0.2f)};
    p.volume = 0.7f;
    p.probability = c.probabilidad;
    world().enter(o);
    AudioSource* fuente = o.getComponent<AudioSource>();
    ASSERT_NE(fuente, nullptr);
    EXPECT_FALSE(fuente->playOnAwake);
    int sonados = 0;
    for (int i = 0; i < 40; ++i) {
      // Entering the world was the first activation, so only the later rounds switch the object
      // on. Whether it plays is read before the world steps, since the roll belongs to the
      // activation itself.
      if (i > 0) o.setActive(true);
      if (fuente->isPlaying()) {
        ++sonados;
        EXPECT_FLOAT_EQ(fuente->volume, 0.7f);
        EXPECT_TRUE(fuente->clip.path == "a" || fuente->clip.path == "b");
      }
      world().step(0.05f);
      // Switched off at the end of each round so that the next setActive(true) is a real change
      // and brings a new roll.
      o.setActive(false);
    }
    EXPECT_GE(sonados, c.minimo);
    EXPECT_LE(sonados, c.maximo);
    world().destroy(o);
    frames(1);
  }
  EXPECT_EQ(world().log().countCaptured(LogLevel::Warning, "AudioSource"), 0);
}

}  // namespace
}  // namespace savia::test
