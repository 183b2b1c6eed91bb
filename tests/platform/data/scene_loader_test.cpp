/*
 * Feeds JSON texts and files to the scene and template loaders and checks both the objects they
 * build and the exact errors they report. The components registered here are named by "type" keys
 * in those files and filled from their "fields". Paths such as templates/Bala.json are looked up
 * in the test data's assets folder, so many expected values depend on what those files hold. A
 * successful scene load hands back detached roots, which the test then enters into the world or
 * discards. A failed one hands back no roots and a list of messages, and the tables of bad files
 * compare that list whole, so wording, position and order all matter.
 */
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/scene_loader.h"
#include "support/world_fixture.h"
#include "platform/data/asset_store.h"
#include "platform/data/project_settings.h"

namespace savia::test {

// A file may give the mode by name or by number: "Correr" loads as Correr and 1 loads as Andar.
// Reordering the enumerators changes what a number in a file means.
enum class PruebaModo { Quieto, Andar, Correr };
// The names must stand in the order of the enumerators, whose values run 0, 1, 2. The argument is
// unnamed because its type alone picks the overload.
constexpr std::array<std::string_view, 3> enumNames(PruebaModo) { return {"Quieto", "Andar", "Correr"}; }

namespace {

// A nested group of fields, used both singly and as a vector element. It is no component, so the
// loader's messages call it "this record" where they would otherwise give a component's type name.
struct PruebaTramo {
  SAVIA_RECORD(PruebaTramo)
  SAVIA_FIELD(float, inicio) = 0;
  SAVIA_FIELD(std::vector<int>, pasos);
  // Naming this in a file gives its own message, "is run-time state and cannot be set", and not
  // the "has no field" message of an unknown name.
  SAVIA_STATE(int, recorridos) = 0;  // run-time state: never set by a file
};

// One field of every kind a data file can set.
class PruebaDatos : public Component {
  SAVIA_COMPONENT(PruebaDatos)
 public:
  // The defaults of this field, the numbers and the mode differ from what the well-formed scene
  // sets, so a value the loader skipped would show up in that test.
  SAVIA_FIELD(bool, activo) = false;
  // Takes whole numbers only: 1.5 is refused with "expected a whole number, got a number".
  SAVIA_FIELD(int, entero) = 0;
  SAVIA_FIELD(float, real) = 0;
  SAVIA_FIELD(std::string, texto);
  SAVIA_FIELD(glm::vec2, plano){0};
  SAVIA_FIELD(glm::vec3, punto){0};
  SAVIA_FIELD(Color, color);
  // Accepts a list mixing layer names and numbers, or a single number taken as the bits
  // themselves. So ["Jugador", 3] sets bits 8 and 3, while 6 sets bits 1 and 2.
  SAVIA_FIELD(LayerMask, capas);
  SAVIA_FIELD(KeyCode, tecla);
  SAVIA_FIELD(Handle<GameObject>, objeto);
  // The file still refers to an object by its id; the handle ends up on that object's Transform.
  SAVIA_FIELD(Handle<Transform>, transformada);
  // The object referred to must carry a PruebaDatos. If it has none the load fails, even though
  // the id exists.
  SAVIA_FIELD(Handle<PruebaDatos>, otro);
  SAVIA_FIELD(Template, plantilla);
  // A null entry keeps its place as an empty handle, so the positions in the file and in the
  // vector agree.
  SAVIA_FIELD(std::vector<Handle<GameObject>>, lista);
  // An error in one element is reported at that element: a text in the middle of the three is
  // placed at tres/1.
  SAVIA_FIELD(std::array<float, 3>, tres){};
  SAVIA_FIELD(PruebaTramo, tramo);
  SAVIA_FIELD(std::vector<PruebaTramo>, tramos);
  SAVIA_FIELD(PruebaModo, modo) = PruebaModo::Quieto;

 private:
  // Setting this from a file is an error that names the component type and the object, for example
  // "PruebaDatos" on the object "A".
  SAVIA_STATE(int, vecesUsado) = 0;  // run-time state: never set by a file
};
SAVIA_REGISTER(PruebaDatos)

class PruebaOtraCosa : public Component {
  SAVIA_COMPONENT(PruebaOtraCosa)
 public:
};
SAVIA_REGISTER(PruebaOtraCosa)

// A field typed with the component base picks a component by its type name.
class PruebaCualquiera : public Component {
  SAVIA_COMPONENT(PruebaCualquiera)
 public:
  // The handle's static type does not say which component is wanted, so the reference in the file
  // adds a "type" next to its "ref".
  SAVIA_FIELD(Handle<Component>, componente);
};
SAVIA_REGISTER(PruebaCualquiera)

class DataFileTest : public WorldTest {
 public:
  // Keeps the base fixture's options and replaces just the assets folder, so template paths
  // resolve to the test data.
  WorldOptions options() override {
    WorldOptions o = WorldTest::options();
    o.assetsDir = assets();
    return o;
  }
  // Shared by the world's options and the expected messages, which contain full paths under this
  // folder. Both must come from the same place or the text comparisons fail.
  static std::filesystem::path assets() { return std::filesystem::path(SAVIA_TEST_DATA_DIR) / "assets"; }
};

TEST_F(DataFileTest, AWellFormedSceneSetsEveryKindOfField) {
  const char* text = R"({
  /* comments are allowed */
  "description": "todas las clases de campo",
  "objects": [
    {"id": "a", "name": "A", "tag": "Jugador", "layer": "Jugador", "position": [1, 2, 3], "rotation": [0, 90, 0],
     "scale": [2, 2, 2],
     "components": [
       {"type": "PruebaDatos", "fields": {
         "activo": true, "entero": -4, "real": 2.5, "texto": "hola", "plano": [1, 2], "punto": [3, 4, 5],
         "color": "#ff000080", "capas": ["Jugador", 3], "tecla": "Space",
         "objeto": {"ref": "b"}, "transformada": {"ref": "hijo"}, "otro": {"ref": "b"},
         "plantilla": "templates/Bala.json", "lista": [{"ref": "a"}, null, {"ref": "hijo"}],
         "tres": [1, 2, 3], "tramo": {"inicio": 0.5, "pasos": [1, 2]},
         "tramos": [{"inicio": 1}, {"pasos": [9]}], "modo": "Correr"}},
       {"type": "PruebaOtraCosa", "enabled": false}
     ],
     "children": [{"id": "hijo", "name": "Hijo", "active": false}]},
    {"id": "b", "name": "B", "layer": 3, "components": [{"type": "PruebaDatos", "fields": {"modo": 1, "capas": 6}}]},
    {"name": "Instancia", "template": "templates/Bala.json",
     "components": [{"type": "PruebaDatos", "fields": {"texto": "cambiado"}}]}
  ]
})";
  // The last argument is the name that messages put in front of a position, as in "mal.json:2:16";
  // the content comes from the text.
  SceneLoadResult r = loadSceneText(world(), text, "bien.json");
  ASSERT_TRUE(r.ok) << ::testing::PrintToString(r.errors);
  // "hijo" is listed under the children of "a", so it is not among the roots and is reached
  // through a's transform below.
  ASSERT_EQ(r.roots.size(), 3u);
  GameObject& a = *r.roots[0];
  GameObject& b = *r.roots[1];
  GameObject& hijo = a.transform().children()[0]->gameObject();
  EXPECT_EQ(a.tag(), "Jugador");
  // The name "Jugador" stands for layer 8 in this world; object b gives its layer directly as the
  // number 3.
  EXPECT_EQ(a.layer(), 8);
  EXPECT_EQ(b.layer(), 3);
  EXPECT_EQ(a.transform().localPosition(), glm::vec3(1, 2, 3));
  // Angles are compared with a tolerance, while position and scale must match exactly.
  EXPECT_NEAR(a.transform().localEulerAngles().y, 90, 1e-3);
  EXPECT_EQ(a.transform().localScale(), glm::vec3(2));
  EXPECT_FALSE(hijo.activeSelf());
  EXPECT_FALSE(a.activeInHierarchy()) << "loaded objects are detached until they enter the world";

  auto& d = *a.getComponent<PruebaDatos>();
  EXPECT_TRUE(d.activo);
  EXPECT_EQ(d.entero, -4);
  EXPECT_EQ(d.real, 2.5f);
  EXPECT_EQ(d.texto, "hola");
  EXPECT_EQ(d.plano, glm::vec2(1, 2));
  EXPECT_EQ(d.punto, glm::vec3(3, 4, 5));
  // In "#ff000080" the last pair is alpha: hexadecimal 80 is 128, so alpha is 128/255, about 0.5.
  EXPECT_EQ(d.color, (Color{1, 0, 0, 128 / 255.f}));
  // Bit 8 comes from the name "Jugador" and bit 3 from the number, which gives 256 + 8 = 264.
  EXPECT_EQ(d.capas.bits, (1u << 8) | (1u << 3));
  EXPECT_EQ(d.tecla.name, "Space");
  // Object b comes after a in the file, so a reference may point forward to an object listed
  // later.
  EXPECT_EQ(d.objeto.get(), &b);
  EXPECT_EQ(d.transformada.get(), &hijo.transform());
  EXPECT_EQ(d.otro.get(), b.getComponent<PruebaDatos>());
  // Stops the test here if no template was loaded, because get() is dereferenced a few lines down.
  ASSERT_TRUE(d.plantilla);
  EXPECT_TRUE(d.plantilla.fromFile);
  EXPECT_EQ(d.plantilla.path, "templates/Bala.json");
  EXPECT_EQ(d.plantilla.get()->name(), "Bala");
  ASSERT_EQ(d.lista.size(), 3u);
  EXPECT_EQ(d.lista[0].get(), &a);
  // The null in the middle of the list became an empty handle and was not dropped, which is why
  // the size above is 3.
  EXPECT_FALSE(d.lista[1]);
  EXPECT_EQ(d.lista[2].get(), &hijo);
  EXPECT_EQ(d.tres, (std::array<float, 3>{1, 2, 3}));
  EXPECT_EQ(d.tramo.inicio, 0.5f);
  EXPECT_EQ(d.tramo.pasos, (std::vector<int>{1, 2}));
  ASSERT_EQ(d.tramos.size(), 2u);
  EXPECT_EQ(d.tramos[0].inicio, 1.f);
  EXPECT_EQ(d.tramos[1].pasos, (std::vector<int>{9}));
  EXPECT_EQ(d.modo, PruebaModo::Correr);
  EXPECT_FALSE(a.getComponent<PruebaOtraCosa>()->enabled());
  EXPECT_EQ(b.getComponent<PruebaDatos>()->modo, PruebaModo::Andar);
  // As a plain number the mask is 6, binary 110, meaning layers 1 and 2 and not layer 6.
  EXPECT_EQ(b.getComponent<PruebaDatos>()->capas.bits, 6u);

  // A template instance: the template's own values, overridden where listed.
  GameObject& inst = *r.roots[2];
  EXPECT_EQ(inst.name(), "Instancia");
  // The scene entry lists no layer for this instance, so the 8 comes from the template file.
  EXPECT_EQ(inst.layer(), 8);
  EXPECT_FALSE(inst.activeSelf()) << "the template file says inactive";
  ASSERT_EQ(inst.components().size(), 1u) << "a listed type overrides the template's component";
  auto& id = *inst.getComponent<PruebaDatos>();
  EXPECT_EQ(id.texto, "cambiado");
  // The scene entry changes only "texto". A newly made component would have 0 here, so 3 shows
  // that the template's component was kept and edited in place.
  EXPECT_EQ(id.entero, 3);
  ASSERT_EQ(inst.transform().children().size(), 1u);
  EXPECT_EQ(id.objeto.get(), &inst.transform().children()[0]->gameObject()) << "refs inside the template are remapped";
  // Entering the roots is what makes them live: a was inactive in the hierarchy before this loop
  // and is active after it.
  for (GameObject* root : r.roots) world().enter(*root);
  EXPECT_TRUE(a.activeInHierarchy());
}

TEST_F(DataFileTest, ATemplateFileIsReadOnceAndItsClonesStartActive) {
  std::vector<std::string> errors;
  GameObject* proto = world().service<AssetStore>().loadTemplate("templates/Bala.json", errors);
  ASSERT_NE(proto, nullptr) << ::testing::PrintToString(errors);
  // The second request must return the same prototype and not a fresh copy, so the pointers are
  // compared.
  EXPECT_EQ(world().service<AssetStore>().loadTemplate("templates/Bala.json", errors), proto);
  EXPECT_FALSE(proto->inScene());
  EXPECT_TRUE(world().objects().empty()) << "templates are not scene objects";
  world().destroy(*proto);  // ignored: the store keeps its prototypes
  // Runs a step so that a destruction put off until then would take effect before proto is used
  // again below.
  world().step(0.02f);

  // Built by hand from the prototype's handle, its path and the flag marking it as coming from a
  // file, the same parts a "plantilla" field holds after loading.
  Template t{proto->handle(), "templates/Bala.json", true};
  GameObject* clone = world().instantiate(t, {0, 0, 3}, glm::quat(1, 0, 0, 0));
  ASSERT_NE(clone, nullptr);
  EXPECT_TRUE(clone->activeInHierarchy()) << "clones of template files start active";
  // The reference must lead to the clone's own child. Pointing at the prototype's child would make
  // every clone share one target.
  EXPECT_EQ(clone->getComponent<PruebaDatos>()->objeto.get(), &clone->transform().children()[0]->gameObject());
  // Activating the clone must leave the prototype inactive as its file says.
  EXPECT_FALSE(proto->activeSelf());
  // The two objects are the clone and its child; the prototype is still not counted.
  EXPECT_EQ(world().objects().size(), 2u);
}

// One rejected text with its label for failure output and its expected messages.
struct BadFile {
  const char* name;
  std::string text;
  // The complete list in reporting order: an extra, missing or reordered message fails the case.
  std::vector<std::string> errors;
};

TEST_F(DataFileTest, MalformedFilesAreRejectedWithTheirExactErrors) {
  const std::string missingAsset = "the asset \"templates/NoExiste.json\" does not exist in " + assets().string();
  // An error inside a template carries two positions, first the place in the scene that asked for
  // it and then this path with the place in the template itself.
  const std::string rota = (assets() / "templates" / "Rota.json").string();
  // Messages read file:line:column, then the path inside the JSON, then the reason. Lines and
  // columns count from 1 and point at the value, not its key: in the unknown type case two spaces
  // and the text up to "type": fill 40 columns, so the quote opening "Nada" is at 41. For an
  // unknown field the column is likewise that of its value. A missing "name" has no value to point
  // at, so the enclosing object's brace is used. Syntax errors give no JSON path. Other mistakes
  // are gathered, so one file may yield several messages. Editing the spacing of a text shifts its
  // expected columns.
  const std::vector<BadFile> cases = {
      {"syntax error: trailing comma",
       "{\"objects\": [\n  {\"name\": \"A\",}\n]}",
       {"mal.json:2:16: syntax error: while parsing object key - unexpected '}'; expected string literal"}},
      {"syntax error: a bad literal",
       "{\"objects\": [\n  {\"name\": \"A\",\n   \"active\": ture}\n]}",
       {"mal.json:3:15: syntax error: while parsing value - invalid literal; last read: '\"active\": tu'"}},
      {"syntax error: unterminated text",
       "{\"objects\": [\n  {\"name\": \"A"  ,
       {"mal.json:2:14: syntax error: while parsing value - invalid string: missing closing quote; last read: '\"A'"}},
      {"unknown component type",
       "{\"objects\": [\n  {\"name\": \"A\", \"components\": [{\"type\": \"Nada\"}]}\n]}",
       {"mal.json:2:41: /objects/0/components/0/type: unknown component type \"Nada\""}},
      {"unknown field",
       "{\"objects\": [\n  {\"name\": \"A\", \"components\": [\n    {\"type\": \"PruebaDatos\", \"fields\": {\"vida\": 3}}]}\n]}",
       {"mal.json:3:48: /objects/0/components/0/fields/vida: \"PruebaDatos\" has no field \"vida\""}},
      {"unknown field inside a record",
       "{\"objects\": [{\"name\": \"A\", \"components\": [\n  {\"type\": \"PruebaDatos\", \"fields\": {\"tramo\": {\"fin\": 1}}}]}]}",
       {"mal.json:2:55: /objects/0/components/0/fields/tramo/fin: this record has no field \"fin\""}},
      {"run-time state field",
       "{\"objects\": [\n  {\"name\": \"A\", \"components\": [\n    {\"type\": \"PruebaDatos\", \"fields\": {\"vecesUsado\": 3}}]}\n]}",
       {"mal.json:3:54: /objects/0/components/0/fields/vecesUsado: the field \"vecesUsado\" of \"PruebaDatos\" on the object \"A\" is run-time "
        "state and cannot be set"}},
      {"run-time state field inside a record",
       "{\"objects\": [{\"name\": \"A\", \"components\": [\n  {\"type\": \"PruebaDatos\", \"fields\": {\"tramos\": [{\"recorridos\": 1}]}}]}]}",
       {"mal.json:2:64: /objects/0/components/0/fields/tramos/0/recorridos: the field \"recorridos\" of this record on the object \"A\" is "
        "run-time state and cannot be set"}},
      {"wrong field types",
       "{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"PruebaDatos\", \"fields\": {\n"
       "  \"entero\": 1.5,\n  \"real\": \"x\",\n  \"activo\": 1,\n  \"punto\": [1, 2],\n  \"tres\": [1, \"2\", 3],\n"
       "  \"lista\": {\"ref\": \"a\"},\n  \"modo\": \"Volar\",\n  \"texto\": 5}}]}]}",
       // Fields are read, and so reported, in the order of their names.
       {"mal.json:4:13: /objects/0/components/0/fields/activo: expected true or false, got a whole number",
        "mal.json:2:13: /objects/0/components/0/fields/entero: expected a whole number, got a number",
        "mal.json:7:12: /objects/0/components/0/fields/lista: expected an array, got an object",
        "mal.json:8:11: /objects/0/components/0/fields/modo: unknown value \"Volar\"",
        "mal.json:5:12: /objects/0/components/0/fields/punto: expected an array of 3 numbers",
        "mal.json:3:11: /objects/0/components/0/fields/real: expected a number, got a text",
        "mal.json:9:12: /objects/0/components/0/fields/texto: expected a text, got a whole number",
        "mal.json:6:15: /objects/0/components/0/fields/tres/1: expected a number, got a text"}},
      {"reference to a missing id",
       "{\"objects\": [\n  {\"id\": \"a\", \"name\": \"A\", \"components\": [{\"type\": \"PruebaDatos\",\n"
       "    \"fields\": {\"objeto\": {\"ref\": \"fantasma\"}, \"lista\": [{\"ref\": \"a\"}, {\"ref\": \"b\"}]}}]}\n]}",
       {"mal.json:3:71: /objects/0/components/0/fields/lista/1: no object has the id \"b\"",
        "mal.json:3:26: /objects/0/components/0/fields/objeto: no object has the id \"fantasma\""}},
      {"reference to an object without the component",
       "{\"objects\": [{\"id\": \"a\", \"name\": \"A\"},\n  {\"name\": \"B\", \"components\": [{\"type\": \"PruebaDatos\", "
       "\"fields\": {\"otro\": {\"ref\": \"a\"}}}]}]}",
       {"mal.json:2:75: /objects/1/components/0/fields/otro: the object \"a\" has no component of the type this field needs"}},
      {"malformed reference",
       "{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"PruebaDatos\", \"fields\": {\n"
       "  \"objeto\": \"a\",\n  \"otro\": {\"ref\": \"\"}}}]}]}",
       {"mal.json:2:13: /objects/0/components/0/fields/objeto: expected a reference {\"ref\": \"id\"} or null, got a text",
        "mal.json:3:19: /objects/0/components/0/fields/otro/ref: the referenced id is empty"}},
      {"missing template file, as an object and as a field",
       "{\"objects\": [\n  {\"template\": \"templates/NoExiste.json\"},\n  {\"name\": \"B\", \"components\": [{\"type\": \"PruebaDatos\",\n"
       "    \"fields\": {\"plantilla\": \"templates/NoExiste.json\"}}]}\n]}",
       {"mal.json:2:16: /objects/0/template: " + missingAsset,
        "mal.json:4:29: /objects/1/components/0/fields/plantilla: " + missingAsset}},
      {"template paths that leave the assets folder",
       "{\"objects\": [{\"template\": \"../secreto.json\"}, {\"template\": \"/etc/passwd\"}]}",
       {"mal.json:1:27: /objects/0/template: the asset path \"../secreto.json\" leaves the assets folder",
        "mal.json:1:60: /objects/1/template: the asset path \"/etc/passwd\" must be relative to the assets folder"}},
      {"a broken template names both files",
       "{\"objects\": [\n  {\"template\": \"templates/Rota.json\"}]}",
       {"mal.json:2:16: /objects/0/template: " + rota + ":4:14: /components/0/type: unknown component type \"NoSoyUnTipo\""}},
      {"unknown layer name, as an object layer and in a mask",
       "{\"objects\": [\n  {\"name\": \"A\", \"layer\": \"Heroes\", \"components\": [{\"type\": \"PruebaDatos\",\n"
       "    \"fields\": {\"capas\": [\"Zombies\", \"Fantasmas\"]}}]},\n  {\"name\": \"B\", \"layer\": 32}\n]}",
       {"mal.json:2:26: /objects/0/layer: the layer \"Heroes\" does not exist",
        "mal.json:3:37: /objects/0/components/0/fields/capas/1: the layer \"Fantasmas\" does not exist",
        "mal.json:4:26: /objects/1/layer: expected a layer name or a layer number 0..31, got a whole number"}},
      {"duplicate id",
       "{\"objects\": [\n  {\"id\": \"x\", \"name\": \"A\"},\n  {\"id\": \"x\", \"name\": \"B\"}\n]}",
       {"mal.json:3:10: /objects/1/id: the id \"x\" is used twice"}},
      {"bad key names",
       "{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"PruebaDatos\", \"fields\": {\n"
       "  \"tecla\": \"Espacio\"}}]}, {\"name\": \"B\", \"components\": [{\"type\": \"PruebaDatos\", \"fields\": {\"tecla\": 32}}]}]}",
       {"mal.json:2:12: /objects/0/components/0/fields/tecla: unknown key name \"Espacio\"",
        "mal.json:2:100: /objects/1/components/0/fields/tecla: expected a key name, got a whole number"}},
      {"bad colours",
       "{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"PruebaDatos\", \"fields\": {\"color\": \"#12345\"}}]},\n"
       " {\"name\": \"B\", \"components\": [{\"type\": \"PruebaDatos\", \"fields\": {\"color\": [1, \"0\", 0]}}]},\n"
       " {\"name\": \"C\", \"components\": [{\"type\": \"PruebaDatos\", \"fields\": {\"color\": \"#gg0000\"}}]},\n"
       " {\"name\": \"D\", \"components\": [{\"type\": \"PruebaDatos\", \"fields\": {\"color\": [1, 1]}}]}]}",
       {"mal.json:1:87: /objects/0/components/0/fields/color: expected a colour \"#rrggbb\" or \"#rrggbbaa\"",
        "mal.json:2:79: /objects/1/components/0/fields/color/1: expected a number, got a text",
        "mal.json:3:75: /objects/2/components/0/fields/color: expected a colour \"#rrggbb\" or \"#rrggbbaa\"",
        "mal.json:4:75: /objects/3/components/0/fields/color: expected a colour [r, g, b] or [r, g, b, a], got an array"}},
      {"unknown keys and missing names",
       "{\"objetos\": [],\n \"objects\": [{\"nombre\": \"A\"}, {\"name\": \"B\", \"components\": [{\"type\": \"PruebaDatos\", \"campos\": {}}, {}]}]}",
       {"mal.json:1:13: /objetos: unknown key \"objetos\"",
        "mal.json:2:25: /objects/0/nombre: unknown key \"nombre\"",
        "mal.json:2:14: /objects/0: every object needs a \"name\" text",
        "mal.json:2:94: /objects/1/components/0/campos: unknown key \"campos\"",
        "mal.json:2:99: /objects/1/components/1: every component needs a \"type\" text"}},
      {"not a scene at all",
       "[1, 2]",
       {"mal.json:1:1: /: a scene file holds an object with an \"objects\" array"}},
  };
  // The cases share one world and several reuse the id "a", so nothing from a rejected file may
  // carry over into the next load.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SceneLoadResult r = loadSceneText(world(), c.text, "mal.json");
    EXPECT_FALSE(r.ok);
    // Loading is all or nothing: in the duplicate id case the first object is valid by itself, yet
    // no root is returned.
    EXPECT_TRUE(r.roots.empty());
    EXPECT_EQ(r.errors, c.errors);
  }
  EXPECT_TRUE(world().objects().empty());
}

// A plain object lists its components; a template instance overrides the
// template's own, naming by "index" which of several of one type.
TEST_F(DataFileTest, OverridesOfATemplateWithTwoComponentsOfOneTypeSayWhichOne) {
  // The template brings two PruebaDatos and one PruebaOtraCosa. The first entry needs an "index"
  // to choose between the two, the second has a single candidate, and the third names a type the
  // template lacks and so adds it.
  const char* text = R"({"objects": [
    {"template": "templates/DosDatos.json", "components": [
      {"type": "PruebaDatos", "index": 1, "fields": {"entero": 20}},
      {"type": "PruebaOtraCosa", "enabled": false},
      {"type": "PruebaCualquiera"}]}]})";
  SceneLoadResult r = loadSceneText(world(), text, "bien.json");
  ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0]);
  auto datos = r.roots[0]->getComponents<PruebaDatos>();
  ASSERT_EQ(datos.size(), 2u) << "overrides add nothing";
  // Index 1 means the second component of that type, so the first keeps the template's own 1.
  EXPECT_EQ(datos[0]->entero, 1);
  EXPECT_EQ(datos[1]->entero, 20);
  EXPECT_EQ(datos[1]->texto, "segundo") << "fields not listed keep the template's values";
  EXPECT_FALSE(r.roots[0]->getComponent<PruebaOtraCosa>()->enabled()) << "a single one needs no index";
  // Two PruebaDatos, one PruebaOtraCosa and the added PruebaCualquiera make 4.
  EXPECT_EQ(r.roots[0]->components().size(), 4u) << "a new type adds a component";
  // These roots never enter the world, so they are given back explicitly before the failing cases
  // run.
  for (GameObject* root : r.roots) world().discardDetached(*root);

  // An index counts from 0 among the template's components of the named type, so with two of them
  // 2 is already out of range. When "index" is present but wrong, the position is that of its
  // value; when it is missing, or the same component is named twice, it is that of the whole
  // entry.
  const std::vector<BadFile> cases = {
      {"ambiguous",
       "{\"objects\": [{\"template\": \"templates/DosDatos.json\", \"components\": [\n  {\"type\": \"PruebaDatos\"}]}]}",
       {"mal.json:2:3: /objects/0/components/0: the template has 2 components \"PruebaDatos\": say which one to override "
        "with \"index\" (0..1)"}},
      {"index out of range",
       "{\"objects\": [{\"template\": \"templates/DosDatos.json\", \"components\": [\n  {\"type\": \"PruebaDatos\", \"index\": 2}]}]}",
       {"mal.json:2:36: /objects/0/components/0/index: expected the index of one of the template's 2 components "
        "\"PruebaDatos\" (0..1)"}},
      {"the same one twice",
       "{\"objects\": [{\"template\": \"templates/DosDatos.json\", \"components\": [\n  {\"type\": \"PruebaDatos\", \"index\": 0},\n"
       "  {\"type\": \"PruebaDatos\", \"index\": 0}]}]}",
       {"mal.json:3:3: /objects/0/components/1: the template's component \"PruebaDatos\" is overridden twice"}},
      {"an index for a type the template lacks",
       "{\"objects\": [{\"template\": \"templates/DosDatos.json\", \"components\": [\n  {\"type\": \"PruebaCualquiera\", \"index\": 0}]}]}",
       {"mal.json:2:41: /objects/0/components/0/index: the template has no component \"PruebaCualquiera\" to override"}},
      {"an index on a plain object",
       "{\"objects\": [{\"name\": \"A\", \"components\": [\n  {\"type\": \"PruebaDatos\", \"index\": 0}]}]}",
       {"mal.json:2:36: /objects/0/components/0/index: \"index\" picks a component of a template to override; this "
        "object has no template"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SceneLoadResult bad = loadSceneText(world(), c.text, "mal.json");
    EXPECT_FALSE(bad.ok);
    EXPECT_EQ(bad.errors, c.errors);
  }
}

TEST_F(DataFileTest, AComponentReferenceMayNameTheComponentType) {
  // Object b lists PruebaCualquiera before PruebaOtraCosa, so simply taking its first component
  // would fail the name check below.
  const char* text = R"({"objects": [
    {"id": "a", "name": "A", "components": [{"type": "PruebaCualquiera", "fields": {
      "componente": {"ref": "b", "type": "PruebaOtraCosa"}}}]},
    {"id": "b", "name": "B", "components": [{"type": "PruebaCualquiera"}, {"type": "PruebaOtraCosa"}]}
  ]})";
  SceneLoadResult r = loadSceneText(world(), text, "tipo.json");
  ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0]);
  auto* c = r.roots[0]->getComponent<PruebaCualquiera>();
  ASSERT_TRUE(c->componente);
  // The field is declared with the base type, so the component's own type name is what tells which
  // one was picked.
  EXPECT_EQ(c->componente->type().name, "PruebaOtraCosa");
  for (GameObject* root : r.roots) world().discardDetached(*root);

  // Here the object refers to itself and the id is found, but it has no PruebaOtraCosa. The
  // message therefore names the wanted type and points at the reference as a whole.
  const char* missing = R"({"objects": [
    {"id": "a", "name": "A", "components": [{"type": "PruebaCualquiera", "fields": {
      "componente": {"ref": "a", "type": "PruebaOtraCosa"}}}]}]})";
  SceneLoadResult bad = loadSceneText(world(), missing, "tipo.json");
  ASSERT_FALSE(bad.ok);
  // Using at() turns an unexpectedly empty list into an exception and not an out-of-range read.
  EXPECT_EQ(bad.errors.at(0),
            "tipo.json:3:21: /objects/0/components/0/fields/componente: the object \"a\" has no component "
            "\"PruebaOtraCosa\" of the type this field needs");
}

// Covers two ways for a template to reach itself: through a template field of one of its
// components, and as the template of one of its children. Both must end in an error and not in
// endless loading.
TEST_F(DataFileTest, ATemplateThatIncludesItselfIsAnError) {
  const std::string self = (assets() / "templates" / "SeIncluye.json").string();
  const std::string selfChild = (assets() / "templates" / "SeIncluyeHijo.json").string();
  // Unlike BadFile, this names a file in the assets folder and expects exactly one message.
  struct Case {
    const char* file;
    std::string error;
  };
  // The templates are loaded directly and not from a scene, so the messages begin with the
  // template's own path and have no outer position.
  const std::vector<Case> cases = {
      {"templates/SeIncluye.json",
       self + ":4:53: /components/0/fields/plantilla: the template \"templates/SeIncluye.json\" includes itself"},
      {"templates/SeIncluyeHijo.json",
       selfChild + ":4:18: /children/0/template: the template \"templates/SeIncluyeHijo.json\" includes itself"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    // A fresh list for each case, so the comparison sees the messages of that load alone.
    std::vector<std::string> errors;
    EXPECT_EQ(world().service<AssetStore>().loadTemplate(c.file, errors), nullptr);
    EXPECT_EQ(errors, std::vector<std::string>{c.error});
  }
}

TEST_F(DataFileTest, UnreadableFilesAreNamed) {
  // Nothing creates this file, so both loaders below must fail at reading it.
  const auto missing = tempDir() / "no-esta.json";
  SceneLoadResult r = loadSceneFile(world(), missing);
  EXPECT_FALSE(r.ok);
  // There is no line or column because no text was ever parsed; the full path is the only
  // location.
  EXPECT_EQ(r.errors, std::vector<std::string>{missing.string() + ": cannot be read"});
  TemplateLoadResult t = loadTemplateFile(world(), missing);
  EXPECT_EQ(t.root, nullptr);
  EXPECT_EQ(t.errors, std::vector<std::string>{missing.string() + ": cannot be read"});
}

TEST_F(DataFileTest, ProjectLayerNamesComeFromTheProjectFileAndItsErrorsAreLogged) {
  EXPECT_EQ(world().layers().find("Jugador"), 8);
  EXPECT_EQ(world().layers().find("Suelo"), 12);
  EXPECT_EQ(world().layers().find("Default"), 0) << "built-in layers stay";
  // An unknown name gives no value at all. Returning 0 would be mistaken for the Default layer.
  EXPECT_EQ(world().layers().find("Heroes"), std::nullopt);

  const auto file = tempDir() / "project.json";
  // The temporary stream is destroyed at the end of the statement, which writes out and closes the
  // file before it is loaded below.
  std::ofstream(file) << "{\"layers\": {\"Agua\": 40, \"Lava\": 20}}";
  // Empties the captured messages so that the count at the end covers this load alone.
  world().log().clearCapture();
  loadProjectSettings(world(), file);
  // Agua is refused because 40 is above 31, yet Lava is still set: one bad entry does not discard
  // the others.
  EXPECT_EQ(world().layers().find("Lava"), 20);
  EXPECT_EQ(world().log().countCaptured(LogLevel::Error, file.string() + ":1:21: /layers/Agua: expected a layer number 0..31"), 1);
}

}  // namespace
}  // namespace savia::test
