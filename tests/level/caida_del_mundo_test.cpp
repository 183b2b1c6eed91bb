// The floor under the world: fallen heroes come back at "Aparicion", fallen
// zombies die their own death.
#include <gtest/gtest.h>

#include <string>

#include "combat/salud_entidad.h"
#include "combat/zombie_contador.h"
#include "level/caida_del_mundo.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "support/world_fixture.h"

namespace savia::test {
namespace {

constexpr int kCapaHeroes = 8;
constexpr int kCapaZombies = 9;

class CaidaDelMundoTest : public WorldTest {
 public:
  void SetUp() override {
    WorldTest::SetUp();
    // The raw pointer is not owned here: the component belongs to its object in the world. The
    // fields are set before any frame runs, and a test that needs a spawn has to create it itself.
    caida = &world().createObject("Limites").addComponent<CaidaDelMundo>();
    caida->alturaMinima = -10;
    caida->capasHeroes = LayerMask::of(kCapaHeroes);
    caida->capasZombies = LayerMask::of(kCapaZombies);
    caida->dañoPorCaida = 25;
  }
  GameObject& aparicion(const glm::vec3& p = {4, 1, -3}) {
    // The spawn is found by this object name, which the warning in the last test also quotes.
    GameObject& a = world().createObject("Aparicion");
    a.transform().setPosition(p);
    return a;
  }
  // A hero body that falls freely (nothing under it).
  SaludEntidad& heroe(const glm::vec3& p, float salud = 100) {
    GameObject& o = world().createObject("Heroe");
    o.setLayer(kCapaHeroes);
    o.transform().setPosition(p);
    o.addComponent<CapsuleCollider>();
    o.addComponent<RigidBody>();
    auto& s = o.addComponent<SaludEntidad>();
    // The maximum is set before the first frame; the tests then expect the current health to start
    // from it, as in 100 - 25 = 75 after one fall.
    s.saludMaxima = salud;
    s.destruirAlMorir = false;  // left to its revive point
    return s;
  }
  ZombieContador& zombie(const glm::vec3& p) {
    GameObject& o = world().createObject("Zombie");
    o.setLayer(kCapaZombies);
    o.transform().setPosition(p);
    auto& c = o.addComponent<ZombieContador>();
    c.saludMaxima = 80;
    return c;
  }
  CaidaDelMundo* caida = nullptr;
};

TEST_F(CaidaDelMundoTest, AHeroFallingOffTheWorldIsPutBackAtTheSpawnAtRestAndLosesTheFallDamage) {
  aparicion({4, 1, -3});
  SaludEntidad& s = heroe({30, 0, 30});
  RigidBody& cuerpo = *s.gameObject().getComponent<RigidBody>();
  // Nothing under it: it falls for about 1.4 s before it crosses -10.
  for (int i = 0; i < 240 && s.saludActual == 100; ++i) frames(1);
  ASSERT_FLOAT_EQ(s.saludActual, 75);
  // The loop stops in the frame that took the damage, so the hero has had hardly any time to move
  // away. The tolerance is there because nothing lies under the spawn either and the body starts
  // to fall again.
  EXPECT_NEAR(glm::distance(s.transform().position(), glm::vec3(4, 1, -3)), 0, 0.2f);
  EXPECT_LT(glm::length(cuerpo.velocity()), 0.5f) << "it arrives at rest, not at falling speed";
  EXPECT_TRUE(s.gameObject().activeSelf());
  EXPECT_EQ(world().log().countCaptured(LogLevel::Error, ""), 0);
}

TEST_F(CaidaDelMundoTest, AFallThatKillsTheHeroLeavesItToItsReviveFlowAtTheSpawn) {
  aparicion({0, 0, 0});
  // The hero starts below -10, so the first frame already handles the fall. Its 20 points are
  // fewer than the damage of 25, and health stops at 0 instead of going to -5.
  SaludEntidad& s = heroe({0, -10.5f, 0}, 20);
  frames(1);
  EXPECT_FLOAT_EQ(s.saludActual, 0);
  EXPECT_FALSE(s.gameObject().isDestroyed()) << "a revivable hero is not destroyed";
  EXPECT_GT(s.transform().position().y, -1) << "it lies where the others can reach it";
  frames(30);
  EXPECT_FLOAT_EQ(s.saludActual, 0) << "a dead hero is not hit again";
}

TEST_F(CaidaDelMundoTest, OnlyObjectsBelowTheHeightOnTheListedLayersAreTouched) {
  aparicion();
  SaludEntidad& arriba = heroe({0, -9.9f, 0});
  // At -9.9 the hero is just 0.1 above the limit. A kinematic body is not moved by gravity, so it
  // cannot drop past -10 during the two frames.
  arriba.gameObject().getComponent<RigidBody>()->isKinematic = true;
  GameObject& otro = world().createObject("Piedra");
  otro.transform().setPosition({0, -50, 0});
  frames(2);
  EXPECT_FLOAT_EQ(arriba.saludActual, 100);
  EXPECT_NEAR(arriba.transform().position().y, -9.9f, 1e-4f);
  EXPECT_FALSE(otro.isDestroyed());
  EXPECT_NEAR(otro.transform().position().y, -50, 1e-4f);
}

TEST_F(CaidaDelMundoTest, AFallenZombieDiesThroughItsOwnCounterAndABareZombieLayerObjectGoes) {
  ZombieContador& z = zombie({0, -12, 0});
  // Handles are used for the two objects that should disappear, because references to them could
  // not be read after their removal. The second one has no counter and must be removed directly.
  Handle<GameObject> cuerpo = z.gameObject().handle();
  GameObject& bare = world().createObject("Intro");
  bare.setLayer(kCapaZombies);
  bare.transform().setPosition({3, -40, 0});
  Handle<GameObject> intro = bare.handle();
  // This zombie has no rigid body, so it stays at height 0 and shows that the layer alone is no
  // reason to die.
  ZombieContador& sano = zombie({0, 0, 0});
  frames(2);
  EXPECT_FALSE(cuerpo) << "its counter reached 0 and removed its zombie";
  EXPECT_FALSE(intro);
  EXPECT_FALSE(sano.gameObject().isDestroyed());
  EXPECT_EQ(sano.salud, 80);
}

// No spawn is created here. The usual damage would leave each hero at 75, yet both must end at 0,
// since there is no place to put them back. Two heroes fall together to show that the warning is
// not repeated for the second.
TEST_F(CaidaDelMundoTest, WithoutASpawnTheFallTakesAllTheHeroesHealthAndWarnsOnce) {
  SaludEntidad& a = heroe({0, -11, 0});
  SaludEntidad& b = heroe({2, -11, 0});
  frames(2);
  EXPECT_FLOAT_EQ(a.saludActual, 0);
  EXPECT_FLOAT_EQ(b.saludActual, 0);
  EXPECT_EQ(world().log().countCaptured(LogLevel::Warning, "no hay ningún objeto \"Aparicion\""), 1);
}

}  // namespace
}  // namespace savia::test
