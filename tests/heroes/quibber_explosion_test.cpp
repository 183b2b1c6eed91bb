/*
 * Lights fuses next to zombies and friends and checks who is hurt, when and how often. mecha
 * creates a bomb and starts its fuse through Configurar, then frames runs the clock up to the
 * explosion. The results are read from the health counters and from how many bombs and effects are
 * left.
 */
#include <gtest/gtest.h>

#include "heroes/explosivos_fixture.h"
#include "heroes/quibber_explosion.h"

namespace savia::test {
namespace {

class QuibberExplosionTest : public ExplosivosTest {
 public:
  // A bomb lying still at `pos` with its fuse lit now.
  QuibberExplosion& mecha(const glm::vec3& pos, float tiempo = 2, float danio = 50, float radio = 5) {
    GameObject& b = world().createObject("Bomba(Clone)");
    b.transform().setPosition(pos);
    auto& q = b.addComponent<QuibberExplosion>();
    q.Configurar(tiempo, danio, radio, efecto());
    return q;
  }
};

TEST_F(QuibberExplosionTest, AfterTheFuseEveryCounterInTheRadiusTakesTheTruncatedDamageAndFriendsNone) {
  const glm::vec3 centro(0, 1, 0);
  GameObject& cerca = zombie("Cerca", {3, 1, 0});
  // Its centre is 5.4 away and its radius 0.5, so the nearest point lies at 4.9, inside the blast
  // radius of 5.
  GameObject& borde = zombie("Borde", {5.4f, 1, 0}, 100, 0.5f);  // its sphere reaches 4.9
  GameObject& lejos = zombie("Lejos", {7, 1, 0});
  GameObject& heroe = amigo("Heroe", {1, 1, 0});
  // Cut to a whole number, 50.9 takes 50 and leaves 50; rounded, it would take 51 and leave 49.
  mecha(centro, 2, 50.9f);

  const double encendida = ahora();
  // Runs a frame only if it ends before the 2 s are up. The small slack keeps rounding in the
  // summed clock from letting the exploding frame into the loop.
  while (ahora() + kDtExplosivos < encendida + 2 - 1e-6) {
    frames(1);
    ASSERT_EQ(saludDe(cerca), 100) << "nothing before the fuse ends, at " << ahora();
    ASSERT_EQ(bombas(), 1);
  }
  frames(1);
  EXPECT_EQ(saludDe(cerca), 50) << "50.9 truncated";
  EXPECT_EQ(saludDe(borde), 50) << "a collider reaching into the radius counts";
  EXPECT_EQ(saludDe(lejos), 100);
  EXPECT_EQ(vidaDe(heroe), 100) << "friends are never hurt";
  EXPECT_EQ(bombas(), 0);
  ASSERT_EQ(efectos(), 1);
  GameObject* fx = world().find("Explosion(Clone)");
  ASSERT_NE(fx, nullptr);
  EXPECT_TRUE(fx->activeInHierarchy());
  EXPECT_NEAR(glm::distance(fx->transform().position(), centro), 0, 1e-5f);
}

TEST_F(QuibberExplosionTest, OnlyACounterOnTheCollidersOwnObjectCountsOncePerCollider) {
  GameObject& doble = zombie("Doble", {2, 1, 0});
  doble.addComponent<SphereCollider>().center = {0, 0.5f, 0};
  GameObject& padre = world().createObject("ZombiPadre");
  padre.transform().setPosition({-2, 1, 0});
  // The parent has the counter but no collider, and the child has the collider but no counter, so
  // the blast finds no pair on one object.
  padre.addComponent<ZombieContador>();
  GameObject& hijo = world().createDetached("Brazo");
  hijo.setLayer(kCapaZombies);
  hijo.addComponent<SphereCollider>();
  world().enter(hijo, &padre.transform());
  mecha({0, 1, 0}, 0.5f, 10);
  frames(20);
  EXPECT_EQ(saludDe(doble), 80) << "two colliders, two hits";
  EXPECT_EQ(padre.getComponent<ZombieContador>()->salud, 100) << "a counter on a parent is not looked for";
}

TEST_F(QuibberExplosionTest, ASecondSetUpRelightsTheFuseInsteadOfExplodingTwice) {
  GameObject& z = zombie("Z", {2, 1, 0});
  QuibberExplosion& q = mecha({0, 1, 0}, 1, 10);
  frames(16);  // half a second
  // Relit at half a second, the fuse now ends at 1.5 s. The 24 frames that follow reach 1.25 s,
  // past the first fuse's end at 1 s, and 12 more reach 1.625 s.
  q.Configurar(1, 10, 5, Template{});
  frames(24);
  EXPECT_EQ(saludDe(z), 100) << "the first fuse was replaced";
  EXPECT_EQ(bombas(), 1);
  frames(12);
  EXPECT_EQ(saludDe(z), 90) << "one explosion";
  EXPECT_EQ(bombas(), 0);
  EXPECT_EQ(efectos(), 0) << "no effect was given the second time";
}

}  // namespace
}  // namespace savia::test
