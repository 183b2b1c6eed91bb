#include <gtest/gtest.h>

#include "app/dump.h"
#include "support/world_fixture.h"

namespace savia::test {
namespace {

class PruebaVolcado : public Component {
  SAVIA_COMPONENT(PruebaVolcado)
 public:
  SAVIA_FIELD(Handle<GameObject>, objeto);
  SAVIA_FIELD(Handle<PruebaVolcado>, otro);
  SAVIA_FIELD(std::vector<int>, numeros){1, 2};
};
SAVIA_REGISTER(PruebaVolcado)

using DumpTest = WorldTest;

TEST_F(DumpTest, ObjectsAppearInCreationOrderWithReferencesAsPaths) {
  GameObject& root = world().createObject("Casa");
  root.setLayer(10);
  root.setTag("Casa");
  root.transform().setPosition({1, 2, 3});
  root.transform().setEulerAngles({0, 45, 0});
  GameObject& door = world().createObject("Puerta", &root.transform());
  door.setActive(false);
  auto& a = root.addComponent<PruebaVolcado>();
  auto& b = door.addComponent<PruebaVolcado>();
  b.setEnabled(false);
  a.objeto = door.handle();
  a.otro = handleOf(&b);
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
  EXPECT_NEAR(casa["rotation"][1].get<double>(), 45, 1e-3);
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
  world().step(0.5f);
  EXPECT_EQ(dumpWorld(world())["objects"][0]["components"][0]["fields"]["otro"], nullptr)
      << "a reference to a destroyed object reads as null";
}

}  // namespace
}  // namespace savia::test
