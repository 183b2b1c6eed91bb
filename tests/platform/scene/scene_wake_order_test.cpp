/*
 * Checks what a component can rely on when it is woken: objects that come later in the scene file,
 * and an active tree beneath a parent that has just been switched on. The probe component records
 * what it sees in awake() and onEnable(), and the tests read those flags afterwards.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "support/world_fixture.h"

namespace savia::test {
namespace {

// Looks another object up by name while waking, as level components do.
class BuscaAlDespertar : public Component {
  SAVIA_COMPONENT(BuscaAlDespertar)
 public:
  SAVIA_FIELD(std::string, buscado);
  bool encontradoEnAwake = false;
  bool activoEnOnEnable = false;
  void awake() override { encontradoEnAwake = world().find(buscado) != nullptr; }
  void onEnable() override {
    GameObject* o = world().find(buscado, true);
    activoEnOnEnable = o && o->activeInHierarchy();
  }
};
SAVIA_REGISTER(BuscaAlDespertar)

class SceneWakeOrderTest : public WorldTest {
 public:
  WorldOptions options() override {
    WorldOptions o = WorldTest::options();
    o.assetsDir = tempDir() / "assets";
    std::filesystem::create_directories(o.assetsDir / "scenes");
    return o;
  }
};

TEST_F(SceneWakeOrderTest, EveryObjectOfASceneExistsBeforeTheFirstAwake) {
  // "Primero" comes first and looks for a child of the later "Segundo", so waking objects as they
  // are read would give it null.
  std::ofstream(tempDir() / "assets" / "scenes" / "Orden.json") << R"({"objects": [
    {"name": "Primero", "components": [{"type": "BuscaAlDespertar", "fields": {"buscado": "Hijo"}}]},
    {"name": "Segundo", "children": [{"name": "Hijo"}]}
  ]})";
  ASSERT_TRUE(world().service<SceneService>().loadSceneNow("Orden"));
  auto* c = world().find("Primero")->getComponent<BuscaAlDespertar>();
  EXPECT_TRUE(c->encontradoEnAwake) << "an object later in the file is found from awake()";
  EXPECT_TRUE(c->activoEnOnEnable);
}

TEST_F(SceneWakeOrderTest, ActivatingAParentMakesTheWholeTreeActiveBeforeItsOnEnable) {
  GameObject& padre = world().createObject("Padre");
  padre.setActive(false);
  // The parent is inactive before the component is added, so its callbacks wait for
  // setActive(true); by then buscado is set and the grandchild exists.
  padre.addComponent<BuscaAlDespertar>().buscado = "Nieto";
  GameObject& hijo = world().createObject("Hijo", &padre.transform());
  world().createObject("Nieto", &hijo.transform());
  padre.setActive(true);
  EXPECT_TRUE(padre.getComponent<BuscaAlDespertar>()->activoEnOnEnable);
}

}  // namespace
}  // namespace savia::test
