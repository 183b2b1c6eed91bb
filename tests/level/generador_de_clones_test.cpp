// GeneradorDeClones: clones its template on a timer, and refuses a template
// whose clones would carry a spawner of their own.
#include <gtest/gtest.h>

#include <string>

#include "level/generador_de_clones.h"
#include "support/world_fixture.h"

namespace savia::test {
namespace {

class GeneradorDeClonesTest : public WorldTest {
 public:
  // "Raiz" / "Generador" with a spawner; "Modelo" a kept-aside sibling of Raiz.
  void SetUp() override {
    WorldTest::SetUp();
    world().log().setCapture(true);
    raiz = &world().createObject("Raiz");
    generadorObj = &world().createObject("Generador", &raiz->transform());
    modelo = &world().createObject("Modelo");
    modelo->setActive(false);
  }
  GeneradorDeClones& generador(GameObject& plantilla) {
    auto& g = generadorObj->addComponent<GeneradorDeClones>();
    g.plantilla.object = plantilla.handle();
    g.intervalo = 1;
    return g;
  }
  int clones() const {
    int n = 0;
    for (GameObject* o : world_->objects())
      if (o->name().rfind("Clon ", 0) == 0) ++n;
    return n;
  }

  GameObject* raiz = nullptr;
  GameObject* generadorObj = nullptr;
  GameObject* modelo = nullptr;
};

TEST_F(GeneradorDeClonesTest, AnAsideTemplateIsClonedOncePerInterval) {
  generador(*modelo);
  frames(55, 0.1f);
  EXPECT_EQ(clones(), 5);
  EXPECT_EQ(world().log().countCaptured(LogLevel::Error, "GeneradorDeClones"), 0);
}

// Cloning its own object or one that holds it makes each clone a spawner too:
// the population would double every interval.
TEST_F(GeneradorDeClonesTest, ATemplateThatHoldsTheSpawnerIsRefusedWithItsName) {
  for (bool itself : {true, false}) {
    SCOPED_TRACE(itself ? "its own object" : "its parent");
    world().log().clearCapture();
    GameObject& plantilla = itself ? *generadorObj : *raiz;
    auto& g = generador(plantilla);
    frames(55, 0.1f);
    EXPECT_EQ(clones(), 0);
    EXPECT_FALSE(g.enabled());
    EXPECT_EQ(world().log().countCaptured(LogLevel::Error, "GeneradorDeClones en \"Raiz/Generador\" tiene como plantilla \"" +
                                                               plantilla.path() + "\", su propio objeto o uno que lo contiene"),
              1);
    world().destroy(g);
    frames(1);
  }
}

}  // namespace
}  // namespace savia::test
