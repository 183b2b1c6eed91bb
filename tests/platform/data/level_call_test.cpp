/*
 * Tests level calls: references in a scene file to an operation of some object's component, with
 * an optional constant argument, fired later from code. Two receiver components record what
 * reaches them, and a third holds the calls and fires them on demand. Most tests load a scene text
 * through the fixture, fire the calls, then look at the receivers' fields and the number of calls
 * that reported success. The rest cover the exact errors for calls that cannot work, what cloning
 * does to targets and arguments, and binding a call from code.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/data/scene_loader.h"
#include "support/world_fixture.h"

namespace savia::test {
namespace {

// Operations with every kind of constant argument a level may give.
class PruebaOperaciones : public Component {
  SAVIA_COMPONENT(PruebaOperaciones)
 public:
  int pulsos = 0;
  int entero = 0;
  float real = 0;
  bool bandera = false;
  std::string texto;
  Asset<AudioClip> clip;
  std::vector<Template> plantillas;

  void Pulsar() { ++pulsos; }
  // Adds instead of assigning, so a second firing shows up in the total: an argument of -1 gives
  // -1, then -2.
  void Sumar(int n) { entero += n; }
  void FijarReal(float x) { real = x; }
  void FijarBandera(bool b) { bandera = b; }
  void FijarTexto(const std::string& t) { texto = t; }
  void ActivarMusicaEspecial(const Asset<AudioClip>& c) { clip = c; }
  // Keeps templates in the order the calls arrive; the tests tell a file template from a scene
  // object by its index.
  void Guardar(Template t) { plantillas.push_back(std::move(t)); }

  // The strings given here are the names a level writes under "operation", and the ones error
  // messages list as available. The parameter type of the method decides which "argument" is
  // accepted: `Sumar` refuses both "tres" and 1.5.
  static void reflect(Reflect<PruebaOperaciones>& r) {
    r.operation<&PruebaOperaciones::Pulsar>("Pulsar")
     .operation<&PruebaOperaciones::Sumar>("Sumar")
     .operation<&PruebaOperaciones::FijarReal>("FijarReal")
     .operation<&PruebaOperaciones::FijarBandera>("FijarBandera")
     .operation<&PruebaOperaciones::FijarTexto>("FijarTexto")
     .operation<&PruebaOperaciones::ActivarMusicaEspecial>("ActivarMusicaEspecial")
     .operation<&PruebaOperaciones::Guardar>("Guardar");
  }
};
SAVIA_REGISTER(PruebaOperaciones)

// A second receiver type, to show how "type" picks among an object's components.
class PruebaOtroReceptor : public Component {
  SAVIA_COMPONENT(PruebaOtroReceptor)
 public:
  int sumado = 0;
  // Shares its name with the operation of `PruebaOperaciones` on purpose, so an object holding
  // both components is ambiguous unless the call gives a "type".
  void Sumar(int n) { sumado += n; }
  static void reflect(Reflect<PruebaOtroReceptor>& r) { r.operation<&PruebaOtroReceptor::Sumar>("Sumar"); }
};
SAVIA_REGISTER(PruebaOtroReceptor)

// Fires its level calls when told to, as a trigger or a timer of the game would.
class PruebaDisparador : public Component {
  SAVIA_COMPONENT(PruebaDisparador)
 public:
  SAVIA_FIELD(LevelCall, alEntrar);
  SAVIA_FIELD(std::vector<LevelCall>, llamadas);
  // Fires `alEntrar` first and then the list in order, and returns how many calls reported
  // reaching a target. An empty call, or one whose target is gone, adds 0 and does not stop the
  // ones after it.
  int disparar() {
    int reached = alEntrar.call() ? 1 : 0;
    for (auto& c : llamadas) reached += c.call() ? 1 : 0;
    return reached;
  }
};
SAVIA_REGISTER(PruebaDisparador)

class LevelCallTest : public WorldTest {
 public:
  // Puts the assets folder inside the test's temporary directory, so a path such as
  // "sounds/especial.wav" in a scene text names a file that `SetUp` writes.
  WorldOptions options() override {
    WorldOptions o = WorldTest::options();
    o.assetsDir = tempDir_ / "assets";
    return o;
  }
  void SetUp() override {
    WorldTest::SetUp();
    std::string error;
    std::filesystem::create_directories(tempDir() / "assets/sounds");
    // 800 samples on one channel at 8000 per second last 0.1 s, the length the first test expects
    // from the loaded clip.
    ASSERT_TRUE(writeWavFile(tempDir() / "assets/sounds/especial.wav", 8000, 1, std::vector<std::int16_t>(800, 0), error))
        << error;
    std::filesystem::create_directories(tempDir() / "assets/templates");
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // any test loads the template.
    std::ofstream(tempDir() / "assets/templates/Eco.json") << R"({"name": "Eco"})";
  }
  // Loads a scene text into the world; the errors when it fails.
  std::vector<std::string> load(const std::string& text) {
    // The text comes from memory; "nivel.json" is just the name that error lines start with.
    SceneLoadResult r = loadSceneText(world(), text, "nivel.json");
    for (GameObject* root : r.roots) world().enter(*root);
    return r.errors;
  }
};

TEST_F(LevelCallTest, CallsReadFromAFileReachTheirOperationWithTheirArgument) {
  // Component order matters here: `PruebaOtroReceptor` comes first, so the `Sumar` without a
  // "type" goes to it with 3, while the one naming `PruebaOperaciones` skips it and delivers -1.
  ASSERT_EQ(load(R"({"objects": [
    {"id": "receptor", "name": "Receptor", "components": [{"type": "PruebaOtroReceptor"}, {"type": "PruebaOperaciones"}]},
    {"id": "modelo", "name": "Modelo", "active": false},
    {"name": "Disparador", "components": [{"type": "PruebaDisparador", "fields": {
      "alEntrar": {"target": {"ref": "receptor"}, "operation": "Pulsar"},
      "llamadas": [
        {"target": {"ref": "receptor"}, "operation": "Sumar", "argument": 3},
        {"target": {"ref": "receptor", "type": "PruebaOperaciones"}, "operation": "Sumar", "argument": -1},
        {"target": {"ref": "receptor"}, "operation": "FijarReal", "argument": 2.5},
        {"target": {"ref": "receptor"}, "operation": "FijarBandera", "argument": true},
        {"target": {"ref": "receptor"}, "operation": "FijarTexto", "argument": "¡Oleada!"},
        {"target": {"ref": "receptor"}, "operation": "ActivarMusicaEspecial", "argument": "sounds/especial.wav"},
        {"target": {"ref": "receptor"}, "operation": "Guardar", "argument": "templates/Eco.json"},
        {"target": {"ref": "receptor"}, "operation": "Guardar", "argument": {"ref": "modelo"}}
      ]}}]}
  ]})"),
            std::vector<std::string>{});
  auto* d = world().find("Disparador")->getComponent<PruebaDisparador>();
  auto* r = world().find("Receptor")->getComponent<PruebaOperaciones>();
  auto* otro = world().find("Receptor")->getComponent<PruebaOtroReceptor>();

  EXPECT_EQ(r->pulsos, 0) << "nothing is called while loading";
  // One for `alEntrar` plus eight for the entries of `llamadas`.
  EXPECT_EQ(d->disparar(), 9);
  EXPECT_EQ(r->pulsos, 1);
  // Without "type", the first component declaring the operation receives it.
  EXPECT_EQ(otro->sumado, 3);
  EXPECT_EQ(r->entero, -1);
  EXPECT_FLOAT_EQ(r->real, 2.5f);
  EXPECT_TRUE(r->bandera);
  EXPECT_EQ(r->texto, "¡Oleada!");
  // Asserted, not just expected, because the checks below dereference the clip.
  ASSERT_TRUE(r->clip);
  EXPECT_EQ(r->clip.path, "sounds/especial.wav");
  EXPECT_FLOAT_EQ(r->clip->length(), 0.1f);
  ASSERT_EQ(r->plantillas.size(), 2u);
  EXPECT_TRUE(r->plantillas[0].fromFile);
  EXPECT_EQ(r->plantillas[0].get()->name(), "Eco");
  // A "ref" argument hands over the scene's own object, not a copy, so the pointers must be equal.
  EXPECT_EQ(r->plantillas[1].get(), world().find("Modelo", true));

  // The same argument every time: it is a constant.
  d->disparar();
  EXPECT_EQ(r->entero, -2);
  EXPECT_EQ(r->pulsos, 2);

  // The dump shows what each call does.
  EXPECT_EQ(FieldCodec<LevelCall>::save(d->llamadas[1]),
            (json{{"target", "Receptor:PruebaOperaciones"}, {"operation", "Sumar"}, {"argument", -1}}));
  // The file gave no "type" for this call, yet the dump names the component that was chosen. A
  // call without an argument has no "argument" key.
  EXPECT_EQ(FieldCodec<LevelCall>::save(d->alEntrar), (json{{"target", "Receptor:PruebaOperaciones"}, {"operation", "Pulsar"}}));
}

TEST_F(LevelCallTest, AnEmptyCallOrOneWhoseTargetIsGoneDoesNothing) {
  ASSERT_EQ(load(R"({"objects": [
    {"id": "receptor", "name": "Receptor", "components": [{"type": "PruebaOperaciones"}]},
    {"name": "Disparador", "components": [{"type": "PruebaDisparador", "fields": {
      "alEntrar": null, "llamadas": [{"target": {"ref": "receptor"}, "operation": "Sumar", "argument": 1}]}}]}
  ]})"),
            std::vector<std::string>{});
  auto* d = world().find("Disparador")->getComponent<PruebaDisparador>();
  // null in the file is a valid empty call: it loads without errors, tests false, returns false
  // when called and is saved as null again.
  EXPECT_FALSE(d->alEntrar);
  EXPECT_FALSE(d->alEntrar.call());
  EXPECT_EQ(FieldCodec<LevelCall>::save(d->alEntrar), json(nullptr));
  EXPECT_EQ(d->disparar(), 1);
  world().destroy(*world().find("Receptor"));
  EXPECT_EQ(d->disparar(), 1) << "a destroyed target works until the end of its frame";
  // Destruction takes effect once a frame has run; from then on the call finds no target and
  // returns false.
  frames(1);
  EXPECT_EQ(d->disparar(), 0);
  EXPECT_EQ(d->llamadas[0].target(), nullptr);
}

TEST_F(LevelCallTest, CallsThatCannotWorkAreRejectedWhenTheFileIsRead) {
  struct BadCall {
    const char* name;
    // Being alone on its line makes columns count from the start of this text. In `{"target":
    // {"ref": "r"}, ...` eleven characters come before the target's value, so an error about it is
    // at 4:12. An unknown key is reported at its value, and a missing key at 4:1, the start of the
    // call.
    std::string call;  // the value of "alEntrar", alone on line 4 of the file
    // Compared whole and in order, so an extra or missing line fails the case.
    std::vector<std::string> errors;
  };
  const std::vector<BadCall> cases = {
      {"unknown operation", R"({"target": {"ref": "r"}, "operation": "Saltar"})",
       {"nivel.json:4:39: /objects/1/components/0/fields/alEntrar/operation: no component of the object \"r\" has the operation \"Saltar\""}},
      {"unknown operation of a named type", R"({"target": {"ref": "r", "type": "PruebaOtroReceptor"}, "operation": "Pulsar"})",
       {"nivel.json:4:69: /objects/1/components/0/fields/alEntrar/operation: \"PruebaOtroReceptor\" has no operation \"Pulsar\" (it has: Sumar)"}},
      {"a type the object does not have", R"({"target": {"ref": "r", "type": "PruebaDisparador"}, "operation": "Pulsar"})",
       {"nivel.json:4:12: /objects/1/components/0/fields/alEntrar/target: the object \"r\" has no component \"PruebaDisparador\""}},
      {"wrong argument type", R"({"target": {"ref": "r"}, "operation": "Sumar", "argument": "tres"})",
       {"nivel.json:4:60: /objects/1/components/0/fields/alEntrar/argument: expected a whole number, got a text"}},
      {"a fraction for a whole number", R"({"target": {"ref": "r"}, "operation": "Sumar", "argument": 1.5})",
       {"nivel.json:4:60: /objects/1/components/0/fields/alEntrar/argument: expected a whole number, got a number"}},
      {"a missing clip", R"({"target": {"ref": "r"}, "operation": "ActivarMusicaEspecial", "argument": "sounds/nada.wav"})",
       {"nivel.json:4:76: /objects/1/components/0/fields/alEntrar/argument: the asset \"sounds/nada.wav\" does not exist in " +
        (tempDir() / "assets").string()}},
      {"a missing argument", R"({"target": {"ref": "r"}, "operation": "FijarTexto"})",
       {"nivel.json:4:1: /objects/1/components/0/fields/alEntrar: the operation \"FijarTexto\" of \"PruebaOperaciones\" needs an \"argument\": a text"}},
      {"an argument for an operation without one", R"({"target": {"ref": "r"}, "operation": "Pulsar", "argument": 1})",
       {"nivel.json:4:61: /objects/1/components/0/fields/alEntrar/argument: the operation \"Pulsar\" of \"PruebaOperaciones\" takes no argument"}},
      {"a target no object has", R"({"target": {"ref": "nadie"}, "operation": "Pulsar"})",
       {"nivel.json:4:12: /objects/1/components/0/fields/alEntrar/target: no object has the id \"nadie\""}},
      {"no target", R"({"operation": "Pulsar"})",
       {"nivel.json:4:1: /objects/1/components/0/fields/alEntrar: a call needs a \"target\" {\"ref\": \"id\"}"}},
      {"a null target", R"({"target": null, "operation": "Pulsar"})",
       {"nivel.json:4:12: /objects/1/components/0/fields/alEntrar/target: a call needs a target object, got null"}},
      {"no operation, and an unknown key", R"({"target": {"ref": "r"}, "mensaje": "Pulsar"})",
       {"nivel.json:4:37: /objects/1/components/0/fields/alEntrar/mensaje: unknown key \"mensaje\"",
        "nivel.json:4:1: /objects/1/components/0/fields/alEntrar: a call needs an \"operation\" name"}},
      {"not a call", R"("Pulsar")",
       {"nivel.json:4:1: /objects/1/components/0/fields/alEntrar: expected a call {\"target\": {\"ref\": \"id\"}, \"operation\": \"Name\"} or null, got a text"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Object 0 has both receiver types and object 1 holds the call, hence the
    // /objects/1/components/0 in the pointers. The line breaks are part of the test: moving one
    // changes the line number in the expected errors.
    const std::string text = "{\"objects\": [\n  {\"id\": \"r\", \"name\": \"R\", \"components\": [{\"type\": \"PruebaOperaciones\"}, {\"type\": \"PruebaOtroReceptor\"}]},\n"
                             "  {\"name\": \"D\", \"components\": [{\"type\": \"PruebaDisparador\", \"fields\": {\"alEntrar\":\n" +
                             c.call + "\n}}]}\n]}";
    EXPECT_EQ(load(text), c.errors);
  }
  EXPECT_TRUE(world().objects().empty()) << "a file with a bad call loads nothing";
}

TEST_F(LevelCallTest, AClonesCallsGoToTheClonesOwnObjects) {
  // "hijo" and "pieza" lie inside the tree that gets cloned, "fuera" outside it, so the two calls
  // cover both a target that must follow the clone and one that must not.
  ASSERT_EQ(load(R"({"objects": [
    {"id": "raiz", "name": "Raiz", "components": [{"type": "PruebaDisparador", "fields": {
      "alEntrar": {"target": {"ref": "hijo"}, "operation": "Guardar", "argument": {"ref": "pieza"}},
      "llamadas": [{"target": {"ref": "fuera"}, "operation": "Sumar", "argument": 1}]}}],
     "children": [{"id": "hijo", "name": "Hijo", "components": [{"type": "PruebaOperaciones"}],
                   "children": [{"id": "pieza", "name": "Pieza"}]}]},
    {"id": "fuera", "name": "Fuera", "components": [{"type": "PruebaOperaciones"}]}
  ]})"),
            std::vector<std::string>{});
  GameObject& original = *world().find("Raiz");
  GameObject& clone = world().instantiate(original);
  auto* d = clone.getComponent<PruebaDisparador>();
  auto* cloneChild = clone.transform().children()[0]->gameObject().getComponent<PruebaOperaciones>();
  auto* originalChild = world().find("Raiz/Hijo")->getComponent<PruebaOperaciones>();
  auto* outside = world().find("Fuera")->getComponent<PruebaOperaciones>();
  ASSERT_NE(cloneChild, originalChild);

  EXPECT_EQ(d->alEntrar.target(), cloneChild);
  EXPECT_EQ(d->llamadas[0].target(), outside) << "a target outside the cloned tree stays";
  EXPECT_EQ(d->disparar(), 2);
  ASSERT_EQ(cloneChild->plantillas.size(), 1u);
  EXPECT_EQ(cloneChild->plantillas[0].get(), &cloneChild->transform().children()[0]->gameObject())
      << "a template argument inside the tree is remapped too";
  EXPECT_TRUE(originalChild->plantillas.empty());
  // Checked before the original fires below, since its call to `Fuera` would raise this to 2.
  EXPECT_EQ(outside->entero, 1);

  original.getComponent<PruebaDisparador>()->disparar();
  // Exactly one entry: the clone's earlier firing left nothing here, and the original still calls
  // its own child.
  ASSERT_EQ(originalChild->plantillas.size(), 1u);
  EXPECT_EQ(originalChild->plantillas[0].get(), world().find("Raiz/Hijo/Pieza"));
}

TEST_F(LevelCallTest, CodeCanBindACallWithoutArgument) {
  GameObject& o = world().createObject("Receptor");
  auto& r = o.addComponent<PruebaOperaciones>();
  // `bind` finds the operation by name on a given component. The result must be tested before use:
  // it is empty when the name is unknown or the operation needs an argument, as there is no way to
  // pass one here.
  auto pulsar = LevelCall::bind(r, "Pulsar");
  ASSERT_TRUE(pulsar);
  EXPECT_EQ(pulsar->operation(), "Pulsar");
  EXPECT_TRUE(pulsar->call());
  EXPECT_EQ(r.pulsos, 1);
  EXPECT_FALSE(LevelCall::bind(r, "Sumar")) << "it takes an argument";
  EXPECT_FALSE(LevelCall::bind(r, "Saltar"));
}

}  // namespace
}  // namespace savia::test
