/*
 * Checks references written in level files as {"find": "Name"}, whose target may enter the world
 * only after the file is loaded. The field starts empty and LateReferences counts it as pending;
 * it is filled once an object of that name that fits the field's type is in the world, and one
 * still empty after 5 s is warned about once and goes on waiting. The fixture writes scenes and
 * templates into a temporary assets folder, loads them and moves time with frames(). The second
 * fixture covers references inside templates, where each clone waits by itself.
 */
#include "platform/data/late_references.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <string>
#include <vector>

#include "platform/data/asset_store.h"
#include "platform/data/scene_loader.h"
#include "support/world_fixture.h"

namespace savia::test {
namespace {

// What a hero carries, so component references have something to find.
class PruebaHeroe : public Component {
  SAVIA_COMPONENT(PruebaHeroe)
 public:
};
SAVIA_REGISTER(PruebaHeroe)

struct PruebaObjetivo {
  SAVIA_RECORD(PruebaObjetivo)
  SAVIA_FIELD(Handle<Transform>, quien);
  SAVIA_FIELD(int, prioridad) = 0;
};

// A level piece that names heroes it cannot see when its scene loads.
class PruebaBuscaHeroe : public Component {
  SAVIA_COMPONENT(PruebaBuscaHeroe)
 public:
  SAVIA_FIELD(Handle<GameObject>, objeto);
  SAVIA_FIELD(Handle<Transform>, jugador1);
  SAVIA_FIELD(Handle<PruebaHeroe>, heroe);
  // Names no component type of its own, so the file adds "type" to say which component of the
  // found object is meant.
  SAVIA_FIELD(Handle<Component>, cualquiera);
  SAVIA_FIELD(std::vector<Handle<Transform>>, jugadores);
  SAVIA_FIELD(std::vector<PruebaObjetivo>, objetivos);
  SAVIA_FIELD(std::array<Handle<GameObject>, 2>, pareja){};
  // Not a reference: it is here to have a late reference refused, and to make a whole scene
  // invalid with 1.5.
  SAVIA_FIELD(int, numero) = 0;
  SAVIA_FIELD(Template, plantilla);
  // Makes Seguir callable by name from a level, so a test can put a late reference where a call's
  // argument goes; no test makes the call, hence the empty body.
  static void reflect(Reflect<PruebaBuscaHeroe>& r) { r.operation<&PruebaBuscaHeroe::Seguir>("Seguir"); }
  void Seguir(Handle<GameObject>) {}
};
SAVIA_REGISTER(PruebaBuscaHeroe)

// A world whose assets folder holds the scenes and templates a test writes.
class LateReferenceTest : public WorldTest {
 public:
  WorldOptions options() override {
    WorldOptions o = WorldTest::options();
    o.assetsDir = tempDir() / "assets";
    // The folders must exist before archivo() is used, because ofstream does not create missing
    // ones.
    std::filesystem::create_directories(o.assetsDir / "scenes");
    std::filesystem::create_directories(o.assetsDir / "templates");
    return o;
  }
  void SetUp() override {
    WorldTest::SetUp();
    // The whole player side of a hero option: the hero is a child, so its
    // name is kept when the option is cloned.
    archivo("templates/Equipo.json", R"({"name": "Equipo", "children": [
      {"name": "Heroe1", "components": [{"type": "PruebaHeroe"}]},
      {"name": "Heroe2", "components": [{"type": "PruebaHeroe"}]}]})");
  }
  // Replaces a file of the same name. The stream is a temporary, so the text is written and the
  // file closed before this returns; a failed write shows up only when the file is loaded.
  void archivo(const std::string& relativo, const std::string& texto) {
    std::ofstream(tempDir() / "assets" / relativo) << texto;
  }
  // Loads a scene of the given objects now and returns the searching component.
  PruebaBuscaHeroe* cargar(const std::string& objetos) {
    // Each call overwrites the same scene file, and a failed load comes back as null, so the
    // result needs a check before use.
    archivo("scenes/Batalla.json", "{\"objects\": [" + objetos + "]}");
    if (!world().service<SceneService>().loadSceneNow("Batalla")) return nullptr;
    return world().findObjectOfType<PruebaBuscaHeroe>(true);
  }
  GameObject& clonarEquipo() {
    std::vector<std::string> errores;
    GameObject* proto = world().service<AssetStore>().loadTemplate("templates/Equipo.json", errores);
    EXPECT_NE(proto, nullptr);
    Template t{proto->handle(), "templates/Equipo.json", true};
    return *world().instantiate(t, glm::vec3(0), glm::quat(1, 0, 0, 0));
  }
  // Looks at direct children only and gives null when none has the name.
  static GameObject* hijo(GameObject& padre, const std::string& nombre) {
    for (Transform* t : padre.transform().children())
      if (t->gameObject().name() == nombre) return &t->gameObject();
    return nullptr;
  }
  // Reads the text directly, without a scene file, so errors carry the name mal.json.
  std::vector<std::string> errores(const std::string& texto) {
    return loadSceneText(world(), texto, "mal.json").errors;
  }
  // Counts single handles, not components: a list with two late entries adds two.
  std::size_t pendientes() { return world().service<LateReferences>().pending(); }
};

// Holds eight late references: four in single fields, two in jugadores, one in the record of
// objetivos and one in pareja. The null entries are not counted.
constexpr const char* kBuscador = R"({"name": "Jefe", "components": [{"type": "PruebaBuscaHeroe", "fields": {
  "objeto": {"find": "Heroe1"},
  "jugador1": {"find": "Heroe1"},
  "heroe": {"find": "Heroe2"},
  "cualquiera": {"find": "Heroe2", "type": "PruebaHeroe"},
  "jugadores": [{"find": "Heroe1"}, null, {"find": "Heroe2"}],
  "objetivos": [{"quien": {"find": "Heroe2"}, "prioridad": 3}],
  "pareja": [null, {"find": "Heroe2"}]}}]})";

TEST_F(LateReferenceTest, FieldsWaitEmptyAndFillWhenTheHeroIsClonedLater) {
  PruebaBuscaHeroe* jefe = cargar(kBuscador);
  ASSERT_NE(jefe, nullptr);
  EXPECT_FALSE(jefe->objeto);
  EXPECT_FALSE(jefe->jugador1);
  EXPECT_FALSE(jefe->heroe);
  // The list gets its full length at load, with empty entries for what is still awaited; filling
  // writes into those places and keeps the order.
  ASSERT_EQ(jefe->jugadores.size(), 3u);
  EXPECT_FALSE(jefe->jugadores[0]);
  EXPECT_EQ(pendientes(), 8u);
  frames(3);
  EXPECT_EQ(pendientes(), 8u) << "nothing of that name has entered";

  GameObject& equipo = clonarEquipo();
  GameObject* heroe1 = hijo(equipo, "Heroe1");
  GameObject* heroe2 = hijo(equipo, "Heroe2");
  ASSERT_NE(heroe1, nullptr);
  ASSERT_NE(heroe2, nullptr);
  // One frame after the heroes enter is enough to fill all eight.
  frames(1);
  EXPECT_EQ(jefe->objeto.get(), heroe1);
  EXPECT_EQ(jefe->jugador1.get(), &heroe1->transform());
  // A component field takes that component from the object found, not the object itself.
  EXPECT_EQ(jefe->heroe.get(), heroe2->getComponent<PruebaHeroe>());
  EXPECT_EQ(jefe->cualquiera.get(), heroe2->getComponent<PruebaHeroe>());
  EXPECT_EQ(jefe->jugadores[0].get(), &heroe1->transform());
  EXPECT_FALSE(jefe->jugadores[1]) << "a null entry stays null";
  EXPECT_EQ(jefe->jugadores[2].get(), &heroe2->transform());
  ASSERT_EQ(jefe->objetivos.size(), 1u);
  EXPECT_EQ(jefe->objetivos[0].quien.get(), &heroe2->transform());
  EXPECT_EQ(jefe->objetivos[0].prioridad, 3);
  EXPECT_FALSE(jefe->pareja[0]);
  EXPECT_EQ(jefe->pareja[1].get(), heroe2);
  EXPECT_EQ(pendientes(), 0u);

  world().log().clearCapture();
  // Gives a warning for the filled fields time to appear; the capture was cleared so that only
  // this stretch counts.
  frames(400);
  EXPECT_EQ(world().log().countCaptured(LogLevel::Warning, "sigue vacío"), 0) << "filled fields are not warned about";
}

TEST_F(LateReferenceTest, AnObjectOfTheSceneItselfFillsTheFieldBeforeTheFirstFrame) {
  PruebaBuscaHeroe* jefe =
      cargar(std::string(R"({"name": "Heroe1", "components": [{"type": "PruebaHeroe"}]},)") +
             R"({"name": "Jefe", "components": [{"type": "PruebaBuscaHeroe", "fields": {"jugador1": {"find": "Heroe1"}}}]})");
  ASSERT_NE(jefe, nullptr);
  // No frame has been run by the test yet: loading the scene was enough to fill the field.
  ASSERT_TRUE(jefe->jugador1);
  EXPECT_EQ(jefe->jugador1->gameObject().name(), "Heroe1");
  EXPECT_EQ(pendientes(), 0u);
}

TEST_F(LateReferenceTest, OneStillEmptyFiveSecondsAfterLoadIsWarnedOnceAndStillFills) {
  PruebaBuscaHeroe* jefe = cargar(
      R"({"name": "Jefe", "components": [{"type": "PruebaBuscaHeroe", "fields": {"jugadores": [null, {"find": "Heroe3"}]}}]})");
  ASSERT_NE(jefe, nullptr);
  frames(59, 0.05f);  // 2.95 s
  EXPECT_EQ(world().log().countCaptured(LogLevel::Warning, "Heroe3"), 0);
  world().setTimeScale(0);  // the wait is on unscaled time: a paused load still gets its warning
  frames(40, 0.05f);        // 4.95 s
  EXPECT_EQ(world().log().countCaptured(LogLevel::Warning, "Heroe3"), 0);
  frames(1, 0.05f);  // 5 s
  // Names the place of the reference itself: column 106 is the opening brace of {"find":
  // "Heroe3"}, and jugadores/1 is the second entry, after the null.
  const std::string esperado =
      "Batalla.json:1:106: /objects/0/components/0/fields/jugadores/1: el campo \"jugadores/1\" de "
      "\"PruebaBuscaHeroe\" en \"Jefe\" sigue vacío 5 s después de cargar la escena: ningún objeto \"Heroe3\" que lo "
      "llene entró en ella";
  EXPECT_EQ(world().log().countCaptured(LogLevel::Warning, esperado), 1);
  frames(200, 0.05f);
  EXPECT_EQ(world().log().countCaptured(LogLevel::Warning, "Heroe3"), 1) << "warned once";

  GameObject& tarde = world().createObject("Heroe3");
  frames(1);
  EXPECT_EQ(jefe->jugadores[1].get(), &tarde.transform()) << "it keeps waiting after the warning";
}

TEST_F(LateReferenceTest, WhatCannotFillTheFieldIsSkipped) {
  // Both fields look for the same name, but heroe also needs a PruebaHeroe on the object, so one
  // object can fill objeto and leave heroe waiting.
  PruebaBuscaHeroe* jefe = cargar(R"({"name": "Jefe", "components": [{"type": "PruebaBuscaHeroe", "fields": {
    "heroe": {"find": "Heroe1"}, "objeto": {"find": "Heroe1"}}}]})");
  ASSERT_NE(jefe, nullptr);
  GameObject& sinHeroe = world().createObject("Heroe1");  // no PruebaHeroe: cannot fill "heroe"
  frames(1);
  EXPECT_EQ(jefe->objeto.get(), &sinHeroe);
  EXPECT_FALSE(jefe->heroe);
  GameObject& muerto = world().createObject("Heroe1");
  muerto.addComponent<PruebaHeroe>();
  world().destroy(muerto);  // on its way out: not a hero to follow
  frames(1);
  EXPECT_FALSE(jefe->heroe);
  GameObject& heroe = clonarEquipo();
  frames(1);
  ASSERT_TRUE(jefe->heroe);
  // hijo() picks the Heroe1 of the cloned team, so this also rules out the two earlier objects of
  // that name.
  EXPECT_EQ(&jefe->heroe->gameObject(), hijo(heroe, "Heroe1"));
}

TEST_F(LateReferenceTest, AFieldSetByCodeOrAnUnloadedSceneEndsTheWait) {
  PruebaBuscaHeroe* jefe = cargar(R"({"name": "Jefe", "components": [{"type": "PruebaBuscaHeroe", "fields": {
    "objeto": {"find": "Heroe1"}, "jugador1": {"find": "Heroe1"}}}]})");
  ASSERT_NE(jefe, nullptr);
  GameObject& puesto = world().createObject("PuestoPorCodigo");
  // Set while its reference is still waiting: the later arrival of Heroe1 must not overwrite it.
  jefe->objeto = puesto.handle();
  clonarEquipo();
  frames(1);
  EXPECT_EQ(jefe->objeto.get(), &puesto) << "what code set is kept";
  // The wait ends for the one field only; its neighbour looking for the same name still fills.
  EXPECT_TRUE(jefe->jugador1);

  cargar(R"({"name": "Jefe2", "components": [{"type": "PruebaBuscaHeroe", "fields": {"objeto": {"find": "Nadie"}}}]})");
  archivo("scenes/Vacia.json", R"({"objects": []})");
  ASSERT_TRUE(world().service<SceneService>().loadSceneNow("Vacia"));
  // Loading Vacia removed the waiting component, and by the end of one frame its reference is gone
  // as well.
  frames(1);
  EXPECT_EQ(pendientes(), 0u) << "its component went with its scene";
  // Six seconds, past the 5 s delay, so a wait that had outlived its scene would be reported.
  frames(120, 0.05f);
  EXPECT_FALSE(world().log().hasCaptured("sigue vacío"));
}

TEST_F(LateReferenceTest, ARefusedSceneKeepsNoLateReference) {
  // The reference in objeto is valid and stands before the faulty numero, where 1.5 is not a whole
  // number; the refusal of the scene must drop it too.
  archivo("scenes/Rota.json", R"({"objects": [
    {"name": "Jefe", "components": [{"type": "PruebaBuscaHeroe", "fields": {"objeto": {"find": "Heroe1"}, "numero": 1.5}}]}]})");
  EXPECT_FALSE(world().service<SceneService>().loadScene("Rota"));
  EXPECT_EQ(pendientes(), 0u);
}

struct MalaReferencia {
  const char* caso;
  std::string texto;
  std::string error;
};

TEST_F(LateReferenceTest, MalformedLateReferencesAreErrorsOfTheFile) {
  // Errors quote a template by its full path in the temporary folder, so the expected text has to
  // be built here.
  auto plantilla = [&](const std::string& nombre) {
    return (tempDir() / "assets" / "templates" / (nombre + ".json")).string();
  };
  archivo("templates/SinNombre.json",
          R"({"name": "T", "components": [{"type": "PruebaBuscaHeroe", "fields": {"objeto": {"find": ""}}}]})");
  archivo("templates/Numero.json",
          R"({"name": "T", "components": [{"type": "PruebaBuscaHeroe", "fields": {"numero": {"find": "Heroe1"}}}]})");
  // The button's call lies on the second line of this text, hence the 2:138 in the expected error.
  archivo("templates/Llamada.json", R"({"name": "T", "id": "t", "components": [{"type": "PruebaBuscaHeroe"}], "children": [
    {"name": "B", "components": [{"type": "UiButton", "fields": {"onClick": [{"target": {"ref": "t"}, "operation": "Seguir", "argument": {"find": "Heroe1"}}]}}]}]})");
  // The argument starts at column 93, so the value in {"numero": {"find": "Heroe1"}} stands at
  // 104.
  auto escena = [](const std::string& campos) {
    return R"({"objects": [{"id": "j", "name": "J", "components": [{"type": "PruebaBuscaHeroe", "fields": )" + campos +
           "}]}]}";
  };
  // Errors inside a template come in two parts: the place in the scene that names the template,
  // then the template's path with its own line and column. The key "type" is accepted for a
  // component field and refused for a transform, and the name to find must be a text that is not
  // empty.
  const std::vector<MalaReferencia> casos = {
      {"not a name", escena(R"({"objeto": {"find": 3}})"),
       "mal.json:1:113: /objects/0/components/0/fields/objeto/find: expected the name of the object to find, got a whole number"},
      {"an empty name", escena(R"({"jugador1": {"find": ""}})"),
       "mal.json:1:115: /objects/0/components/0/fields/jugador1/find: expected the name of the object to find, got a text"},
      {"an unknown key", escena(R"({"objeto": {"find": "Heroe1", "ref": "j"}})"),
       "mal.json:1:130: /objects/0/components/0/fields/objeto/ref: unknown key \"ref\" in a late reference {\"find\": \"Name\"}"},
      {"a type on an object field", escena(R"({"jugador1": {"find": "Heroe1", "type": "PruebaHeroe"}})"),
       "mal.json:1:133: /objects/0/components/0/fields/jugador1/type: unknown key \"type\" in a late reference {\"find\": "
       "\"Name\"}"},
      {"an unknown component type", escena(R"({"heroe": {"find": "Heroe1", "type": "Nada"}})"),
       "mal.json:1:130: /objects/0/components/0/fields/heroe/type: unknown component type \"Nada\""},
      {"not a reference field", escena(R"({"numero": {"find": "Heroe1"}})"),
       "mal.json:1:104: /objects/0/components/0/fields/numero: expected a whole number, got an object"},
      {"a template field", escena(R"({"plantilla": {"find": "Heroe1"}})"),
       "mal.json:1:107: /objects/0/components/0/fields/plantilla: expected a reference {\"ref\": \"id\"} or null, got an object"},
      {"a level call's argument",
       R"({"objects": [{"id": "j", "name": "J", "components": [{"type": "PruebaBuscaHeroe"}]},
         {"name": "B", "components": [{"type": "UiButton", "fields": {"onClick": [
           {"target": {"ref": "j"}, "operation": "Seguir", "argument": {"find": "Heroe1"}}]}}]}]})",
       "mal.json:3:72: /objects/1/components/0/fields/onClick/0/argument: a late reference {\"find\": \"Name\"} fills a "
       "reference field of a component (or an entry of a list or record in one); it cannot stand here"},
      // A template file holds them under the same rules as a scene.
      {"an empty name in a template file", R"({"objects": [{"name": "X", "template": "templates/SinNombre.json"}]})",
       "mal.json:1:40: /objects/0/template: " + plantilla("SinNombre") +
           ":1:89: /components/0/fields/objeto/find: expected the name of the object to find, got a text"},
      {"not a reference field in a template file", R"({"objects": [{"name": "X", "template": "templates/Numero.json"}]})",
       "mal.json:1:40: /objects/0/template: " + plantilla("Numero") +
           ":1:80: /components/0/fields/numero: expected a whole number, got an object"},
      {"a level call's argument in a template file", R"({"objects": [{"name": "X", "template": "templates/Llamada.json"}]})",
       "mal.json:1:40: /objects/0/template: " + plantilla("Llamada") +
           ":2:138: /children/0/components/0/fields/onClick/0/argument: a late reference {\"find\": \"Name\"} fills a "
           "reference field of a component (or an entry of a list or record in one); it cannot stand here"},
  };
  for (const MalaReferencia& c : casos) {
    EXPECT_EQ(errores(c.texto), std::vector<std::string>{c.error}) << c.caso;
  }
  // None of the refused texts may leave something waiting.
  EXPECT_EQ(pendientes(), 0u);
}


// A hero option's template names the scene's own objects (its sun, say),
// which only the scene it is cloned into has.
class TemplateLateReferenceTest : public LateReferenceTest {
 public:
  void SetUp() override {
    LateReferenceTest::SetUp();
    // Gives three late references per clone: objeto, heroe and the first entry of jugadores. They
    // sit on a child, whose name survives cloning while the root becomes Opcion(Clone), so arma()
    // can find it.
    archivo("templates/Opcion.json", R"({"name": "Opcion", "children": [
      {"name": "Arma", "components": [{"type": "PruebaBuscaHeroe", "fields": {
        "objeto": {"find": "Heroe1"}, "heroe": {"find": "Heroe2"}, "jugadores": [{"find": "Heroe1"}, null]}}]}]})");
  }
  // Loads through the store and checks that the late references themselves raise no error, even
  // though nothing in the template can answer them.
  GameObject& clonar(const std::string& relativo) {
    std::vector<std::string> errores;
    GameObject* proto = world().service<AssetStore>().loadTemplate(relativo, errores);
    EXPECT_TRUE(errores.empty()) << ::testing::PrintToString(errores);
    Template t{proto->handle(), relativo, true};
    return *world().instantiate(t, glm::vec3(0), glm::quat(1, 0, 0, 0));
  }
  static PruebaBuscaHeroe* arma(GameObject& opcion) { return hijo(opcion, "Arma")->getComponent<PruebaBuscaHeroe>(); }
};

TEST_F(TemplateLateReferenceTest, ACloneFillsFromWhatIsAlreadyThereOrFromWhatEntersLater) {
  archivo("scenes/Pradera.json", R"({"objects": [{"name": "Suelo"}]})");
  ASSERT_TRUE(world().service<SceneService>().loadSceneNow("Pradera"));
  GameObject& equipo = clonarEquipo();
  frames(1);
  // Already in the world when the clone is made: filled at the end of that frame.
  GameObject& primera = clonar("templates/Opcion.json");
  PruebaBuscaHeroe* a = arma(primera);
  EXPECT_FALSE(a->objeto) << "nothing is filled before the frame ends";
  frames(1);
  EXPECT_EQ(a->objeto.get(), hijo(equipo, "Heroe1"));
  EXPECT_EQ(a->heroe.get(), hijo(equipo, "Heroe2")->getComponent<PruebaHeroe>());
  ASSERT_EQ(a->jugadores.size(), 2u);
  EXPECT_EQ(a->jugadores[0].get(), &hijo(equipo, "Heroe1")->transform());
  EXPECT_FALSE(a->jugadores[1]);
  EXPECT_EQ(pendientes(), 0u);

  // Every clone waits on its own; the template itself never fills.
  archivo("scenes/Vacia.json", R"({"objects": []})");
  // Replaces Pradera and the team cloned into it, so the new clone has no Heroe1 to find.
  ASSERT_TRUE(world().service<SceneService>().loadSceneNow("Vacia"));
  GameObject& segunda = clonar("templates/Opcion.json");
  PruebaBuscaHeroe* b = arma(segunda);
  frames(3);
  EXPECT_FALSE(b->objeto);
  // Only the second clone's three; the first was filled, then went with its scene.
  EXPECT_EQ(pendientes(), 3u);
  GameObject& otroEquipo = clonarEquipo();
  frames(1);
  EXPECT_EQ(b->objeto.get(), hijo(otroEquipo, "Heroe1"));
  EXPECT_EQ(b->heroe.get(), hijo(otroEquipo, "Heroe2")->getComponent<PruebaHeroe>());
  // Looks at the prototype behind the clones: a field filled there would be handed on to later
  // clones.
  std::vector<std::string> errores;
  GameObject* proto = world().service<AssetStore>().loadTemplate("templates/Opcion.json", errores);
  EXPECT_FALSE(hijo(*proto, "Arma")->getComponent<PruebaBuscaHeroe>()->objeto);
  EXPECT_EQ(pendientes(), 0u);
}

TEST_F(TemplateLateReferenceTest, TheWarningCountsFromTheCloneNotFromTheScene) {
  archivo("scenes/Pradera.json", R"({"objects": [{"name": "Suelo"}]})");
  ASSERT_TRUE(world().service<SceneService>().loadSceneNow("Pradera"));
  frames(60, 0.05f);  // 3 s into the scene
  GameObject& opcion = clonar("templates/Opcion.json");
  frames(80, 0.05f);  // 7 s into the scene, 4 s after the clone
  EXPECT_FALSE(world().log().hasCaptured("sigue vacío"));
  frames(21, 0.05f);  // 5.05 s after the clone
  // The wording differs from a scene's warning: the 5 s count from instantiating the template, and
  // the position is in Opcion.json, while the object's path is that of the clone.
  const std::string esperado = "Opcion.json:3:19: /children/0/components/0/fields/objeto: el campo \"objeto\" de "
                               "\"PruebaBuscaHeroe\" en \"Opcion(Clone)/Arma\" sigue vacío 5 s después de instanciar su "
                               "plantilla: ningún objeto \"Heroe1\" que lo llene entró en la escena";
  std::string avisos;
  for (const LogLine& l : world().log().captured()) avisos += l.text + "\n";
  EXPECT_EQ(world().log().countCaptured(LogLevel::Warning, esperado), 1) << avisos;
  // These are objeto, heroe and jugadores/0; the null entry never waits.
  EXPECT_EQ(world().log().countCaptured(LogLevel::Warning, "sigue vacío"), 3) << "one per field";
  frames(100, 0.05f);
  EXPECT_EQ(world().log().countCaptured(LogLevel::Warning, "sigue vacío"), 3) << "warned once";
  GameObject& equipo = clonarEquipo();
  frames(1);
  EXPECT_EQ(arma(opcion)->objeto.get(), hijo(equipo, "Heroe1")) << "it keeps waiting after the warning";
}

TEST_F(TemplateLateReferenceTest, AnInstanceInASceneFileWaitsAndTheSceneMayOverrideIt) {
  archivo("templates/Arma.json", R"({"name": "Arma", "components": [{"type": "PruebaBuscaHeroe", "fields": {
    "objeto": {"find": "Heroe1"}, "jugador1": {"find": "Heroe1"}}}]})");
  // Only objeto is overridden, so two references wait: Heroe2 for objeto from the scene and Heroe1
  // for jugador1 from the template. A third would mean the replaced one was still waiting.
  PruebaBuscaHeroe* arma = cargar(R"({"template": "templates/Arma.json", "components": [{"type": "PruebaBuscaHeroe",
    "fields": {"objeto": {"find": "Heroe2"}}}]})");
  ASSERT_NE(arma, nullptr);
  EXPECT_EQ(pendientes(), 2u) << "the scene's own replaces the template's";
  GameObject& equipo = clonarEquipo();
  frames(1);
  EXPECT_EQ(arma->objeto.get(), hijo(equipo, "Heroe2"));
  EXPECT_EQ(arma->jugador1.get(), &hijo(equipo, "Heroe1")->transform());
  EXPECT_EQ(pendientes(), 0u);

  // The same inside another template: its clones wait with the override.
  archivo("templates/Soporte.json", R"({"name": "Soporte", "children": [{"template": "templates/Arma.json",
    "components": [{"type": "PruebaBuscaHeroe", "fields": {"objeto": {"find": "Heroe2"}}}]}]})");
  // The team from before is still in the world, so one frame fills this clone. Its two waits exist
  // as soon as it is cloned, before that frame.
  GameObject& soporte = clonar("templates/Soporte.json");
  PruebaBuscaHeroe* copia = hijo(soporte, "Arma")->getComponent<PruebaBuscaHeroe>();
  EXPECT_EQ(pendientes(), 2u);
  frames(1);
  EXPECT_EQ(copia->objeto.get(), hijo(equipo, "Heroe2"));
  EXPECT_EQ(copia->jugador1.get(), &hijo(equipo, "Heroe1")->transform());
  EXPECT_EQ(pendientes(), 0u);
}

}  // namespace
}  // namespace savia::test
