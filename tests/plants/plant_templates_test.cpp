/*
 * Loads the plant templates from their data files and checks that they are usable as they stand.
 * It looks first at layer, health and collider, then at the references to projectiles, orbs and
 * animators. Finally a turret is placed and left to shoot. Each load goes through `cargar`, which
 * turns the loader's errors into test failures.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/salud_entidad.h"
#include "plants/brisel.h"
#include "plants/glimmas_curativos.h"
#include "plants/lumelle.h"
#include "plants/plants_fixture.h"
#include "plants/tramplor.h"
#include "plants/vornak.h"
#include "plants/whapkin.h"
#include "platform/data/asset_store.h"

namespace savia::test {
namespace {

// The shipped plant templates load, sit where zombies can reach them and
// carry a wired behaviour.
class PlantTemplatesTest : public PlantsTest {
 public:
  GameObject* cargar(const std::string& ruta) {
    std::vector<std::string> errores;
    GameObject* proto = world().service<AssetStore>().loadTemplate(ruta, errores);
    // Every loader message is reported without ending the test. The returned pointer can still be
    // null, so callers check it before use.
    for (const std::string& e : errores) ADD_FAILURE() << e;
    return proto;
  }
};

TEST_F(PlantTemplatesTest, EveryPlacedPlantLoadsOnThePlantsLayerWithItsHealth) {
  // The layer is looked up by name, and -1 serves when the name is unknown.
  const int capaPlantas = world().layers().find("Plantas").value_or(-1);
  for (const char* ruta : {"templates/plants/Vornak.json", "templates/plants/Lumelle.json",
                           "templates/plants/Tramplor.json", "templates/plants/Whapkin.json"}) {
    SCOPED_TRACE(ruta);
    GameObject* proto = cargar(ruta);
    ASSERT_NE(proto, nullptr);
    EXPECT_EQ(proto->layer(), capaPlantas);
    EXPECT_NE(proto->getComponent<SaludEntidad>(), nullptr);
    EXPECT_NE(proto->getComponent<Collider>(), nullptr);
  }
}

TEST_F(PlantTemplatesTest, TheReferencesBetweenTheFilesAreSet) {
  GameObject* vornak = cargar("templates/plants/Vornak.json");
  ASSERT_NE(vornak, nullptr);
  Vornak& torreta = *vornak->getComponent<Vornak>();
  // This must hold before the projectile is reached through the reference further down, hence
  // ASSERT and not EXPECT.
  ASSERT_TRUE(torreta.briselOriginal);
  EXPECT_TRUE(torreta.puntoDisparo);
  EXPECT_NE(torreta.briselOriginal.get()->getComponent<Brisel>(), nullptr);

  GameObject* lumelle = cargar("templates/plants/Lumelle.json");
  ASSERT_NE(lumelle, nullptr);
  const Template& orbe = lumelle->getComponent<Lumelle>()->objetoOriginal;
  ASSERT_TRUE(orbe);
  EXPECT_NE(orbe.get()->getComponent<GlimmasCurativos>(), nullptr);

  for (const char* ruta : {"templates/plants/Tramplor.json", "templates/plants/Whapkin.json"}) {
    SCOPED_TRACE(ruta);
    GameObject* proto = cargar(ruta);
    ASSERT_NE(proto, nullptr);
    Tramplor* t = proto->getComponent<Tramplor>();
    Whapkin* w = proto->getComponent<Whapkin>();
    // The two files carry different behaviours, so the animator is taken from whichever one the
    // template has.
    EXPECT_TRUE(t ? static_cast<bool>(t->animator) : static_cast<bool>(w->animator));
  }
}

TEST_F(PlantTemplatesTest, APlacedTurretShootsAZombieWithoutWarnings) {
  GameObject* proto = cargar("templates/plants/Vornak.json");
  ASSERT_NE(proto, nullptr);
  world().instantiate(*proto, {0, 0, 0}, glm::quat(1, 0, 0, 0)).setActive(true);
  // With 1000 health the zombie can take many hits and still be there to be read at the end.
  GameObject& z = zombie("Z", {0, 0.8f, 6}, 1000);
  // The template is loaded from a file, so the zombie is moved to the layer the world knows by
  // this name.
  z.setLayer(world().layers().find("Zombies").value_or(-1));
  // This is 1.2 s, enough for the turret to find the zombie, fire and land at least one shot.
  frames(120, 0.01f);
  EXPECT_LT(saludDe(z), 1000);
  EXPECT_EQ(world().log().countCaptured(LogLevel::Warning, ""), 0);
}

}  // namespace
}  // namespace savia::test
