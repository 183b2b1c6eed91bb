// Values no level means: a field declared with a range refuses a number
// outside it, naming the field and its place; poses refuse the meaningless
// ones; a float beyond its range never reads as infinity; a key spelt
// without the field name's ñ or accents names the field meant.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/data/scene_loader.h"
#include "support/world_fixture.h"

namespace savia::test {
namespace {

// A range inside a record; its errors say "of this record" where a component's errors give the
// type's name.
struct PruebaTramoAcotado {
  SAVIA_RECORD(PruebaTramoAcotado)
  SAVIA_FIELD_IN(atLeast(0), int, veces) = 0;
};

// Holds fields with each kind of range. The tests below fix what the bounds mean: atLeast(0)
// accepts 0 and between() accepts its upper end, as radio 0 and ritmo 100000 show, while above(0)
// refuses 0. On a vector or a list the range applies to each number in it.
class PruebaAcotada : public Component {
  SAVIA_COMPONENT(PruebaAcotada)
 public:
  SAVIA_FIELD_IN(atLeast(0), float, radio) = 1;
  SAVIA_FIELD_IN(above(0), float, masa) = 1;
  SAVIA_FIELD_IN(between(0, 100000), float, ritmo) = 10;
  SAVIA_FIELD_IN(atLeast(0), int, cantidad) = 3;
  SAVIA_FIELD_IN(atLeast(0), glm::vec3, tamaño){1};
  SAVIA_FIELD_IN(atLeast(0), std::vector<float>, alturas);
  SAVIA_FIELD(PruebaTramoAcotado, tramo);
  // No range is declared, so only the limits of a float apply.
  SAVIA_FIELD(float, libre) = 0;
  SAVIA_FIELD(float, dañoPorMordida) = 10;
  SAVIA_FIELD(float, rotación) = 0;
};
SAVIA_REGISTER(PruebaAcotada)

class FieldRangeTest : public WorldTest {
 public:
  // The errors of a scene with one object whose PruebaAcotada has `fields`
  // and whose own keys (pose) are `object`.
  std::vector<std::string> errors(const std::string& fields, const std::string& object = "") {
    // The text stays on one line, so columns can be worked out: with no pose the fields start at
    // column 80, and the value after "radio": lands at 89.
    const std::string text = "{\"objects\": [{\"name\": \"A\"" + (object.empty() ? "" : ", " + object) +
                             ", \"components\": [{\"type\": \"PruebaAcotada\", \"fields\": {" + fields + "}}]}]}";
    SceneLoadResult r = loadSceneText(world(), text, "r.json");
    // Loaded roots are still detached from the world, so each call discards its own and leaves
    // nothing for the next case.
    for (GameObject* root : r.roots) world().discardDetached(*root);
    return r.errors;
  }
  static std::string at(int column, const std::string& rest) {
    return "r.json:1:" + std::to_string(column) + ": /objects/0/" + rest;
  }
};

TEST_F(FieldRangeTest, ANumberOutsideItsFieldsRangeIsRefusedWithTheFieldsName) {
  struct Case {
    const char* what;
    std::string fields;
    std::string error;
  };
  const std::string f = "components/0/fields/";
  // The column is that of the offending value and counts bytes: in "tamaño" the ñ takes two, so -2
  // stands at 95 rather than 94. For a vector or a list the path ends with the index of the entry.
  const std::vector<Case> cases = {
      {"negative size", "\"radio\": -0.5", at(89, f + "radio: the field \"radio\" of \"PruebaAcotada\" must be at least 0, got -0.5")},
      {"zero where only above zero makes sense", "\"masa\": 0",
       at(88, f + "masa: the field \"masa\" of \"PruebaAcotada\" must be above 0, got 0")},
      {"a huge rate", "\"ritmo\": 1e12",
       at(89, f + "ritmo: the field \"ritmo\" of \"PruebaAcotada\" must be between 0 and 100000, got 1e+12")},
      {"negative count", "\"cantidad\": -1",
       at(92, f + "cantidad: the field \"cantidad\" of \"PruebaAcotada\" must be at least 0, got -1")},
      {"one coordinate of a vector", "\"tamaño\": [1, -2, 3]",
       at(95, f + "tamaño/1: the field \"tamaño\" of \"PruebaAcotada\" must be at least 0, got -2")},
      {"one entry of a list", "\"alturas\": [0, 1, -3]",
       at(98, f + "alturas/2: the field \"alturas\" of \"PruebaAcotada\" must be at least 0, got -3")},
      {"inside a record", "\"tramo\": {\"veces\": -7}",
       at(99, f + "tramo/veces: the field \"veces\" of this record must be at least 0, got -7")},
      {"a float beyond a float's range", "\"libre\": 1e308",
       at(89, f + "libre: the number 1e+308 is beyond the range of a float (about 3.4e38)")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The whole list is compared, so a second error for the same number would fail the case too.
    EXPECT_EQ(errors(c.fields), std::vector<std::string>{c.error});
  }
}

TEST_F(FieldRangeTest, TheRangesEndsAndEverythingBetweenAreAccepted) {
  // Values at or near the ends: position reaches -1000000 and 1000000, masa lies just above its
  // excluded 0, and -3.4e38 is still inside what a float can hold.
  const std::string text = R"({"objects": [{"name": "A", "scale": [-1, 0.001, 1000], "position": [-1000000, 0, 1000000],
    "components": [{"type": "PruebaAcotada", "fields": {"radio": 0, "masa": 0.0001, "ritmo": 100000, "cantidad": 0,
      "tamaño": [0, 0, 0], "alturas": [], "tramo": {"veces": 0}, "libre": -3.4e38}}]}]})";
  SceneLoadResult r = loadSceneText(world(), text, "r.json");
  // Stops here on a refused scene, because the lines below use roots[0].
  ASSERT_TRUE(r.ok) << ::testing::PrintToString(r.errors);
  auto& c = *r.roots[0]->getComponent<PruebaAcotada>();
  EXPECT_EQ(c.radio, 0);
  EXPECT_EQ(c.ritmo, 100000);
  EXPECT_EQ(c.libre, -3.4e38f);
  EXPECT_EQ(r.roots[0]->transform().localScale(), glm::vec3(-1, 0.001f, 1000)) << "a mirror is a scale a level may use";
  world().discardDetached(*r.roots[0]);
}

TEST_F(FieldRangeTest, APoseNoLevelMeansIsRefused) {
  struct Case {
    const char* what;
    std::string object;
    std::string error;
  };
  // Zero scale has a rule of its own, as it lies within the allowed -1e+06 to 1e+06; a negative
  // scale passes, as the test above shows.
  const std::vector<Case> cases = {
      {"a position past the world's extent", "\"position\": [0, 1e30, 0]",
       at(44, "position/1: a position must be between -1e+06 and 1e+06, got 1e+30")},
      {"a position beyond a float", "\"position\": [1e308, 0, 0]",
       at(41, "position/0: the number 1e+308 is beyond the range of a float (about 3.4e38)")},
      {"a zero scale", "\"scale\": [1, 1, 0]", at(44, "scale/2: a scale of 0 flattens the object to nothing")},
      {"a scale past the world's extent", "\"scale\": [1e9, 1, 1]",
       at(38, "scale/0: a scale must be between -1e+06 and 1e+06, got 1e+09")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(errors("", c.object), std::vector<std::string>{c.error});
  }
}

// Field names are exact; a spelling without the ñ or an accent says which
// field it meant.
TEST_F(FieldRangeTest, AKeySpeltWithoutTheFieldsNAndAccentsNamesTheFieldMeant) {
  const std::string f = "components/0/fields/";
  // Starts with the question mark that closes "did you mean".
  const std::string hint = "? Field names are written with their accents and ñ";
  struct Case {
    std::string key;
    std::string error;
  };
  // The ñ is recognized written as n or as ni, so danoPorMordida and danioPorMordida both lead to
  // dañoPorMordida. The key mordida is only part of that name and gets no hint.
  const std::vector<Case> cases = {
      {"danoPorMordida", at(98, f + "danoPorMordida: \"PruebaAcotada\" has no field \"danoPorMordida\"; did you mean \"dañoPorMordida\"" + hint)},
      {"danioPorMordida", at(99, f + "danioPorMordida: \"PruebaAcotada\" has no field \"danioPorMordida\"; did you mean \"dañoPorMordida\"" + hint)},
      {"rotacion", at(92, f + "rotacion: \"PruebaAcotada\" has no field \"rotacion\"; did you mean \"rotación\"" + hint)},
      {"tamano", at(90, f + "tamano: \"PruebaAcotada\" has no field \"tamano\"; did you mean \"tamaño\"" + hint)},
      {"mordida", at(91, f + "mordida: \"PruebaAcotada\" has no field \"mordida\"")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    // Here too the column is the value's, not the key's: the key danoPorMordida starts at column
    // 80 and the error gives 98.
    EXPECT_EQ(errors("\"" + c.key + "\": 1"), std::vector<std::string>{c.error});
  }
}

}  // namespace
}  // namespace savia::test
