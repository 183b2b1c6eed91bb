/*
 * Checks that members declared through the field macros are listed in their type's TypeInfo under
 * a name and a kind, and that the kind has its effect: tuning can be loaded, state is cloned but
 * not loaded, transient is neither. The small components and the record below are the subjects.
 * The first tests read the static type data and the default values. The clone tests put a
 * component in a world, step it so that start() changes its fields, instantiate the object and
 * compare the copy with the original. The last test feeds a field with a broken copy to
 * cloneMismatches and checks its report.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/routine_slot.h"
#include "platform/engine.h"
#include "support/clone_check.h"
#include "support/world_fixture.h"

namespace savia {
namespace {

// A field type whose copy loses the value, to show what the check reports.
struct Olvidadizo {
  int valor = 0;
};

}  // namespace

// Stands outside the unnamed namespace because a specialisation must be declared in a namespace
// that encloses its primary template.
template <>
struct FieldCodec<Olvidadizo> {
  static void load(Olvidadizo& out, const json& v, LoadContext&, const std::string&) { out.valor = v.get<int>(); }
  static json save(const Olvidadizo& o) { return o.valor; }
  // Left empty, so the target keeps its default 0 while save() still gives the original's value.
  // AFieldLostInTheCloneIsNamedWithItsType relies on that difference.
  static void copy(Olvidadizo&, const Olvidadizo&, CloneContext&) {}
};

}  // namespace savia

namespace savia::test {
namespace {

// An abstract base with fields of its own, tuning and state, public and not.
class PruebaBaseConCampos : public Component {
  SAVIA_COMPONENT_BASE(PruebaBaseConCampos)
  SAVIA_FIELD(float, alcance) = 2;

 protected:
  // Protected, so the tests read it through golpesDados(). It is still listed and cloned like a
  // public field.
  SAVIA_STATE(int, golpes) = 0;
};

class PruebaHija : public PruebaBaseConCampos {
  SAVIA_COMPONENT(PruebaHija)
 public:
  // The preprocessor splits at the comma inside the angle brackets, so the macro receives three
  // arguments here instead of two.
  SAVIA_FIELD(std::array<int, 2>, par){1, 2};  // a type with a comma
  // Listed under the given text, not the member's name, so lookups use field("type") while code
  // uses tipo.
  SAVIA_NAMED_FIELD("type", std::string, tipo) = "x";
  SAVIA_FIELD(Handle<GameObject>, objetivo);
  SAVIA_NAMED_STATE("listo", bool, listo_) = false;
  // Declared without a macro, so it is missing from the type's field list and a clone gets the
  // default 0.
  int sinDeclarar = 0;

  void start() override {
    ++golpes;
    listo_ = true;
    // Reads the first child without a check, so the object needs a child before its first frame.
    // The handle points inside the object's own tree, which is the case cloning has to remap.
    objetivo = transform().children()[0]->gameObject().handle();
  }
  int golpesDados() const { return golpes; }
};
SAVIA_REGISTER(PruebaHija)

// A derived type of a derived type goes on numbering after both.
class PruebaNieta : public PruebaHija {
  SAVIA_COMPONENT(PruebaNieta)
 public:
  // Comes seventh in the list, after the two fields of the abstract base and the four of
  // PruebaHija.
  SAVIA_STATE(std::vector<int>, vistos);
};
SAVIA_REGISTER(PruebaNieta)

struct PruebaFicha {
  // A record is not a component: its fields are reached through recordInfo<PruebaFicha>() instead
  // of a staticType().
  SAVIA_RECORD(PruebaFicha)
  SAVIA_FIELD(int, numero) = 0;
  SAVIA_STATE(float, usada) = 0;
};

// Name and kind of one field as plain values, so that whole lists can be compared with
// ElementsAre.
struct Declarado {
  std::string name;
  FieldKind kind;
  bool operator==(const Declarado&) const = default;
};
// GoogleTest finds this by argument lookup, so it must stay in Declarado's namespace. Without it a
// failed list would not show readable names and kinds.
void PrintTo(const Declarado& d, std::ostream* os) {
  *os << d.name
      << (d.kind == FieldKind::Tuning ? " (tuning)" : d.kind == FieldKind::State ? " (state)" : " (transient)");
}

// Keeps the order of t.fields, so the expected lists check the numbering as well as the content.
std::vector<Declarado> declared(const TypeInfo& t) {
  std::vector<Declarado> out;
  for (auto& f : t.fields) out.push_back({f->name(), f->kind()});
  return out;
}

constexpr FieldKind T = FieldKind::Tuning;
constexpr FieldKind S = FieldKind::State;
constexpr FieldKind R = FieldKind::Transient;

// A component whose running routine owns a flag, beside ordinary state.
class PruebaRutina : public Component {
  SAVIA_COMPONENT(PruebaRutina)
 public:
  SAVIA_FIELD(float, espera) = 5;
  SAVIA_STATE(int, vueltas) = 0;
  SAVIA_NAMED_TRANSIENT("enCurso", bool, enCurso_) = false;
  SAVIA_TRANSIENT(int, intentos) = 0;

  // Both counters rise together, so a clone shows the difference between kinds: after its own
  // start it has vueltas 1 + 1 = 2, but intentos 0 + 1 = 1.
  void start() override {
    ++vueltas;
    ++intentos;
    tarea_.start(Esperar());
  }
  bool enCurso() const { return enCurso_; }

 private:
  // Waits 5 s by default, far longer than the 0.1 s steps of the tests, so the routine is still
  // running when they look at the flag.
  Routine Esperar() { co_await seconds(espera); }
  // The slot holds the address of this component's flag, and no other code in the class writes to
  // it. A flag copied into a clone would be true with no routine behind it, which is why enCurso_
  // is transient.
  RoutineSlot tarea_{this, {&enCurso_}};
};
SAVIA_REGISTER(PruebaRutina)

TEST(FieldsTest, FieldsAreListedInDeclarationOrderBaseFirstWithTheirKinds) {
  // sinDeclarar is absent here because it has no macro. The protected golpes is present and keeps
  // its place after alcance.
  EXPECT_THAT(declared(PruebaHija::staticType()),
              ::testing::ElementsAre(Declarado{"alcance", T}, Declarado{"golpes", S}, Declarado{"par", T},
                                     Declarado{"type", T}, Declarado{"objetivo", T}, Declarado{"listo", S}));
  EXPECT_THAT(declared(PruebaNieta::staticType()),
              ::testing::ElementsAre(Declarado{"alcance", T}, Declarado{"golpes", S}, Declarado{"par", T},
                                     Declarado{"type", T}, Declarado{"objetivo", T}, Declarado{"listo", S},
                                     Declarado{"vistos", S}));
  EXPECT_THAT(declared(recordInfo<PruebaFicha>()), ::testing::ElementsAre(Declarado{"numero", T}, Declarado{"usada", S}));
  EXPECT_TRUE(PruebaHija::staticType().field("type")->loadable());
  EXPECT_FALSE(PruebaHija::staticType().field("listo")->loadable());
  EXPECT_THAT(declared(PruebaRutina::staticType()),
              ::testing::ElementsAre(Declarado{"espera", T}, Declarado{"vueltas", S}, Declarado{"enCurso", R},
                                     Declarado{"intentos", R}));
  EXPECT_FALSE(PruebaRutina::staticType().field("enCurso")->loadable());
  EXPECT_FALSE(PruebaRutina::staticType().field("enCurso")->cloned());
  EXPECT_TRUE(PruebaRutina::staticType().field("vueltas")->cloned());
}

TEST(FieldsTest, TheMacrosKeepTheMembersAndTheirDefaults) {
  PruebaHija h;
  EXPECT_EQ(h.alcance, 2);
  EXPECT_EQ(h.par, (std::array<int, 2>{1, 2}));
  EXPECT_EQ(h.tipo, "x");
  // One declared member adds no storage beyond the member itself.
  struct Igual : Component {
    float alcance;
    int golpes;
    std::array<int, 2> par;
    std::string tipo;
    Handle<GameObject> objetivo;
    bool listo_;
    int sinDeclarar;
  };
  // Igual repeats the members in the same order, base fields first, so alignment padding counts
  // alike on both sides.
  EXPECT_EQ(sizeof(PruebaHija), sizeof(Igual));
}

using CloneCheckTest = WorldTest;

TEST_F(CloneCheckTest, StateSetWhileRunningIsClonedAndReferencesIntoTheTreeAreRemapped) {
  GameObject& o = world().createObject("Arma");
  GameObject& hijo = world().createObject("Mira", &o.transform());
  auto& h = o.addComponent<PruebaHija>();
  h.sinDeclarar = 7;
  // Runs start() once, which sets golpes to 1, listo_ to true and objetivo to the child.
  world().step(0.1f);
  ASSERT_EQ(h.golpesDados(), 1);
  GameObject& copia = world().instantiate(o, glm::vec3(0), glm::quat(1, 0, 0, 0), nullptr, false);
  auto* c = copia.getComponent<PruebaHija>();
  // Checked before another step, so the value comes from copying: had the clone's own start run
  // too, it would be 2.
  EXPECT_EQ(c->golpesDados(), 1) << "state is cloned";
  EXPECT_EQ(c->objetivo.get(), &copia.transform().children()[0]->gameObject());
  EXPECT_NE(c->objetivo.get(), &hijo);
  EXPECT_EQ(c->sinDeclarar, 0) << "a plain member starts afresh in a clone";
}

TEST_F(CloneCheckTest, TransientStateStartsAfreshInAClone) {
  GameObject& o = world().createObject("Reloj");
  auto& r = o.addComponent<PruebaRutina>();
  world().step(0.1f);
  // One step of 0.1 s has passed out of the 5 s wait, so the original's routine is still pending
  // when the object is cloned.
  ASSERT_TRUE(r.enCurso());
  GameObject& copia = world().instantiate(o, glm::vec3(0), glm::quat(1, 0, 0, 0), nullptr, true);
  auto* c = copia.getComponent<PruebaRutina>();
  EXPECT_FALSE(c->enCurso()) << "the clone runs no routine that would clear an inherited flag";
  EXPECT_EQ(c->intentos, 0);
  EXPECT_EQ(c->vueltas, 1) << "ordinary state is inherited";
  world().step(0.1f);
  EXPECT_TRUE(c->enCurso()) << "the clone's own start runs its own routine";
  EXPECT_EQ(c->vueltas, 2);
  EXPECT_EQ(c->intentos, 1);
  EXPECT_THAT(cloneMismatches(world(), PruebaRutina::staticType()), ::testing::IsEmpty());
}

TEST_F(CloneCheckTest, EveryEngineComponentKeepsItsFieldsInAClone) {
  EXPECT_THAT(cloneMismatchesOfAllTypes(world()), ::testing::IsEmpty());
}

class PruebaCopiaRota : public Component {
  SAVIA_COMPONENT(PruebaCopiaRota)
 public:
  SAVIA_FIELD(int, bien) = 1;
  SAVIA_STATE(Olvidadizo, contador);
  // Moves the value away from its default. With 0 in the original, the lost copy would look the
  // same as a good one.
  void start() override { contador.valor = 5; }
};
SAVIA_REGISTER(PruebaCopiaRota)

TEST_F(CloneCheckTest, AFieldLostInTheCloneIsNamedWithItsType) {
  EXPECT_THAT(cloneMismatches(world(), PruebaCopiaRota::staticType()),
              ::testing::ElementsAre("\"PruebaCopiaRota\" field \"contador\": 5 in the original, 0 in the clone"));
}

}  // namespace
}  // namespace savia::test
