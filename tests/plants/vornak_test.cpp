/*
 * Checks the turret that picks the nearest target in range, turns to it and fires bursts of three
 * projectiles while the horizontal line ahead is clear. SetUp builds a projectile template and a
 * turret at the origin with a child muzzle. The tests place zombies and walls, step 0.01 s frames
 * and read the burst flag, the animator's "isShooting" and the number of live projectiles. Targets
 * have large health where they must outlive the shots.
 */
#include <gtest/gtest.h>

#include "plants/brisel.h"
#include "plants/plants_fixture.h"
#include "plants/vornak.h"

namespace savia::test {
namespace {

constexpr float kDt = 0.01f;

class VornakTest : public PlantsTest {
 public:
  void SetUp() override {
    PlantsTest::SetUp();
    // Created detached and inactive so that its fields and trigger collider are set before it
    // enters the world. It stays inactive there and only serves to be cloned by the turret.
    GameObject& b = world().createDetached("Brisel");
    b.setActive(false);
    auto& brisel = b.addComponent<Brisel>();
    brisel.layerObjetivos = LayerMask::of(kCapaZombies);
    auto& volumen = b.addComponent<SphereCollider>();
    volumen.radius = 0.2f;
    volumen.isTrigger = true;
    world().enter(b);
    plantillaBrisel_ = &b;

    torreta = &world().createObject("Torreta");
    anim = &animadorEn(*torreta);
    GameObject& boca = world().createObject("Boca", &torreta->transform());
    boca.transform().setLocalPosition({0, 0.5f, 0.5f});
    vornak = &torreta->addComponent<Vornak>();
    vornak->puntoDisparo = boca.transform().handle();
    vornak->briselOriginal = plantilla(b);
    vornak->layerObjetivos = LayerMask::of(kCapaZombies);
    vornak->layerObstaculo = LayerMask::of(kCapaObstaculo);
  }
  // Counts the clones alive now, not the shots ever fired: a projectile that has hit or expired
  // drops out. Tests must read it before that happens.
  int disparados() { return vivos("Brisel(Clone)"); }
  bool disparando() const { return anim->getBool("isShooting"); }

  GameObject* plantillaBrisel_ = nullptr;
  GameObject* torreta = nullptr;
  Animator* anim = nullptr;
  Vornak* vornak = nullptr;
};

TEST_F(VornakTest, ATargetAtExactlyTheRangeIsFiredAtWithABurstOfThree) {
  GameObject& z = zombie("Z", {10, 0, 0}, 1000);
  frames(1, kDt);
  EXPECT_EQ(vornak->objetivo(), &z.transform());
  EXPECT_TRUE(vornak->disparandoRafaga());
  EXPECT_TRUE(disparando());
  EXPECT_NEAR(torreta->transform().forward().x, 1, 1e-4f) << "turned towards the target";
  // With the first frame this makes 0.36 s. The shots leave at about 0, 0.1 and 0.2 s, and none
  // has reached the zombie 10 units away yet, so all three are still counted.
  frames(35, kDt);  // three shots 0.1 s apart, then the burst ends
  EXPECT_EQ(disparados(), 3);
  EXPECT_FALSE(vornak->disparandoRafaga());
  EXPECT_FALSE(disparando());
}

TEST_F(VornakTest, TheNearestTargetWinsAndBurstsStartAtMostEveryCooldown) {
  // Projectiles that hit nothing live their 2 s, so they can be counted.
  plantillaBrisel_->getComponent<Brisel>()->layerObjetivos = LayerMask{};
  // Both are in range, at 8 and 5 units. The farther one is created first, so taking the first one
  // found would fail.
  zombie("Lejos", {0, 0, 8}, 1000);
  GameObject& cerca = zombie("Cerca", {-5, 0, 0}, 1000);
  frames(1, kDt);
  EXPECT_EQ(vornak->objetivo(), &cerca.transform());
  frames(148, kDt);  // up to 1.49 s: one burst only
  EXPECT_EQ(disparados(), 3);
  // 152 frames in all, 1.52 s. The first burst's three projectiles are still within their 2 s, and
  // the first shot of the second makes four.
  frames(3, kDt);
  EXPECT_EQ(disparados(), 4) << "the second burst starts 1.5 s after the first";
}

TEST_F(VornakTest, ABlockedLineFiresNothingAndKeepsTheCooldown) {
  zombie("Z", {6, 0, 0}, 1000);
  GameObject& muro = obstaculo("Muro", {3, 0.5f, 0}, {0.5f, 3, 3});
  frames(100, kDt);
  EXPECT_EQ(disparados(), 0);
  EXPECT_FALSE(disparando());
  // The target was in range for a whole second without a shot. Had a blocked attempt started the
  // 1.5 s cooldown, nothing could leave within the next two frames.
  world().destroy(muro);
  frames(2, kDt);
  EXPECT_EQ(disparados(), 1) << "fires at once once the line is clear";
}

TEST_F(VornakTest, TheLineOfFireIsHorizontalOverTheStraightDistance) {
  // The target stands high above; a wall in the horizontal line at the
  // turret's height blocks it though it is nowhere near the straight line.
  zombie("Z", {3, 6, 0}, 1000);
  // At x = 2 the straight line to the target is already about 4 units high, far above this wall
  // around 0.5. Only a level check from the turret meets it.
  obstaculo("Muro", {2, 0.5f, 0}, {0.5f, 1, 3});
  frames(20, kDt);
  EXPECT_EQ(disparados(), 0);
}

TEST_F(VornakTest, ATargetGoneAfterTheFirstShotEndsTheBurst) {
  GameObject& z = zombie("Z", {8, 0, 0}, 1000);
  frames(1, kDt);
  ASSERT_EQ(disparados(), 1);
  // Removed before the second shot is due at 0.1 s. The 30 frames that follow cover the times of
  // both remaining shots.
  world().destroy(z);
  frames(30, kDt);
  EXPECT_EQ(disparados(), 1) << "no second shot";
  EXPECT_FALSE(vornak->disparandoRafaga());
  EXPECT_FALSE(disparando());
}

TEST_F(VornakTest, ATurretHiddenMidBurstFiresAgainWhenShown) {
  zombie("Z", {8, 0, 0}, 100000);
  frames(1, kDt);
  ASSERT_TRUE(vornak->disparandoRafaga());
  torreta->setActive(false);
  EXPECT_FALSE(vornak->disparandoRafaga()) << "the burst ended with the object";
  // Two seconds hidden, longer than the 1.5 s cooldown, so the turret may fire as soon as it is
  // shown. `antes` is read just before that, so only a new shot can raise the count.
  frames(200, kDt);
  const int antes = disparados();
  torreta->setActive(true);
  frames(2, kDt);
  EXPECT_TRUE(vornak->disparandoRafaga());
  EXPECT_GT(disparados(), antes);
}

TEST_F(VornakTest, MissingReferencesAreReportedOncePerTurret) {
  vornak->briselOriginal = Template{};
  GameObject& otra = world().createObject("Otra");
  otra.addComponent<Vornak>();
  zombie("Z", {4, 0, 0});
  frames(30, kDt);
  // One warning from each of the two turrets over 30 frames: the fixture's lost its projectile and
  // `otra` never had either reference.
  EXPECT_EQ(avisos("Falta asignar el brisel original o el punto de disparo."), 2);
  EXPECT_EQ(disparados(), 0);
}

}  // namespace
}  // namespace savia::test
