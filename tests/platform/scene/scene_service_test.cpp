/*
 * Checks scene loading by name: which objects stay, which are destroyed and when the swap happens.
 * The fixture loads scenes from the test data folder, records loads through onSceneLoaded() and
 * lists the world's objects by path. A probe component asks for a load from inside update() and
 * writes to a shared event list, which shows the order of updates and destruction. Both
 * loadScene() and loadSceneNow() check the file when called and refuse a bad one at once; a swap
 * asked for with loadScene(), or from within a frame, waits until lateUpdate() has run.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/world_fixture.h"

namespace savia::test {
namespace {

// Points at the running test's event list and is null between tests, so components check it before
// writing.
std::vector<std::string>* gEvents = nullptr;

// Notes when its object is destroyed; may load a scene from update().
class PruebaEscena : public Component {
  SAVIA_COMPONENT(PruebaEscena)
 public:
  SAVIA_FIELD(std::string, cargar);  // scene to load (now) from the first update
  // Chooses the call: true asks through loadScene(), false through loadSceneNow().
  bool deferred = false;
  void update() override {
    if (cargar.empty()) return;
    // Emptying the field before the call keeps the next update from asking again, and the local
    // copy keeps the name for the event.
    const std::string scene = std::exchange(cargar, {});
    const bool ok = deferred ? world().service<SceneService>().loadScene(scene) : world().service<SceneService>().loadSceneNow(scene);
    // The caller's object must still be usable after asking for the load.
    if (gEvents) gEvents->push_back(scene + (ok ? " accepted by " : " refused to ") + gameObject().name());
  }
  // Running after update(), this shows whether the old scene still finishes a frame in which a
  // load was asked for.
  void lateUpdate() override {
    if (gEvents) gEvents->push_back("lateUpdate " + gameObject().name());
  }
  void onDestroy() override {
    if (gEvents) gEvents->push_back("onDestroy " + gameObject().name());
  }
};
SAVIA_REGISTER(PruebaEscena)

class SceneLoadTest : public WorldTest {
 public:
  // Uses scene files kept with the test data, so the object names and layers expected below come
  // from there.
  WorldOptions options() override {
    WorldOptions o = WorldTest::options();
    o.assetsDir = std::filesystem::path(SAVIA_TEST_DATA_DIR) / "assets";
    return o;
  }
  void SetUp() override {
    // The base call comes first, because the listener needs the world it sets up.
    WorldTest::SetUp();
    gEvents = &events;
    world().service<SceneService>().onSceneLoaded().connect([this](const std::string& name, LoadSceneMode mode) {
      loads.push_back(name + (mode == LoadSceneMode::Single ? " single" : " additive"));
    });
  }
  void TearDown() override {
    // The list must stay reachable while the base tears down, since onDestroy() may still write to
    // it. Clearing the pointer afterwards leaves none into a finished fixture.
    WorldTest::TearDown();
    gEvents = nullptr;
  }
  // Paths show parents, and the world's own order is kept, so a comparison checks both hierarchy
  // and order.
  std::vector<std::string> names() {
    std::vector<std::string> out;
    for (GameObject* o : world().objects()) out.push_back(o->path());
    return out;
  }
  std::vector<std::string> events, loads;
};
using Names = std::vector<std::string>;

TEST_F(SceneLoadTest, LoadingByNameReplacesTheSceneAtTheEndOfTheFrameAndKeepsSurvivors) {
  ASSERT_TRUE(world().service<SceneService>().loadSceneNow("Primera"));
  EXPECT_EQ(world().service<SceneService>().activeSceneName(), "Primera");
  EXPECT_EQ(names(), (Names{"Jugador", "Jugador/Arma", "Casa", "Superviviente", "Superviviente/Mochila"}));
  world().find("Casa")->addComponent<PruebaEscena>();
  // Marking a child keeps its whole tree.
  world().find("Superviviente/Mochila")->dontDestroyOnLoad();
  // Kept to prove later that the survivor is the same object and not a new one with the same name.
  GameObject* survivor = world().find("Superviviente");
  EXPECT_TRUE(survivor->survivesSceneLoad());
  EXPECT_EQ(world().activeCountOnLayer(8), 2);

  EXPECT_TRUE(world().service<SceneService>().loadScene("Segunda"));
  EXPECT_EQ(world().service<SceneService>().activeSceneName(), "Primera") << "nothing changes before the end of the frame";
  EXPECT_NE(world().find("Jugador"), nullptr);
  world().step(0.02f);
  EXPECT_EQ(world().service<SceneService>().activeSceneName(), "Segunda");
  // Survivors keep their place at the front and the new scene's objects follow.
  EXPECT_EQ(names(), (Names{"Superviviente", "Superviviente/Mochila", "Zombi", "Zombi/Brazo", "Suelo"}));
  EXPECT_EQ(world().find("Superviviente"), survivor);
  // The old scene finishes its frame, lateUpdate() included, before it is destroyed.
  EXPECT_EQ(events, (Names{"lateUpdate Casa", "onDestroy Casa"}));
  EXPECT_EQ(loads, (Names{"Primera single", "Segunda single"}));
  // Layer counts follow the swap: two active objects on layer 8 left with Primera, and two on
  // layer 9 came with Segunda.
  EXPECT_EQ(world().activeCountOnLayer(8), 0);
  EXPECT_EQ(world().activeCountOnLayer(9), 2);
  EXPECT_EQ(world().find("Zombi")->sceneName(), "Segunda");
}

TEST_F(SceneLoadTest, AdditiveLoadingKeepsTheSceneAndNamesTheNewObjectsScene) {
  ASSERT_TRUE(world().service<SceneService>().loadSceneNow("Primera"));
  ASSERT_TRUE(world().service<SceneService>().loadSceneNow("Segunda", LoadSceneMode::Additive));
  // An additive load leaves the active scene's name alone, though the new objects carry their own
  // scene's name.
  EXPECT_EQ(world().service<SceneService>().activeSceneName(), "Primera");
  EXPECT_EQ(names(), (Names{"Jugador", "Jugador/Arma", "Casa", "Superviviente", "Superviviente/Mochila", "Zombi",
                            "Zombi/Brazo", "Suelo"}));
  EXPECT_EQ(loads, (Names{"Primera single", "Segunda additive"}));
  EXPECT_EQ(world().find("Jugador/Arma")->sceneName(), "Primera");
  EXPECT_EQ(world().find("Zombi")->sceneName(), "Segunda");
  EXPECT_EQ(world().find("Zombi/Brazo")->sceneName(), "Segunda") << "children belong to their root's scene";

  // A deferred additive load, then a single load that replaces both scenes.
  EXPECT_TRUE(world().service<SceneService>().loadScene("Primera", LoadSceneMode::Additive));
  world().step(0.02f);
  // Loading the same scene again adds a second set of objects, so names are not unique.
  EXPECT_EQ(world().findAll("Jugador").size(), 2u);
  EXPECT_TRUE(world().service<SceneService>().loadScene("Segunda"));
  world().step(0.02f);
  EXPECT_EQ(names(), (Names{"Zombi", "Zombi/Brazo", "Suelo"}));
  EXPECT_EQ(loads.back(), "Segunda single");
}

TEST_F(SceneLoadTest, AnUnknownSceneIsLoggedAndTheCurrentSceneStays) {
  ASSERT_TRUE(world().service<SceneService>().loadSceneNow("Primera"));
  const Names before = names();
  const std::string folder = (std::filesystem::path(SAVIA_TEST_DATA_DIR) / "assets" / "scenes").string();
  // A scene is asked for by its bare name: a path fails even where it leads to a file that exists,
  // and so does an empty name.
  for (const char* bad : {"NoHay", "../scenes/Primera", "", "scenes/Primera"}) {
    SCOPED_TRACE(bad);
    world().log().clearCapture();
    EXPECT_FALSE(world().service<SceneService>().loadScene(bad));
    EXPECT_FALSE(world().service<SceneService>().loadSceneNow(bad));
    EXPECT_EQ(world().log().countCaptured(LogLevel::Error,
                                          "La escena \"" + std::string(bad) + "\" no existe en " + folder),
              2);
    // A frame passes to show that a refused name left nothing waiting.
    world().step(0.02f);
    EXPECT_EQ(names(), before);
    EXPECT_EQ(world().service<SceneService>().activeSceneName(), "Primera");
  }
  EXPECT_EQ(loads, (Names{"Primera single"}));
}

TEST_F(SceneLoadTest, AMalformedSceneLeavesTheCurrentSceneIntact) {
  ASSERT_TRUE(world().service<SceneService>().loadSceneNow("Primera"));
  // The probe would record it if a failed load destroyed Casa.
  world().find("Casa")->addComponent<PruebaEscena>();
  const Names before = names();
  const auto count = world().objectCount();
  const std::string file = (std::filesystem::path(SAVIA_TEST_DATA_DIR) / "assets" / "scenes" / "Rota.json").string();
  const std::string expected = file + ":4:30: /objects/1/layer: the layer \"NoExiste\" does not exist";

  for (bool deferred : {false, true}) {
    SCOPED_TRACE(deferred ? "loadScene" : "loadSceneNow");
    world().log().clearCapture();
    // Both check the whole file when asked and refuse it to the caller.
    if (deferred)
      EXPECT_FALSE(world().service<SceneService>().loadScene("Rota"));
    else
      EXPECT_FALSE(world().service<SceneService>().loadSceneNow("Rota"));
    EXPECT_EQ(world().log().countCaptured(LogLevel::Error, expected), 1);
    EXPECT_EQ(world().log().countCaptured(LogLevel::Error, "No se pudo cargar la escena"), 1);
    world().step(0.02f);
    EXPECT_EQ(world().log().countCaptured(LogLevel::Error, "No se pudo cargar la escena"), 1) << "no request was kept";
    EXPECT_EQ(names(), before);
    EXPECT_EQ(world().objectCount(), count);
    EXPECT_EQ(world().service<SceneService>().activeSceneName(), "Primera");
    EXPECT_EQ(world().find("Bien", true), nullptr) << "nothing of the broken file is kept";
  }
  EXPECT_TRUE(std::none_of(events.begin(), events.end(), [](auto& e) { return e.starts_with("onDestroy"); }));
  EXPECT_EQ(loads, (Names{"Primera single"}));
}

TEST_F(SceneLoadTest, ASurvivorsDelayedDestructionStillHappensAfterASceneLoad) {
  ASSERT_TRUE(world().service<SceneService>().loadSceneNow("Primera"));
  GameObject& keeper = world().createObject("Temporal");
  keeper.dontDestroyOnLoad();
  // A handle turns false once its object is gone, which the reference could not show.
  auto h = keeper.handle();
  world().destroy(keeper, 0.5f);
  world().destroy(*world().find("Casa"), 0.5f);  // unloaded before it falls due
  ASSERT_TRUE(world().service<SceneService>().loadSceneNow("Segunda"));
  EXPECT_TRUE(h);
  // 24 steps of 0.02 s make 0.48 s, just short of the 0.5 s delay; two more make 0.52 s and leave
  // room for rounding.
  for (int i = 0; i < 24; ++i) world().step(0.02f);
  EXPECT_TRUE(h);
  for (int i = 0; i < 2; ++i) world().step(0.02f);
  EXPECT_FALSE(h) << "survivors keep their pending destruction";
}

TEST_F(SceneLoadTest, LoadSceneNowCalledFromUpdateSwapsAtTheEndOfTheFrame) {
  ASSERT_TRUE(world().service<SceneService>().loadSceneNow("Primera"));
  auto& loader = world().find("Casa")->addComponent<PruebaEscena>();
  auto& other = world().find("Jugador")->addComponent<PruebaEscena>();
  loader.cargar = "Segunda";
  world().step(0.02f);
  (void)other;
  // Inside a frame even loadSceneNow() waits for lateUpdate(). Updates follow the order in which
  // the probes were added, Casa first, while destruction follows the order of the objects, Jugador
  // first.
  EXPECT_EQ(events, (Names{"Segunda accepted by Casa", "lateUpdate Casa", "lateUpdate Jugador", "onDestroy Jugador",
                           "onDestroy Casa"}));
  EXPECT_EQ(world().service<SceneService>().activeSceneName(), "Segunda");
  EXPECT_EQ(names(), (Names{"Zombi", "Zombi/Brazo", "Suelo"}));
}

TEST_F(SceneLoadTest, LoadSceneNowOfABrokenSceneFromUpdateFailsAtOnceAndChangesNothing) {
  ASSERT_TRUE(world().service<SceneService>().loadSceneNow("Primera"));
  const Names before = names();
  auto& loader = world().find("Casa")->addComponent<PruebaEscena>();
  loader.cargar = "Rota";
  world().step(0.02f);
  world().step(0.02f);
  EXPECT_EQ(events.front(), "Rota refused to Casa");
  EXPECT_EQ(names(), before);
  EXPECT_EQ(world().service<SceneService>().activeSceneName(), "Primera");
}

TEST_F(SceneLoadTest, ABrokenSceneRequestedFromUpdateIsRefusedToTheCallerAndTheSceneRunsOn) {
  ASSERT_TRUE(world().service<SceneService>().loadSceneNow("Primera"));
  const Names before = names();
  auto& loader = world().find("Casa")->addComponent<PruebaEscena>();
  loader.deferred = true;
  loader.cargar = "Rota";
  world().step(0.02f);
  EXPECT_EQ(events, (Names{"Rota refused to Casa", "lateUpdate Casa"}));
  EXPECT_EQ(world().log().countCaptured(LogLevel::Error, "No se pudo cargar la escena \"Rota\""), 1);
  world().step(0.02f);
  EXPECT_EQ(events, (Names{"Rota refused to Casa", "lateUpdate Casa", "lateUpdate Casa"})) << "the next frame is a normal one";
  EXPECT_EQ(names(), before);
  EXPECT_EQ(world().service<SceneService>().activeSceneName(), "Primera");
  EXPECT_EQ(loads, (Names{"Primera single"}));

  // A good scene asked for the same way still swaps at the end of its frame.
  events.clear();
  // The reference is still valid because the refused load destroyed nothing.
  loader.cargar = "Segunda";
  world().step(0.02f);
  EXPECT_EQ(events, (Names{"Segunda accepted by Casa", "lateUpdate Casa", "onDestroy Casa"}));
  EXPECT_EQ(world().service<SceneService>().activeSceneName(), "Segunda");
  EXPECT_EQ(names(), (Names{"Zombi", "Zombi/Brazo", "Suelo"}));
}

TEST_F(SceneLoadTest, ARefusedRequestKeepsTheFramesEarlierAcceptedOne) {
  ASSERT_TRUE(world().service<SceneService>().loadSceneNow("Primera"));
  auto& a = world().find("Casa")->addComponent<PruebaEscena>();
  auto& b = world().find("Jugador")->addComponent<PruebaEscena>();
  // Casa's probe was added first and runs first, so the good request is already accepted when
  // Jugador's bad one arrives. The refusal must not cancel it.
  a.cargar = "Segunda";
  a.deferred = true;
  b.cargar = "Rota";
  b.deferred = true;
  world().step(0.02f);
  EXPECT_EQ(events.front(), "Segunda accepted by Casa");
  EXPECT_EQ(events[1], "Rota refused to Jugador");
  EXPECT_EQ(world().service<SceneService>().activeSceneName(), "Segunda");
  EXPECT_EQ(names(), (Names{"Zombi", "Zombi/Brazo", "Suelo"}));
}

TEST_F(SceneLoadTest, TheLastSceneRequestOfAFrameWins) {
  ASSERT_TRUE(world().service<SceneService>().loadSceneNow("Primera"));
  auto& a = world().find("Casa")->addComponent<PruebaEscena>();
  auto& b = world().find("Jugador")->addComponent<PruebaEscena>();
  a.cargar = "Primera";  // read now, kept aside, then replaced
  b.cargar = "Segunda";
  // Casa uses loadSceneNow() and Jugador loadScene(), so the later request must win across both
  // calls.
  b.deferred = true;
  world().step(0.02f);
  // A second frame would bring out a request left over from the first.
  world().step(0.02f);
  EXPECT_EQ(world().service<SceneService>().activeSceneName(), "Segunda");
  EXPECT_EQ(names(), (Names{"Zombi", "Zombi/Brazo", "Suelo"}));
  // Only one load follows Primera: the replaced request never reached the listener.
  EXPECT_EQ(loads, (Names{"Primera single", "Segunda single"}));
}

}  // namespace
}  // namespace savia::test
