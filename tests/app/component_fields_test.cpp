#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/data/scene_loader.h"
#include "support/clone_check.h"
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

}  // namespace
}  // namespace savia::test
