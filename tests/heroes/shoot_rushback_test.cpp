/*
 * Drives the gun frame by frame through charge, stream, overheating and cooling, and checks its
 * sound, glide, jump, bot control and aim. disparosEn runs the frames and reports which of them
 * fired, and listo gives a hero already settled on the ground. The counts are exact: a frame is
 * 0.025 s, so one frame more or less decides whether a state has changed. Stick values stay set
 * until a test changes them, so a held trigger carries over from one step to the next.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "heroes/rushback_fixture.h"

namespace savia::test {
namespace {

// 0.1 s is four frames and 1.5 s sixty.
constexpr float kDt = 1.f / 40.f;

class ShootRushbackTest : public RushbackTest {
 public:
  // Runs `n` frames and returns the frames (1-based from the first) in which
  // the gun fired: every shot moves tiempoUltimoDisparo on.
  std::vector<int> disparosEn(Rushback& h, int n) {
    std::vector<int> frames_;
    for (int i = 1; i <= n; ++i) {
      const float antes = h.shoot->tiempoUltimoDisparo;
      frames(1, kDt);
      // Compares the shot time before and after a single frame, so several shots within one frame
      // would count as one.
      if (h.shoot->tiempoUltimoDisparo != antes) frames_.push_back(i);
    }
    return frames_;
  }
  Rushback listo() {
    Rushback h = rushback();
    frames(5, kDt);  // settled on the ground
    return h;
  }
};

TEST_F(ShootRushbackTest, AColdHoldChargesThenStreamsThenOverheatsAndLocks) {
  Rushback h = listo();
  h.stickDisparo->setValue({0.3f, 0});

  // 59 frames are 1.475 s, one short of the full charge; the 0.025 s left show as "0.0".
  const std::vector<int> carga = disparosEn(h, 59);
  EXPECT_TRUE(carga.empty()) << "silent while charging";
  EXPECT_TRUE(h.shoot->EstaCargando());
  EXPECT_EQ(h.textoCarga->text, "0.0");
  EXPECT_TRUE(h.textoCarga->gameObject().activeSelf());

  // Frame 60 completes the 1.5 s charge and fires at once; the heat rises
  // from the next frame and reaches 5 two hundred frames later.
  const std::vector<int> chorro = disparosEn(h, 201);
  ASSERT_FALSE(chorro.empty());
  EXPECT_EQ(chorro.front(), 1);
  EXPECT_FALSE(h.textoCarga->gameObject().activeSelf());
  for (size_t i = 1; i < chorro.size(); ++i) ASSERT_EQ(chorro[i] - chorro[i - 1], 4) << "a shot every 0.1 s";
  // Shots fall on frames 1, 5 and so on up to 197, which makes 50. The next would be due on frame
  // 201, but there the heat reaches its limit and the gun locks instead.
  EXPECT_EQ(chorro.size(), 50u);
  EXPECT_GT(proyectiles(), 0);
  EXPECT_TRUE(h.shoot->isOverheated) << "5 s after the stream began";
  EXPECT_EQ(h.shoot->currentHeat, h.shoot->maxHeatTime);
  EXPECT_FALSE(h.shoot->canShootContinuously);
  EXPECT_TRUE(h.calentado->activeSelf());

  // 119 frames are 2.975 s of the 3 s lock; the single frame after them ends it.
  const std::vector<int> bloqueo = disparosEn(h, 119);
  EXPECT_TRUE(bloqueo.empty()) << "locked with the trigger still held";
  EXPECT_TRUE(h.shoot->isOverheated);
  frames(1, kDt);
  EXPECT_FALSE(h.shoot->isOverheated) << "3 s lock";
  EXPECT_EQ(h.shoot->currentHeat, 0);
  EXPECT_FALSE(h.calentado->activeSelf());
  EXPECT_FALSE(h.textoCalor->gameObject().activeSelf());

  EXPECT_TRUE(h.shoot->EstaCargando()) << "still held: a new charge from 0";
  // The frame that ends the lock also counts as the first of the new charge. With the 58 below
  // that makes 59 silent frames, and the 60th fires.
  EXPECT_NEAR(h.shoot->TiempoCarga(), kDt, 1e-5);
  EXPECT_TRUE(disparosEn(h, 58).empty());
  EXPECT_EQ(disparosEn(h, 1).size(), 1u);
}

TEST_F(ShootRushbackTest, ReleasingLetsTheHeatFallAndTheNextHoldChargesFromZero) {
  Rushback h = listo();
  h.stickDisparo->setValue({0, 1});
  // The frame that completes the charge adds no heat, so the 160 frames after it give exactly 4 s
  // of heat, 80% of the limit of 5.
  frames(60 + 160, kDt);  // charged, then 4 s of stream
  ASSERT_NEAR(h.shoot->currentHeat, 4, 1e-3);
  EXPECT_EQ(h.textoCalor->text, "OVERHEAT: 80%");

  h.stickDisparo->setValue({0, 0});
  frames(40, kDt);
  // One second of release takes off 1.5, from 4 to 2.5, so the heat falls faster than it builds
  // up.
  EXPECT_NEAR(h.shoot->currentHeat, 2.5f, 1e-3);
  EXPECT_FALSE(h.shoot->canShootContinuously);
  EXPECT_EQ(h.shoot->TiempoCarga(), 0);
  EXPECT_TRUE(h.textoCalor->gameObject().activeSelf()) << "hidden only once the heat is 0";

  h.stickDisparo->setValue({0, 1});
  EXPECT_TRUE(disparosEn(h, 59).empty()) << "the charge starts again from 0";
  EXPECT_NEAR(h.shoot->currentHeat, 2.5f, 1e-3) << "no heat while charging";
  EXPECT_EQ(disparosEn(h, 1).size(), 1u);
  frames(1, kDt);
  // The charge starts over after a release but the heat does not: it carries on from what was
  // left.
  EXPECT_NEAR(h.shoot->currentHeat, 2.5f + kDt, 1e-3) << "the stream resumes from 2.5";
}

TEST_F(ShootRushbackTest, TheHeatTextBlendsFromYellowToRedAndTheCoolingTextIsCyan) {
  Rushback h = listo();
  h.shoot->chargeDurationToShoot = 0.1f;
  h.shoot->maxHeatTime = 1;
  h.shoot->cooldownTime = 0.5f;
  h.stickDisparo->setValue({1, 0});
  // Four frames complete the 0.1 s charge and 20 more add 0.5 s of heat, half of the limit of 1.
  frames(4 + 20, kDt);  // charged, then half the heat
  EXPECT_EQ(h.textoCalor->text, "OVERHEAT: 50%");
  // Halfway between yellow and red: red has no green or blue, so half of yellow's share of each is
  // left.
  EXPECT_NEAR(h.textoCalor->color.g, 0.9215686f / 2, 1e-3);
  EXPECT_NEAR(h.textoCalor->color.b, 0.01568628f / 2, 1e-3);

  frames(20, kDt);
  ASSERT_TRUE(h.shoot->isOverheated);
  // 0.1 s of the 0.5 s lock is gone, so 0.4 is shown. The 15 frames below make 19, still locked,
  // and the 20th ends it.
  frames(4, kDt);
  EXPECT_EQ(h.textoCalor->text, "COOLING: 0.4");
  EXPECT_EQ(h.textoCalor->color, (Color{0, 1, 1, 1}));
  EXPECT_TRUE(h.textoCalor->gameObject().activeSelf());
  frames(15, kDt);
  EXPECT_TRUE(h.shoot->isOverheated);
  frames(1, kDt);
  EXPECT_FALSE(h.shoot->isOverheated);
  EXPECT_FALSE(h.textoCalor->gameObject().activeSelf()) << "hidden in the frame the seconds run out";
}

TEST_F(ShootRushbackTest, AZeroOrNegativeHeatLimitCountsAsFullInsteadOfNoNumber) {
  for (float limite : {0.f, -1.f}) {
    SCOPED_TRACE(limite);
    // The hero of the first round stays in the world, so the second is placed 10 units away from
    // it.
    Rushback h = rushback({limite * 10, 0, 0});
    h.shoot->maxHeatTime = limite;
    h.shoot->chargeDurationToShoot = 0.1f;
    frames(2, kDt);
    h.stickDisparo->setValue({1, 0});
    frames(5, kDt);
    // With a limit of 0 the share would be 0 / 0, which is not a number and would spread into the
    // text and the colour. Such a limit counts as full instead, and the heat goes to 0 even when
    // the limit is -1.
    EXPECT_EQ(h.shoot->FraccionCalor(), 1);
    EXPECT_EQ(h.textoCalor->text, "OVERHEAT: 100%");
    EXPECT_FALSE(std::isnan(h.textoCalor->color.g));
    EXPECT_EQ(h.textoCalor->color, Color::red());
    EXPECT_TRUE(h.shoot->isOverheated);
    EXPECT_EQ(h.shoot->currentHeat, 0);
  }
}

TEST_F(ShootRushbackTest, TheLoopSoundFadesOnReleaseAndANewPressBringsItBackAtOnce) {
  Rushback h = listo();
  h.shoot->volumenDisparo = 0.8f;
  EXPECT_TRUE(h.bucle->loop);
  EXPECT_EQ(h.bucle->volume, 0);
  h.stickDisparo->setValue({1, 0});
  frames(1, kDt);
  EXPECT_TRUE(h.bucle->isPlaying()) << "the loop plays from the first held frame, charging too";
  EXPECT_EQ(h.bucle->volume, 0.8f);

  h.stickDisparo->setValue({0, 0});
  frames(11, kDt);
  EXPECT_TRUE(h.shoot->SonidoDisparoApagandose());
  // The first released frame only starts the fade and the ten after it lower the volume: 0.25 s of
  // 0.5 s leaves half of 0.8, which is 0.4.
  EXPECT_NEAR(h.bucle->volume, 0.8f * (1 - 10 * kDt / 0.5f), 1e-4);

  h.stickDisparo->setValue({1, 0});
  frames(1, kDt);
  EXPECT_FALSE(h.shoot->SonidoDisparoApagandose());
  EXPECT_EQ(h.bucle->volume, 0.8f) << "full volume at once";
  // 30 frames are 0.75 s, longer than the whole fade, so one still running from the earlier
  // release would show up here.
  frames(30, kDt);
  EXPECT_EQ(h.bucle->volume, 0.8f) << "no stale fade keeps lowering it";

  h.stickDisparo->setValue({0, 0});
  // One frame to start the fade and 20 to run its 0.5 s.
  frames(1 + 20, kDt);
  EXPECT_FALSE(h.bucle->isPlaying()) << "stopped once the fade is over";
  EXPECT_FALSE(h.shoot->SonidoDisparoSonando());
  EXPECT_EQ(h.bucle->volume, 0);
}

TEST_F(ShootRushbackTest, AHeroHiddenMidFadeStartsTheLoopAfreshWhenShown) {
  Rushback h = listo();
  h.stickDisparo->setValue({1, 0});
  frames(2, kDt);
  h.stickDisparo->setValue({0, 0});
  frames(5, kDt);
  ASSERT_TRUE(h.shoot->SonidoDisparoApagandose());
  h.objeto->setActive(false);
  frames(10, kDt);
  h.objeto->setActive(true);
  // Read right after the hero is shown again, before another frame: the half-finished fade must
  // not have survived the time hidden.
  EXPECT_FALSE(h.shoot->SonidoDisparoApagandose());
  EXPECT_FALSE(h.shoot->SonidoDisparoSonando());
  h.stickDisparo->setValue({1, 0});
  frames(1, kDt);
  EXPECT_TRUE(h.bucle->isPlaying());
  EXPECT_EQ(h.bucle->volume, 1);
}

TEST_F(ShootRushbackTest, GlidingWithTheTriggerHeldNeitherChargesNorStreams) {
  Rushback h = rushback({0, 30, 0});
  frames(1, kDt);
  // The glide is asked for only once the hero is clearly falling.
  ASSERT_TRUE(hasta([&] { return h.gravedad->GetVelocidadY() < -0.5f; }, kDt));
  pulsar("Space");
  frames(1, kDt);
  ASSERT_TRUE(h.shoot->EstaPlaneando());
  EXPECT_TRUE(h.planeo->activeSelf());
  EXPECT_TRUE(h.anim->getBool("isPlaneando"));
  h.stickDisparo->setValue({1, 0});
  // 80 frames are 2 s, more than the 1.5 s charge, so a gun that charged during the glide would
  // have fired.
  EXPECT_TRUE(disparosEn(h, 80).empty());
  EXPECT_FALSE(h.shoot->EstaCargando());
  EXPECT_NEAR(h.gravedad->GetVelocidadY(), -3, 0.3f);

  soltar("Space");
  frames(1, kDt);
  EXPECT_FALSE(h.shoot->EstaPlaneando());
  // One frame ends the glide and the charge is seen after the next. The hero is still in the air,
  // so being airborne alone does not stop a charge.
  frames(1, kDt);
  EXPECT_TRUE(h.shoot->EstaCargando()) << "released from the glide, the held trigger charges";
}

TEST_F(ShootRushbackTest, JumpsOnlyFromTheGroundAndOncePerLanding) {
  Rushback h = listo();
  h.shoot->BotonSaltar();
  EXPECT_NEAR(h.gravedad->GetVelocidadY(), 7, 1e-4);
  EXPECT_TRUE(h.shoot->TiempoAereoForzado());
  EXPECT_TRUE(h.anim->getBool("isSaltando"));
  frames(2, kDt);
  const float antes = h.gravedad->GetVelocidadY();
  h.shoot->BotonSaltar();
  EXPECT_EQ(h.gravedad->GetVelocidadY(), antes) << "no second jump in the air";
  // Touching the ground is not enough: the forced air time after a jump has to be over too before
  // the next jump is tried.
  ASSERT_TRUE(hasta([&] { return h.gravedad->EstaEnSuelo() && !h.shoot->TiempoAereoForzado(); }, kDt, 200));
  frames(2, kDt);
  EXPECT_FALSE(h.anim->getBool("isSaltando"));
  h.shoot->BotonSaltar();
  EXPECT_NEAR(h.gravedad->GetVelocidadY(), 7, 1e-4);
}

TEST_F(ShootRushbackTest, BotControlHidesTheCanvasIgnoresTheStickAndStillCoolsDown) {
  Rushback h = listo();
  EXPECT_TRUE(h.canvas->activeSelf());
  EXPECT_EQ(h.textoMunicion->text, "READY");
  EXPECT_FALSE(h.shoot->ConmutaMovimiento()) << "the switching manager moves this hero's movement";

  h.stickDisparo->setValue({1, 0});
  frames(10, kDt);
  ASSERT_TRUE(h.shoot->EstaCargando());
  h.shoot->SetControlJugador(false);
  EXPECT_FALSE(h.shoot->EsControladoPorJugador());
  EXPECT_FALSE(h.canvas->activeSelf());
  EXPECT_FALSE(h.shoot->EstaCargando()) << "the charge is lost on the switch";
  // The stick is still pushed, and 2 s would be enough for a full charge, so silence means its
  // value is not used.
  EXPECT_TRUE(disparosEn(h, 80).empty()) << "the stick is the player's";
  h.shoot->BotonSaltar();
  EXPECT_FALSE(h.shoot->TiempoAereoForzado());

  // The bot streams through Disparar and overheats the gun by the public fields.
  h.shoot->Disparar({0, 0, 1}, false);
  EXPECT_EQ(proyectiles(), 1);
  // Heat and lock are set by hand, as a bot would do, without the gun reaching its limit itself.
  // One frame then clears both instead of starting a 3 s wait.
  h.shoot->currentHeat = h.shoot->maxHeatTime;
  h.shoot->isOverheated = true;
  frames(1, kDt);
  EXPECT_FALSE(h.shoot->isOverheated) << "the cooldown step runs under bot control";
  EXPECT_EQ(h.shoot->currentHeat, 0);
}

struct Faltante {
  const char* nombre;
  // A plain function pointer is enough because the lambdas below capture nothing.
  void (*quitar)(ShootRushback&);
};

TEST_F(ShootRushbackTest, AMissingReferenceLeavesTheGunInertAndSaysWhichOnce) {
  const Faltante casos[] = {
      {"briselOriginal", [](ShootRushback& s) { s.briselOriginal = {}; }},
      {"puntoDisparo", [](ShootRushback& s) { s.puntoDisparo = {}; }},
      {"cameraLookInput", [](ShootRushback& s) { s.cameraLookInput = {}; }},
  };
  float x = 0;
  for (const Faltante& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    // Each hero stands 5 units from the last, since the earlier ones stay in the world. The
    // reference is removed before the first frame runs.
    Rushback h = rushback({x += 5, 0, 0});
    caso.quitar(*h.shoot);
    h.stickDisparo->setValue({1, 0});
    EXPECT_TRUE(disparosEn(h, 80).empty());
    EXPECT_FALSE(h.shoot->EstaCargando());
    // Counted after 80 frames with the trigger held, so an error repeated per frame or per
    // attempted shot would fail. The case's name is also the text expected in the message.
    EXPECT_EQ(world().log().countCaptured(LogLevel::Error, std::string("falta ") + caso.nombre), 1);
  }
}

TEST_F(ShootRushbackTest, StreamsTowardsWhatTheViewCentreSees) {
  obstaculo("Muro", {0, 1.5f, 40}, {20, 20, 1});  // face at z = 39.5
  Rushback h = listo();
  // No charge time, so the first held frame fires and the projectile can be looked up right after
  // it.
  h.shoot->chargeDurationToShoot = 0;
  h.stickDisparo->setValue({1, 0});
  frames(1, kDt);
  GameObject* brisel = world().find("Brisel(Clone)");
  ASSERT_NE(brisel, nullptr);
  const glm::vec3 boca = h.boca->transform().position();
  // The expected direction runs from the muzzle to the point seen on the wall, so a shot simply
  // sent along the hero's or camera's forward axis would not do if the muzzle is off that line.
  const glm::vec3 esperada = glm::normalize(glm::vec3(0, 1.5f, 39.5f) - boca);
  EXPECT_NEAR(glm::dot(brisel->getComponent<BriselPorCentro>()->direccionMovimiento, esperada), 1, 1e-4);
  // The movement stick was left alone, so the standing pose is the one expected.
  EXPECT_TRUE(h.anim->getBool("isDisparandoQuieto"));
  EXPECT_FALSE(h.anim->getBool("isDisparandoMovimiento"));
}

}  // namespace
}  // namespace savia::test
