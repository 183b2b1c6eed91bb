/*
 * Checks the JSON that dumpWorld and dumpObject make of a running world, as a tool outside the
 * game would read it. Small components declared here cover references, lists, layer masks and the
 * split between tuning, written under "fields", and run-time state, written under "state". The
 * later tests use a real zombie and the engine's own components. Most tests build objects, step
 * the world and compare the dump, and the mask test also feeds the dumped fields back to the scene
 * loader. A dump is a snapshot, so it has to be taken again after each change.
 */
#include <gtest/gtest.h>

#include <set>

#include "app/dump.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/data/asset_store.h"
#include "platform/data/scene_loader.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/quality_settings.h"
#include "platform/ui/ui_service.h"
#include "support/world_fixture.h"
#include "zombies/zombie_fixture.h"

namespace savia::test {
namespace {

// Holds a reference to an object, one to a component and a list with default contents, to show how
// each is written.
class PruebaVolcado : public Component {
  SAVIA_COMPONENT(PruebaVolcado)
 public:
  SAVIA_FIELD(Handle<GameObject>, objeto);
  SAVIA_FIELD(Handle<PruebaVolcado>, otro);
  SAVIA_FIELD(std::vector<int>, numeros){1, 2};
};
// Registration makes the type known by name, which level files need in order to create it.
SAVIA_REGISTER(PruebaVolcado)

// A record of level data with a mask, as the zombies' priority layers are.
struct PruebaCapa {
  SAVIA_RECORD(PruebaCapa)
  SAVIA_FIELD(LayerMask, capa);
  SAVIA_FIELD(int, prioridad) = 0;
};

// Masks at every depth a field type allows.
class PruebaMascaras : public Component {
  SAVIA_COMPONENT(PruebaMascaras)
 public:
  SAVIA_FIELD(std::vector<PruebaCapa>, capas);
  SAVIA_FIELD(std::vector<LayerMask>, sueltas);
  SAVIA_FIELD(std::array<LayerMask, 2>, par){};
  // Kept as state so that masks are also checked inside a record outside the tuning fields.
  SAVIA_STATE(PruebaCapa, ultima);
};
SAVIA_REGISTER(PruebaMascaras)

// Tuning and state apart, and a layer mask to name.
class PruebaEstado : public Component {
  SAVIA_COMPONENT(PruebaEstado)
 public:
  SAVIA_FIELD(float, velocidad) = 2;
  SAVIA_FIELD(LayerMask, capas);
  SAVIA_STATE(bool, atacando) = false;
  SAVIA_STATE(Handle<GameObject>, objetivo);
};
SAVIA_REGISTER(PruebaEstado)

using DumpTest = WorldTest;

TEST_F(DumpTest, ObjectsAppearInCreationOrderWithReferencesAsPaths) {
  GameObject& root = world().createObject("Casa");
  root.setLayer(10);
  root.setTag("Casa");
  root.transform().setPosition({1, 2, 3});
  root.transform().setEulerAngles({0, 45, 0});
  GameObject& door = world().createObject("Puerta", &root.transform());
  // Inactive objects and disabled components must still be listed, with their flags telling them
  // apart.
  door.setActive(false);
  auto& a = root.addComponent<PruebaVolcado>();
  auto& b = door.addComponent<PruebaVolcado>();
  b.setEnabled(false);
  a.objeto = door.handle();
  a.otro = handleOf(&b);
  // One step of 0.5 s gives one frame and a time of exactly 0.5, which can be compared without a
  // tolerance.
  world().step(0.5f);

  const auto dump = dumpWorld(world());
  EXPECT_EQ(dump["frames"], 1);
  EXPECT_EQ(dump["time"], 0.5);
  ASSERT_EQ(dump["objects"].size(), 2u);
  const auto& casa = dump["objects"][0];
  EXPECT_EQ(casa["path"], "Casa");
  EXPECT_EQ(casa["tag"], "Casa");
  EXPECT_EQ(casa["layer"], 10);
  EXPECT_EQ(casa["position"], json::parse("[1.0, 2.0, 3.0]"));
  // The angle is compared with a tolerance because the rotation may not come back as exactly 45
  // degrees.
  EXPECT_NEAR(casa["rotation"][1].get<double>(), 45, 1e-3);
  // An object is written as its path from the root, and a component as that path, a colon and its
  // type. Both references here lead to the door, so they differ only in the ending.
  EXPECT_EQ(casa["components"][0]["fields"],
            json::parse(R"({"objeto": "Casa/Puerta", "otro": "Casa/Puerta:PruebaVolcado", "numeros": [1, 2]})"));
  const auto& puerta = dump["objects"][1];
  EXPECT_EQ(puerta["path"], "Casa/Puerta");
  EXPECT_EQ(puerta["name"], "Puerta");
  EXPECT_EQ(puerta["activeSelf"], false);
  EXPECT_EQ(puerta["activeInHierarchy"], false);
  EXPECT_EQ(puerta["components"][0]["enabled"], false);
  EXPECT_EQ(puerta["components"][0]["fields"]["objeto"], nullptr) << "an empty reference is null";

  world().destroy(door);
  // The step lets the destruction take effect. The handle in the first component is not cleared by
  // hand, so the dump itself must notice that its target is gone.
  world().step(0.5f);
  EXPECT_EQ(dumpWorld(world())["objects"][0]["components"][0]["fields"]["otro"], nullptr)
      << "a reference to a destroyed object reads as null";
}

TEST_F(DumpTest, RunTimeStateStandsApartFromTuningAndMasksReadAsLayerNames) {
  GameObject& zombi = world().createObject("Zombi");
  zombi.transform().setLocalScale({2, 3, 4});
  auto& c = zombi.addComponent<PruebaEstado>();
  // Looked up by name, so the test does not depend on the layer's number.
  const int enemigos = *world().layers().find("Enemigos");
  // Joins three layers in one mask: two with names and number 30 without one.
  c.capas = LayerMask{LayerMask::of(0).bits | LayerMask::of(enemigos).bits | LayerMask::of(30).bits};
  c.atacando = true;
  c.objetivo = zombi.handle();
  world().step(0.1f);

  const auto o = dumpWorld(world())["objects"][0];
  EXPECT_EQ(o["localScale"], json::parse("[2.0, 3.0, 4.0]"));
  const auto& comp = o["components"][0];
  // The whole object is compared, so a state field that slipped in among the tuning would fail
  // here.
  EXPECT_EQ(comp["fields"], json::parse(R"({"velocidad": 2.0, "capas": ["Default", "Enemigos", 30]})"))
      << "tuning only; an unnamed layer keeps its number";
  EXPECT_EQ(comp["state"], json::parse(R"({"atacando": true, "objetivo": "Zombi"})"));
}

TEST_F(DumpTest, MasksInsideRecordsAndListsReadAsLayerNamesAndLoadBack) {
  const int enemigos = *world().layers().find("Enemigos");
  struct Caso {
    const char* what;
    LayerMask mask;
    json names;
  };
  const std::vector<Caso> cases = {
      {"named layers", LayerMask{LayerMask::of(0).bits | LayerMask::of(enemigos).bits}, json::array({"Default", "Enemigos"})},
      {"an unnamed layer keeps its number", LayerMask::of(30), json::array({30})},
      {"no layer", LayerMask{}, json::array()},
  };
  for (const Caso& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject& o = world().createObject("Zombi");
    auto& m = o.addComponent<PruebaMascaras>();
    // The first record keeps its defaults, to show that an empty mask is written as an empty list
    // and that the neighbour's mask does not spill into it.
    m.capas = {PruebaCapa{}, PruebaCapa{}};
    m.capas[1].capa = c.mask;
    m.capas[1].prioridad = 4;
    m.sueltas = {c.mask};
    m.par[0] = c.mask;
    m.ultima.capa = c.mask;

    // Dumps the object alone, without a step, so only the values just assigned matter.
    const json dumped = dumpObject(o)["components"][0];
    EXPECT_EQ(dumped["fields"]["capas"], json::array({{{"capa", json::array()}, {"prioridad", 0}},
                                                      {{"capa", c.names}, {"prioridad", 4}}}));
    // The outer list holds the masks and the inner one the layers of a mask, so a single empty
    // mask gives a list with one empty list in it.
    EXPECT_EQ(dumped["fields"]["sueltas"], json::array({c.names}));
    EXPECT_EQ(dumped["fields"]["par"], json::array({c.names, json::array()}));
    EXPECT_EQ(dumped["state"]["ultima"]["capa"], c.names) << "state records too";

    // What the dump prints, a level file may say.
    const json scene = {{"objects", json::array({{{"name", "Copia"},
                                                  {"components", json::array({{{"type", "PruebaMascaras"},
                                                                               {"fields", dumped["fields"]}}})}}})}};
    // Only the tuning goes back in, since a level file that sets run-time state is refused.
    SceneLoadResult r = loadSceneText(world(), scene.dump(), "volcado.json");
    ASSERT_TRUE(r.ok) << ::testing::PrintToString(r.errors);
    const auto& leido = *r.roots[0]->getComponent<PruebaMascaras>();
    ASSERT_EQ(leido.capas.size(), 2u);
    EXPECT_EQ(leido.capas[1].capa, c.mask);
    // Compares the masks themselves, so both names and bare numbers must turn back into the same
    // bits.
    EXPECT_EQ(leido.sueltas, std::vector<LayerMask>{c.mask});
    EXPECT_EQ(leido.par[0], c.mask);
    world().destroy(o);
  }
  // Files written with the bits keep loading.
  SceneLoadResult r = loadSceneText(
      world(), R"({"objects": [{"name": "Z", "components": [{"type": "PruebaMascaras", "fields": {"capas": [{"capa": 33024}]}}]}]})",
      "bits.json");
  ASSERT_TRUE(r.ok) << ::testing::PrintToString(r.errors);
  // 33024 is 32768 + 256, the bits of layers 15 and 8. A plain number is still read as the mask
  // itself, not as a layer's index.
  EXPECT_EQ(r.roots[0]->getComponent<PruebaMascaras>()->capas.at(0).capa.bits, 33024u);
}

// A zombie as a tool sees it in the dump: its brain's target, bite and stun
// as they change, and its priority layers by name.
using DumpZombieTest = ZombieTest;

TEST_F(DumpZombieTest, AZombiesTargetBiteAndStunShowInItsState) {
  GameObject& presa = objetivo("Presa", {1, 0, 0}, kCapaAliadosZ);
  ZombieMovement& z = zombie({0, 0, 0}, [](ZombieMovement& m) {
    m.capasYPrioridades1 = {capa(kCapaAliadosZ, 3)};
    m.capasConSalud = LayerMask::of(kCapaAliadosZ);
    // Equal minimum and maximum leave no room for chance, so the length of the stun is known to be
    // 1 s further down.
    m.tiempoMinPausaDano = m.tiempoMaxPausaDano = 1;
  });
  // Takes a new dump at each call and returns the zombie's part by value. The copies held in c do
  // not follow the game, so c must be assigned again after each change.
  auto estado = [&] {
    const json o = dumpObject(z.gameObject());
    for (const json& c : o["components"])
      if (c["type"] == "ZombieMovement") return c;
    ADD_FAILURE() << "no ZombieMovement in the dump";
    return json();
  };
  const std::string aliados = world().layers().name(kCapaAliadosZ);
  // A layer without a name would be written as a number, and the text expected below would not
  // match.
  ASSERT_FALSE(aliados.empty());

  // Stops before the first search for a target, to see the state the zombie starts with.
  durante(0.1);
  json c = estado();
  EXPECT_EQ(c["fields"]["capasYPrioridades1"], json::parse(R"([{"capa": [")" + aliados + R"("], "prioridad": 3}])"));
  EXPECT_EQ(c["state"]["objetivoActual"], nullptr) << "no search before 0.3 s";
  EXPECT_EQ(c["state"]["ataqueEnCurso"], false);
  EXPECT_EQ(c["state"]["estaStunneado"], false);
  EXPECT_EQ(c["state"]["estaMuerto"], false);
  // The starting value, far in the past, stands for no bite so far.
  EXPECT_EQ(c["state"]["tiempoUltimoAtaque"], -999);
  EXPECT_NEAR(c["state"]["tiempoChequeoObjetivo"].get<double>(), 0.1, 1e-6);

  // Runs until the bite begins, for at most 1 s, so the start time of the bite checked below is
  // still the present time.
  ASSERT_TRUE(hasta([&] { return z.ataqueEnCurso(); }, 1));
  c = estado();
  EXPECT_EQ(c["state"]["objetivoActual"], presa.path());
  EXPECT_EQ(c["state"]["ataqueEnCurso"], true);
  EXPECT_EQ(c["state"]["estaStunneado"], false);
  EXPECT_NEAR(c["state"]["tiempoUltimoAtaque"].get<double>(), ahora(), 1e-4);

  // The dump that follows is taken with no frame in between, so the hit itself must end the bite
  // and set the stun.
  triggerImpactReaction(z.gameObject());
  c = estado();
  EXPECT_EQ(c["state"]["ataqueEnCurso"], false) << "the hit cut the bite short";
  EXPECT_EQ(c["state"]["estaStunneado"], true);

  // Slightly longer than the 1 s stun, so that it has surely ended. The target must outlast it.
  durante(1.1);
  c = estado();
  EXPECT_EQ(c["state"]["estaStunneado"], false) << "the stun lasts 1 s here";
  EXPECT_EQ(c["state"]["objetivoActual"], presa.path());
}

TEST_F(DumpTest, ClonesOfOneTemplateHaveDistinctIds) {
  // The template is itself an object in the world, so with its two clones three are expected.
  GameObject& plantilla = world().createObject("Zombi");
  world().instantiate(plantilla);
  world().instantiate(plantilla);
  world().step(0.1f);
  std::set<std::uint64_t> ids;
  int zombis = 0;
  const auto dump = dumpWorld(world());
  for (const auto& o : dump["objects"]) {
    ids.insert(o["id"].get<std::uint64_t>());
    // Counts names that begin with the word, so a clone counts even if its name has a suffix.
    zombis += o["name"].get<std::string>().rfind("Zombi", 0) == 0;
  }
  EXPECT_EQ(zombis, 3);
  // A set drops duplicates, so it reaches three entries only if no two objects share an id.
  EXPECT_EQ(ids.size(), 3u) << "a tool can address the second clone by its id";
}

TEST_F(DumpTest, EngineStateOfBodiesAnimatorsSoundsCursorTimeAndQuality) {
  GameObject& o = world().createObject("Heroe");
  // The order of adding fixes the positions used below: the body is component 0, the animator 1,
  // the playing sound 2 and the paused one 3.
  auto& body = o.addComponent<RigidBody>();
  auto& animator = o.addComponent<Animator>();
  std::string error;
  animator.setController(world().service<AssetStore>().load<AnimatorController>("animation/ejemplo_zombie.json", error));
  ASSERT_TRUE(error.empty()) << error;
  auto& sonando = o.addComponent<AudioSource>();
  auto& pausado = o.addComponent<AudioSource>();
  Asset<AudioClip> clip;
  clip.value = AudioClip::fromSamples("pitido", 1000, 1, std::vector<std::int16_t>(5000, 0));
  clip.path = "pitido";
  for (AudioSource* s : {&sonando, &pausado}) {
    // Turned off before the step, so that a sound is playing only because of the call to play()
    // further down.
    s->playOnAwake = false;
    s->clip = clip;
  }
  world().step(0.1f);
  // The values are set after the step and no other one runs before the dump. Another step could
  // change the velocity or use up the trigger before either was read.
  body.setVelocity({1, 2, 3});
  animator.setTrigger("EatTrigger");
  sonando.play();
  pausado.play();
  pausado.pause();
  world().service<UiService>().setCursor(CursorLockMode::Locked, false);
  // The settings are fetched but not changed: below, their keys are only checked for being there,
  // whatever their values.
  world().service<QualitySettings>();
  // Set after the step so that the step ran at normal speed.
  world().setTimeScale(0.5f);

  const auto dump = dumpWorld(world());
  EXPECT_EQ(dump["timeScale"], 0.5);
  EXPECT_EQ(dump["cursor"], json::parse(R"({"lockState": "Locked", "visible": false})"));
  for (const char* key : {"globalTextureMipmapLimit", "shadows", "terrainDetailDensityScale", "vSyncCount", "qualityLevel",
                          "targetFrameRate", "resolution", "fullScreenMode"})
    EXPECT_TRUE(dump["quality"].contains(key)) << key;
  const auto& comps = dump["objects"][0]["components"];
  EXPECT_EQ(comps[0]["state"]["velocity"], json::parse("[1.0, 2.0, 3.0]"));
  EXPECT_EQ(comps[1]["state"]["animator"]["parameters"]["EatTrigger"], true);
  EXPECT_EQ(comps[1]["state"]["animator"]["states"][0]["name"], "Idle");
  EXPECT_EQ(comps[2]["state"]["playing"], true);
  // A paused sound is not playing either, so the separate flag is what tells it from a stopped
  // one.
  EXPECT_EQ(comps[3]["state"]["playing"], false);
  EXPECT_EQ(comps[3]["state"]["paused"], true);
}

}  // namespace
}  // namespace savia::test
