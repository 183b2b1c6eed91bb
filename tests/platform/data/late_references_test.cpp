#include "platform/data/late_references.h"

#include <gtest/gtest.h>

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
  SAVIA_FIELD(Handle<Component>, cualquiera);
  SAVIA_FIELD(std::vector<Handle<Transform>>, jugadores);
  SAVIA_FIELD(std::vector<PruebaObjetivo>, objetivos);
  SAVIA_FIELD(int, numero) = 0;
  SAVIA_FIELD(Template, plantilla);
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
  void archivo(const std::string& relativo, const std::string& texto) {
    std::ofstream(tempDir() / "assets" / relativo) << texto;
  }
  // Loads a scene of the given objects now and returns the searching component.
  PruebaBuscaHeroe* cargar(const std::string& objetos) {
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
  static GameObject* hijo(GameObject& padre, const std::string& nombre) {
    for (Transform* t : padre.transform().children())
      if (t->gameObject().name() == nombre) return &t->gameObject();
    return nullptr;
  }
  std::vector<std::string> errores(const std::string& texto) {
    return loadSceneText(world(), texto, "mal.json").errors;
  }
  std::size_t pendientes() { return world().service<LateReferences>().pending(); }
};

constexpr const char* kBuscador = R"({"name": "Jefe", "components": [{"type": "PruebaBuscaHeroe", "fields": {
  "objeto": {"find": "Heroe1"},
  "jugador1": {"find": "Heroe1"},
  "heroe": {"find": "Heroe2"},
  "cualquiera": {"find": "Heroe2", "type": "PruebaHeroe"},
  "jugadores": [{"find": "Heroe1"}, null, {"find": "Heroe2"}],
  "objetivos": [{"quien": {"find": "Heroe2"}, "prioridad": 3}]}}]})";

TEST_F(LateReferenceTest, FieldsWaitEmptyAndFillWhenTheHeroIsClonedLater) {
  PruebaBuscaHeroe* jefe = cargar(kBuscador);
  ASSERT_NE(jefe, nullptr);
  EXPECT_FALSE(jefe->objeto);
  EXPECT_FALSE(jefe->jugador1);
  EXPECT_FALSE(jefe->heroe);
  ASSERT_EQ(jefe->jugadores.size(), 3u);
  EXPECT_FALSE(jefe->jugadores[0]);
  EXPECT_EQ(pendientes(), 7u);
  frames(3);
  EXPECT_EQ(pendientes(), 7u) << "nothing of that name has entered";

  GameObject& equipo = clonarEquipo();
  GameObject* heroe1 = hijo(equipo, "Heroe1");
  GameObject* heroe2 = hijo(equipo, "Heroe2");
  ASSERT_NE(heroe1, nullptr);
  ASSERT_NE(heroe2, nullptr);
  frames(1);
  EXPECT_EQ(jefe->objeto.get(), heroe1);
  EXPECT_EQ(jefe->jugador1.get(), &heroe1->transform());
  EXPECT_EQ(jefe->heroe.get(), heroe2->getComponent<PruebaHeroe>());
  EXPECT_EQ(jefe->cualquiera.get(), heroe2->getComponent<PruebaHeroe>());
  EXPECT_EQ(jefe->jugadores[0].get(), &heroe1->transform());
  EXPECT_FALSE(jefe->jugadores[1]) << "a null entry stays null";
  EXPECT_EQ(jefe->jugadores[2].get(), &heroe2->transform());
  ASSERT_EQ(jefe->objetivos.size(), 1u);
  EXPECT_EQ(jefe->objetivos[0].quien.get(), &heroe2->transform());
  EXPECT_EQ(jefe->objetivos[0].prioridad, 3);
  EXPECT_EQ(pendientes(), 0u);

  world().log().clearCapture();
  frames(400);
  EXPECT_EQ(world().log().countCaptured(LogLevel::Warning, "sigue vacío"), 0) << "filled fields are not warned about";
}

TEST_F(LateReferenceTest, AnObjectOfTheSceneItselfFillsTheFieldBeforeTheFirstFrame) {
  PruebaBuscaHeroe* jefe =
      cargar(std::string(R"({"name": "Heroe1", "components": [{"type": "PruebaHeroe"}]},)") +
             R"({"name": "Jefe", "components": [{"type": "PruebaBuscaHeroe", "fields": {"jugador1": {"find": "Heroe1"}}}]})");
  ASSERT_NE(jefe, nullptr);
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
  EXPECT_EQ(&jefe->heroe->gameObject(), hijo(heroe, "Heroe1"));
}

TEST_F(LateReferenceTest, AFieldSetByCodeOrAnUnloadedSceneEndsTheWait) {
  PruebaBuscaHeroe* jefe = cargar(R"({"name": "Jefe", "components": [{"type": "PruebaBuscaHeroe", "fields": {
    "objeto": {"find": "Heroe1"}, "jugador1": {"find": "Heroe1"}}}]})");
  ASSERT_NE(jefe, nullptr);
  GameObject& puesto = world().createObject("PuestoPorCodigo");
  jefe->objeto = puesto.handle();
  clonarEquipo();
  frames(1);
  EXPECT_EQ(jefe->objeto.get(), &puesto) << "what code set is kept";
  EXPECT_TRUE(jefe->jugador1);

  cargar(R"({"name": "Jefe2", "components": [{"type": "PruebaBuscaHeroe", "fields": {"objeto": {"find": "Nadie"}}}]})");
  archivo("scenes/Vacia.json", R"({"objects": []})");
  ASSERT_TRUE(world().service<SceneService>().loadSceneNow("Vacia"));
  frames(1);
  EXPECT_EQ(pendientes(), 0u) << "its component went with its scene";
  frames(120, 0.05f);
  EXPECT_FALSE(world().log().hasCaptured("sigue vacío"));
}

TEST_F(LateReferenceTest, ARefusedSceneKeepsNoLateReference) {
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
  const std::string plantilla = (tempDir() / "assets" / "templates" / "ConFind.json").string();
  archivo("templates/ConFind.json",
          R"({"name": "T", "components": [{"type": "PruebaBuscaHeroe", "fields": {"objeto": {"find": "Heroe1"}}}]})");
  auto escena = [](const std::string& campos) {
    return R"({"objects": [{"id": "j", "name": "J", "components": [{"type": "PruebaBuscaHeroe", "fields": )" + campos +
           "}]}]}";
  };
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
      {"a template file", R"({"objects": [{"name": "X", "template": "templates/ConFind.json"}]})",
       "mal.json:1:40: /objects/0/template: " + plantilla +
           ":1:80: /components/0/fields/objeto: a late reference {\"find\": \"Name\"} belongs in a scene file; a "
           "template refers inside itself with {\"ref\": \"id\"}"},
  };
  for (const MalaReferencia& c : casos) {
    EXPECT_EQ(errores(c.texto), std::vector<std::string>{c.error}) << c.caso;
  }
  EXPECT_EQ(pendientes(), 0u);
}

}  // namespace
}  // namespace savia::test
