/*
 * Exercises a zombie's health counter by calling RecibirImpacto directly and reading back salud,
 * the bar, the log, the sound and the object handles. Most tests run one frame before the first
 * hit; the last one hits first on purpose. Removal is checked through handles after a further
 * frame.
 */
#include <gtest/gtest.h>

#include <climits>

#include "combat/combat_fixture.h"
#include "platform/audio/audio_source.h"
#include "platform/ui/ui.h"

namespace savia::test {
namespace {

class ZombieContadorTest : public CombatTest {
 public:
  ZombieContador& contador(GameObject& z) { return *z.getComponent<ZombieContador>(); }
};

TEST_F(ZombieContadorTest, HitsCountDownLogAndDrawTheBar) {
  GameObject& z = zombie("Zombie", {0, 0, 0}, 80);
  auto& c = contador(z);
  c.barraDeVida = handleOf(&world().createObject("Barra").addComponent<UiImage>());
  frames(1);
  EXPECT_EQ(c.salud, 80);

  c.RecibirImpacto(30);
  EXPECT_EQ(c.salud, 50);
  EXPECT_TRUE(world().log().hasCaptured("Vida zombie: 50"));
  // The bar is a share of this zombie's starting 80, not of the default 100: 80 - 30 leaves 50, so
  // 50/80.
  EXPECT_FLOAT_EQ(c.barraDeVida->fillAmount(), 50.f / 80.f);
}

TEST_F(ZombieContadorTest, AHitOfZeroStillPlaysTheSoundAndLogs) {
  GameObject& z = zombie("Zombie", {0, 0, 0});
  auto& audio = z.addComponent<AudioSource>();
  audio.playOnAwake = false;
  audio.clip = clipDePrueba("golpe", 0.5f);
  contador(z).impactoAudio = handleOf(&audio);
  frames(1);
  // Silence here proves that the hit, not the start-up frame, sets off the sound.
  ASSERT_FALSE(audio.isPlaying());

  contador(z).RecibirImpacto(0);
  EXPECT_TRUE(audio.isPlaying());
  EXPECT_EQ(world().log().countCaptured(LogLevel::Debug, "Vida zombie: 100"), 1);
}

TEST_F(ZombieContadorTest, ClampsBothWaysWithoutOverflow) {
  GameObject& z = zombie("Zombie", {0, 0, 0});
  frames(1);
  contador(z).RecibirImpacto(-25);
  EXPECT_EQ(contador(z).salud, 100) << "a negative hit cannot pass the maximum";
  // 100 - INT_MIN does not fit in an int, so a plain subtraction would overflow before any clamp.
  contador(z).RecibirImpacto(INT_MIN);
  EXPECT_EQ(contador(z).salud, 100);
  contador(z).RecibirImpacto(INT_MAX);
  EXPECT_EQ(contador(z).salud, 0);
}

TEST_F(ZombieContadorTest, AtZeroTheZombieParentGoes) {
  GameObject& raiz = world().createObject("ZombieRaiz");
  GameObject& z = zombie("Cuerpo", {0, 0, 0}, 20);
  z.transform().setParent(&raiz.transform());
  contador(z).zombiePadre = raiz.handle();
  GameObject& solo = zombie("Solo", {5, 0, 0}, 20);
  Handle<GameObject> hRaiz = raiz.handle(), hSolo = solo.handle();
  frames(1);

  contador(z).RecibirImpacto(25);
  // 19 of 20 leaves 1, so solo outlives this frame and the later hit of 1 lands exactly on zero.
  contador(solo).RecibirImpacto(19);
  frames(1);
  EXPECT_FALSE(hRaiz) << "the whole zombie, not only the object with the counter";
  ASSERT_TRUE(hSolo);
  contador(solo).RecibirImpacto(1);
  frames(1);
  EXPECT_FALSE(hSolo) << "an empty zombiePadre means the own object";
}

TEST_F(ZombieContadorTest, AHitBeforeTheFirstFrameDoesNotKillAFreshClone) {
  GameObject& z = zombie("Zombie", {0, 0, 0});
  Handle<GameObject> h = z.handle();
  contador(z).RecibirImpacto(10);
  frames(1);
  // Stops the test here if the zombie is gone, before contador(z) uses it.
  ASSERT_TRUE(h);
  EXPECT_EQ(contador(z).salud, 90);
}

}  // namespace
}  // namespace savia::test
