#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/data/scene_loader.h"
#include "combat/damage.h"
#include "support/clone_check.h"
#include "zombies/zombie_fixture.h"
#include "support/world_fixture.h"

namespace savia::test {
namespace {

// The program registers every engine and game component: each one, started,
// must keep all its fields (tuning and state) in a clone.
using ComponentFieldsTest = WorldTest;

TEST_F(ComponentFieldsTest, EveryComponentOfTheGameKeepsItsFieldsInAClone) {
  EXPECT_THAT(cloneMismatchesOfAllTypes(world()), ::testing::IsEmpty());
}

// What the game keeps while it runs is not level data: a level file that
// sets it is refused, naming the file, the place, the field and the object.
TEST_F(ComponentFieldsTest, ALevelFileCannotSetTheRunTimeStateOfAGameComponent) {
  struct Caso {
    const char* type;
    const char* fields;   // the component's "fields" object
    const char* pointer;  // below /objects/0/components/0/fields
    const char* message;
  };
  const std::vector<Caso> cases = {
      {"Oleadas", R"({"actual": 1})", "actual",
       R"(the field "actual" of "Oleadas" on the object "Director" is run-time state and cannot be set)"},
      {"Oleadas", R"({"gruposOleadas": [{"variantes": [{"puntosOptim": []}]}]})", "gruposOleadas/0/variantes/0/puntosOptim",
       R"(the field "puntosOptim" of this record on the object "Director" is run-time state and cannot be set)"},
      {"ZombieMovement", R"({"objetivoActual": null})", "objetivoActual",
       R"(the field "objetivoActual" of "ZombieMovement" on the object "Director" is run-time state and cannot be set)"},
      {"ZombieMovement", R"({"ataqueEnCurso": true})", "ataqueEnCurso",
       R"(the field "ataqueEnCurso" of "ZombieMovement" on the object "Director" is run-time state and cannot be set)"},
      {"ZombieMovement", R"({"estaStunneado": false})", "estaStunneado",
       R"(the field "estaStunneado" of "ZombieMovement" on the object "Director" is run-time state and cannot be set)"},
      {"IronmawControlador", R"({"destruyendo": true})", "destruyendo",
       R"(the field "destruyendo" of "IronmawControlador" on the object "Director" is run-time state and cannot be set)"},
      {"SimpleGravity", R"({"isGrounded": true})", "isGrounded",
       R"(the field "isGrounded" of "SimpleGravity" on the object "Director" is run-time state and cannot be set)"},
      {"LumelleHealer", R"({"curando": true})", "curando",
       R"(the field "curando" of "LumelleHealer" on the object "Director" is run-time state and cannot be set)"},
  };
  for (const Caso& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.fields);
    const std::string text = std::string(R"({"objects": [{"name": "Director", "components": [{"type": ")") + c.type +
                             R"(", "fields": )" + c.fields + "}]}]}";
    const SceneLoadResult r = loadSceneText(world(), text, "estado.json");
    EXPECT_FALSE(r.ok);
    ASSERT_EQ(r.errors.size(), 1u) << ::testing::PrintToString(r.errors);
    EXPECT_THAT(r.errors[0], ::testing::StartsWith("estado.json:1:"));
    EXPECT_THAT(r.errors[0], ::testing::EndsWith(std::string(": /objects/0/components/0/fields/") + c.pointer + ": " +
                                                 c.message));
  }
}

// A clone runs none of the original's routines, so the flags they own start
// clear in it: a zombie cloned in the middle of a bite or a stun is not left
// frozen, and carries on with the rest of its state.
using ClonDeZombieTest = ZombieTest;

TEST_F(ClonDeZombieTest, AZombieClonedMidBiteOrMidStunIsFreeAndKeepsItsTarget) {
  struct Caso {
    const char* what;
    bool golpeado;  // stunned by a hit just before the cloning
  };
  for (const Caso& c : {Caso{"mid-bite", false}, Caso{"mid-stun", true}}) {
    SCOPED_TRACE(c.what);
    GameObject& presa = objetivo("Presa", {1, 0, 0}, kCapaAliadosZ);
    ZombieMovement& z = zombie({0, 0, 0}, [](ZombieMovement& m) {
      m.capasYPrioridades1 = {capa(kCapaAliadosZ, 1)};
      m.capasConSalud = LayerMask::of(kCapaAliadosZ);
      m.tiempoMinPausaDano = m.tiempoMaxPausaDano = 1;
    });
    ASSERT_TRUE(hasta([&] { return z.ataqueEnCurso(); }, 1));
    const float inicio = z.tiempoUltimoAtaque();
    if (c.golpeado) {
      triggerImpactReaction(z.gameObject());
      ASSERT_TRUE(z.estaStunneado());
    }

    GameObject& copia = world().instantiate(z.gameObject(), glm::vec3(0), glm::quat(1, 0, 0, 0), nullptr, true);
    auto& clon = *copia.getComponent<ZombieMovement>();
    EXPECT_FALSE(clon.ataqueEnCurso());
    EXPECT_FALSE(clon.estaStunneado());
    EXPECT_EQ(clon.objetivoActual(), &presa.transform()) << "the target is ordinary state";
    EXPECT_FLOAT_EQ(clon.tiempoUltimoAtaque(), inicio);

    world().destroy(z.gameObject());
    ASSERT_TRUE(hasta([&] { return clon.ataqueEnCurso(); }, 5)) << "the clone bites on its own";
    EXPECT_NEAR(ahora(), inicio + 4, 0.1 + 1e-4) << "once the cooldown of the original's bite is over";
    world().destroy(copia);
    world().destroy(presa);
    frames(1);
  }
}

}  // namespace
}  // namespace savia::test
