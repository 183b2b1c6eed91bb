/*
 * Checks the horde that shows a two-part warning and then releases one clone of each listed zombie
 * at the point with the same index. The fixture prepares inactive templates, points and warning
 * groups, and puts the horde into the world only once its lists are filled. The tests then step
 * the world in fixed frames and look at three things: the alpha and activity of the warning
 * groups, the clones found by name, and whether the horde's own object is still alive. The last
 * test sets up the same parts, plus two spawners, from a level file.
 */
#include "waves/horda_z.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/world_fixture.h"

namespace savia::test {
namespace {

constexpr float kDt = 0.1f;

class HordaZTest : public WorldTest {
 public:
  void SetUp() override {
    WorldTest::SetUp();
    imagen = &grupo("ImagenAviso");
    texto = &grupo("TextoAviso");
  }
  // Starts inactive, so a group seen active later was switched on by the horde.
  UiCanvasGroup& grupo(const std::string& name) {
    GameObject& o = world().createObject(name);
    o.setActive(false);
    return o.addComponent<UiCanvasGroup>();
  }
  // Turned by 90 degrees so that a clone which kept its template's rotation can be told from one
  // released with none.
  GameObject& plantilla(const std::string& name) {
    GameObject& o = world().createObject(name);
    o.setActive(false);
    o.transform().setEulerAngles({0, 90, 0});
    return o;
  }
  Transform& punto(glm::vec3 p) {
    GameObject& o = world().createObject("Punto");
    o.transform().setPosition(p);
    return o.transform();
  }
  // The object stays detached until its fields are set, so the horde never enters the world half
  // configured. A null in either list becomes an empty entry instead of being dropped, which keeps
  // the later pairs at the same index.
  HordaZ& horda(std::vector<GameObject*> zombies, std::vector<Transform*> puntos) {
    GameObject& o = world().createDetached("Horda");
    auto& h = o.addComponent<HordaZ>();
    for (GameObject* z : zombies) h.zombies.push_back(z ? Template{z->handle(), "", false} : Template{});
    for (Transform* t : puntos) h.superficies.push_back(t ? Handle<Transform>(t, t->gameObject().lifeToken()) : Handle<Transform>());
    h.imagenAviso = handleOf(imagen);
    h.textoAviso = handleOf(texto);
    world().enter(o);
    return h;
  }
  // The suffix leaves out the templates themselves, which carry the bare name.
  std::vector<GameObject*> clones(const std::string& name) {
    std::vector<GameObject*> out;
    for (GameObject* o : world().findAll(name + "(Clone)")) out.push_back(o);
    return out;
  }
  UiCanvasGroup* imagen = nullptr;
  UiCanvasGroup* texto = nullptr;
};

// Follows one warning through its phases: 0.5 and 1.5 fall inside the two fades in, 3.5 in the
// hold, 5.7 and 6.8 inside the two fades out, and 7.5 after the release.
TEST_F(HordaZTest, WarningFadesInOneAfterTheOtherHoldsFadesOutThenReleases) {
  GameObject& a = plantilla("Zombie");
  GameObject& b = plantilla("Gordo");
  // Only a handle is kept, because the horde destroys its object on release and a reference would
  // dangle.
  Handle<GameObject> h = horda({&a, &b}, {&punto({5, 0, 0}), &punto({-5, 0, 2})}).gameObject().handle();
  struct Sample {
    double at;  // game time
    bool imagenVisible, textoVisible;
    float imagenAlpha, textoAlpha;  // -1: not checked
    bool released;
  };
  // With 0.1 s frames each fade takes eleven frames: ten steps, then the final value.
  const std::vector<Sample> samples = {
      {0.5, true, false, 0.5f, -1, false}, {1.5, true, true, 1, 0.5f, false}, {3.5, true, true, 1, 1, false},
      {5.7, true, true, 0.3f, 1, false},   {6.8, false, true, 0, 0.2f, false}, {7.5, false, false, 0, 0, true},
  };
  double t = 0;
  for (const auto& s : samples) {
    SCOPED_TRACE(s.at);
    // Time carries over from one sample to the next. The small slack stops rounding in the summed
    // steps from adding a frame: 0.5 is reached after five steps of 0.1.
    while (t < s.at - 1e-6) {
      world().step(kDt);
      t += kDt;
    }
    EXPECT_EQ(imagen->gameObject().activeSelf(), s.imagenVisible);
    EXPECT_EQ(texto->gameObject().activeSelf(), s.textoVisible);
    // Alpha moves by about 0.1 a frame here, so this tolerance is half a step plus a little: a
    // fade that is one whole frame off fails.
    EXPECT_NEAR(imagen->alpha, s.imagenAlpha, 0.051f);
    if (s.textoAlpha >= 0) {
      EXPECT_NEAR(texto->alpha, s.textoAlpha, 0.051f);
    }
    EXPECT_EQ(!clones("Zombie").empty(), s.released);
    EXPECT_EQ(!h, s.released) << "the horde removes itself when it releases";
  }
  auto za = clones("Zombie");
  auto zb = clones("Gordo");
  ASSERT_EQ(za.size(), 1u);
  ASSERT_EQ(zb.size(), 1u);
  EXPECT_TRUE(za[0]->activeSelf());
  EXPECT_EQ(za[0]->transform().position(), glm::vec3(5, 0, 0));
  EXPECT_EQ(zb[0]->transform().position(), glm::vec3(-5, 0, 2));
  // A quaternion and its negative are the same rotation, hence the absolute value. No rotation
  // gives 1, while the template's 90 degrees would give about 0.71.
  EXPECT_NEAR(std::abs(za[0]->transform().rotation().w), 1.f, 1e-6f) << "released with no rotation";
  EXPECT_FALSE(a.activeSelf()) << "the template itself stays put";
}

TEST_F(HordaZTest, ZeroFadeDurationSetsTheFinalAlphaInTheFrameTheFadeStarts) {
  GameObject& a = plantilla("Zombie");
  auto& hz = horda({&a}, {&punto({1, 0, 0})});
  // These fields can still be changed here because the horde reads them only from its first frame
  // on.
  hz.duracionFade = 0;
  hz.duracionAviso = 1;
  world().step(kDt);  // start: both fades in at once
  EXPECT_FLOAT_EQ(imagen->alpha, 1);
  EXPECT_FLOAT_EQ(texto->alpha, 1);
  EXPECT_TRUE(imagen->gameObject().activeSelf());
  EXPECT_TRUE(texto->gameObject().activeSelf());
  frames(10, kDt);  // the hold ends: both fades out at once, then the release
  EXPECT_FLOAT_EQ(imagen->alpha, 0);
  EXPECT_FALSE(imagen->gameObject().activeSelf());
  EXPECT_FALSE(texto->gameObject().activeSelf());
  EXPECT_EQ(clones("Zombie").size(), 1u);
}

// A missing template or point must drop its own pair only, without shifting the others or stopping
// the horde from finishing.
TEST_F(HordaZTest, PairsWithAMissingSideAreSkippedAndEmptyListsJustShowTheWarning) {
  struct Case {
    const char* name;
    int templates;           // how many distinct templates are listed
    bool secondTemplateMissing;
    bool firstPointMissing;
    std::size_t released;
  };
  const std::vector<Case> cases = {
      {"second template missing: one zombie, at the first point", 2, true, false, 1},
      {"first point missing: only the second pair", 2, false, true, 1},
      {"both lists empty", 0, false, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<GameObject*> zs;
    std::vector<Transform*> ps;
    for (int i = 0; i < c.templates; ++i) {
      // The templates share one name, so clones() finds a copy of either; the position tells which
      // pair it came from. Pair 0 stands at x = 1 and pair 1 at x = 2.
      zs.push_back(&plantilla("Zombie"));
      ps.push_back(&punto({static_cast<float>(i + 1), 0, 0}));
    }
    if (c.secondTemplateMissing) zs[1] = nullptr;
    if (c.firstPointMissing) ps[0] = nullptr;
    auto& hz = horda(zs, ps);
    hz.duracionFade = 0.2f;
    hz.duracionAviso = 0.5f;
    Handle<GameObject> h = hz.gameObject().handle();
    // Four fades of 0.2 s and a hold of 0.5 s make 1.3 s. The 2 s run here leaves room for the
    // extra frame each fade takes.
    frames(20, kDt);
    EXPECT_FALSE(h);
    auto made = clones("Zombie");
    ASSERT_EQ(made.size(), c.released);
    if (c.secondTemplateMissing) {
      EXPECT_EQ(made[0]->transform().position(), glm::vec3(1, 0, 0));
    }
    if (c.firstPointMissing) {
      EXPECT_EQ(made[0]->transform().position(), glm::vec3(2, 0, 0));
    }
    EXPECT_FALSE(imagen->gameObject().activeSelf());
    EXPECT_FALSE(texto->gameObject().activeSelf());
    // Clones left alive would be counted in the next case. Templates and points may stay, since
    // clones() does not match their names.
    for (GameObject* o : made) world().destroy(*o);
    frames(1);
  }
}

// Each case breaks one thing in an otherwise valid horde with one zombie and one point.
TEST_F(HordaZTest, ConfigurationErrorsLeaveTheHordeInPlaceWithoutWarningOrZombies) {
  struct Case {
    const char* name;
    bool mismatch;
    bool noText;
    const char* error;
  };
  const std::vector<Case> cases = {
      {"more zombies than points", true, false, "La cantidad de zombies no coincide con la cantidad de superficies."},
      {"no warning text", false, true, "HordaZ en 'Horda': falta asignar textoAviso; la horda no se lanza."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Makes the count below cover this case alone.
    world().log().clearCapture();
    GameObject& a = plantilla("Zombie");
    std::vector<Transform*> puntos{&punto({1, 0, 0})};
    if (c.mismatch) puntos.clear();
    auto& hz = horda({&a}, puntos);
    if (c.noText) hz.textoAviso = {};
    Handle<GameObject> h = hz.gameObject().handle();
    // Ten seconds is longer than the whole warning lasts in the first test, so a horde that was
    // merely slow would have released by now. The count of 1 also shows that the error is not
    // repeated every frame.
    frames(100, kDt);
    EXPECT_EQ(world().log().countCaptured(LogLevel::Error, c.error), 1);
    EXPECT_TRUE(h);
    EXPECT_TRUE(clones("Zombie").empty());
    EXPECT_FALSE(imagen->gameObject().activeSelf());
    // A refused horde does not remove itself, so it is taken out before the next case.
    world().destroy(*h);
    frames(1);
  }
}

TEST_F(HordaZTest, NothingHappensWhileTheGameIsPaused) {
  GameObject& a = plantilla("Zombie");
  horda({&a}, {&punto({1, 0, 0})});
  world().setTimeScale(0);
  // The frames still run, 20 s of them, but with a time scale of 0 no game time passes. After the
  // pause 8 s are enough for the full warning, which has released by 7.5 s in the first test.
  frames(200, kDt);
  EXPECT_TRUE(clones("Zombie").empty());
  EXPECT_FLOAT_EQ(imagen->alpha, 0);
  world().setTimeScale(1);
  frames(80, kDt);
  EXPECT_EQ(clones("Zombie").size(), 1u);
}

// The scene is loaded by its file path, not by name. The horde and both spawners refer to the same
// template and point by id, so their clones share one name and one position.
TEST_F(HordaZTest, ALevelFileSetsUpTheHordeAndItsSpawner) {
  const auto file = tempDir() / "horda.json";
  std::ofstream(file) << R"({"objects": [
    {"id": "zombie", "name": "Zombie", "active": false},
    {"id": "p1", "name": "P1", "position": [3, 0, 0]},
    {"id": "img", "name": "Imagen", "active": false, "components": [{"type": "UiCanvasGroup"}]},
    {"id": "txt", "name": "Texto", "active": false, "components": [{"type": "UiCanvasGroup"}]},
    {"name": "Horda", "components": [{"type": "HordaZ", "fields": {
      "zombies": [{"ref": "zombie"}], "superficies": [{"ref": "p1"}],
      "imagenAviso": {"ref": "img"}, "textoAviso": {"ref": "txt"}, "duracionFade": 0.5, "duracionAviso": 1}}]},
    {"name": "Generador", "components": [{"type": "ZSpawner", "fields": {
      "zombiePrefabDesactivado": {"ref": "zombie"}, "superficiesSpawn": [{"ref": "p1"}],
      "maxZombiesTotales": 2, "tiempoMinSpawn": 0.5, "tiempoMaxSpawn": 0.5}}]},
    {"name": "Generador2", "components": [{"type": "ZombieSpawner", "fields": {
      "zombiePrefabDesactivado": {"ref": "zombie"}, "superficieSpawn": {"ref": "p1"}, "maxZombiesTotales": 1}}]}
  ]})";
  ASSERT_TRUE(world().service<SceneService>().loadSceneNow(file.string()));
  // Runs 4 s. The horde needs four fades of 0.5 s and a hold of 1 s, so about 3 s and a few
  // frames. The first spawner, with equal minimum and maximum times, spawns at a fixed 0.5 s
  // interval.
  frames(40, kDt);
  EXPECT_EQ(world().find("Horda"), nullptr);
  // One from the horde, two from the first spawner and one from the second, all at the point.
  auto made = clones("Zombie");
  // An exact count also proves that the spawners stop at their maximum.
  EXPECT_EQ(made.size(), 4u);
  for (GameObject* z : made) EXPECT_EQ(z->transform().position(), glm::vec3(3, 0, 0));
}

}  // namespace
}  // namespace savia::test
