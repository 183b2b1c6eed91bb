/*
 * Exercises VornakShoot, the hero that either the player or a bot drives, with input fed through
 * keys, sticks and named messages and time stepped in 1/32 s frames. The fixture's heroe call
 * builds the complete hero, and its second argument picks the mode that the first frame applies.
 * That frame also fills the magazine, so tests set municionActual after it. Most cases put one
 * rule in isolation by switching off what else could decide the result, such as the cadence or the
 * random jump. A last test loads an equivalent hero from JSON and checks that the file's fields
 * reach the components.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "heroes/hero_fixture.h"

namespace savia::test {
namespace {

// Exact in binary, so timers fall on known frames (1.5 s is frame 48).
constexpr float kDt = 1.f / 32.f;

class VornakShootTest : public HeroTest {
 public:
  // Runs frames until `pred` holds (at most `max`); false when it never did.
  template <class P>
  bool hasta(P pred, int max = 500) {
    // pred is tested before each frame, so a condition that is already true returns at once
    // without advancing time.
    for (int i = 0; i < max; ++i) {
      if (pred()) return true;
      frames(1, kDt);
    }
    return pred();
  }
  // Uses the key because it reloads a full magazine too, so callers need not spend shots first. A
  // failed ASSERT here leaves only this helper; the calling test goes on.
  void recargarConTecla(Heroe& h) {
    pulsar("R");
    frames(1, kDt);
    soltar("R");
    ASSERT_TRUE(h.shoot->EstaRecargando());
    ASSERT_TRUE(hasta([&] { return !h.shoot->EstaRecargando(); }, 100));
  }
  void textoDeSalud(Heroe& h) {
    h.salud->textoSalud = handleOf(&world().createObject("TextoSalud").addComponent<UiText>());
  }
};

TEST_F(VornakShootTest, FirstFrameFillsTheMagazineAndAppliesTheLevelsMode) {
  Heroe jugador = heroe({0, 0, 0}, true);
  auto& texto = world().createObject("Municion").addComponent<UiText>();
  jugador.shoot->textoMunicion = handleOf(&texto);
  GameObject& icono = world().createObject("Icono");
  // Hidden beforehand, so finding it active later shows that the first frame turned it on.
  icono.setActive(false);
  jugador.shoot->imagenMunicion = icono.handle();
  Heroe bot = heroe({5, 0, 0}, false);
  frames(1, kDt);

  EXPECT_EQ(jugador.shoot->municionActual, 5);
  EXPECT_EQ(texto.text, "5");
  EXPECT_TRUE(icono.activeSelf());
  EXPECT_FALSE(jugador.planeo->activeSelf()) << "the glide visual starts hidden";
  EXPECT_TRUE(jugador.movimiento->enabled());
  EXPECT_TRUE(jugador.canvas->activeSelf());
  EXPECT_TRUE(jugador.shoot->EsControladoPorJugador());
  EXPECT_FALSE(bot.movimiento->enabled()) << "only the player's hero answers the stick";
  EXPECT_FALSE(bot.canvas->activeSelf());
  EXPECT_FALSE(bot.shoot->EsControladoPorJugador());
}

TEST_F(VornakShootTest, FiresFromTheMuzzleTowardsWhatTheViewCentreSeesAtItsCadence) {
  obstaculo("Muro", {0, 1.5f, 40}, {20, 20, 1});  // face at z = 39.5
  Heroe h = heroe();
  // Moved 0.5 sideways from the view's centre line, so firing parallel to the camera would miss
  // the expected direction.
  h.boca->transform().setLocalPosition({0.5f, 1.5f, 0.8f});
  h.stickDisparo->setValue({0.5f, 0.5f});
  // The stick is held from the start, yet 47 frames are only 1.46875 s and the wait is 1.5 s.
  frames(47, kDt);
  EXPECT_EQ(proyectiles(), 0) << "the first shot waits tiempoEntreDisparos from time 0";

  frames(1, kDt);
  ASSERT_EQ(proyectiles(), 1);
  GameObject* brisel = world().find("Brisel(Clone)");
  auto* b = brisel->getComponent<BriselPorCentro>();
  // From the muzzle to the point at the view centre: (-0.5, 0, 38.7) before normalizing, a slight
  // turn back towards the centre.
  const glm::vec3 esperada = glm::normalize(glm::vec3(0, 1.5f, 39.5f) - glm::vec3(0.5f, 1.5f, 0.8f));
  EXPECT_NEAR(glm::dot(b->direccionMovimiento, esperada), 1, 1e-5);
  EXPECT_NEAR(glm::dot(brisel->transform().forward(), esperada), 1, 1e-5) << "turned to look along the shot";
  EXPECT_EQ(h.shoot->municionActual, 4);
  // Exact comparison is fine here: 48 frames of 1/32 s add up to 1.5 with no rounding.
  EXPECT_EQ(h.shoot->tiempoUltimoDisparo, 1.5f);
  EXPECT_TRUE(h.anim->getTrigger("DispararQuieto"));

  frames(47, kDt);
  EXPECT_EQ(h.shoot->municionActual, 4);
  frames(1, kDt);
  EXPECT_EQ(h.shoot->municionActual, 3);
}

TEST_F(VornakShootTest, AShotAtTheSkyFliesAlongTheCameraCentreLine) {
  // Tilted up and turned aside, so the centre ray meets nothing and the camera's own forward is
  // the expected direction.
  camara().transform().setEulerAngles({-20, 10, 0});
  Heroe h = heroe();
  h.shoot->tiempoEntreDisparos = 0;
  h.stickDisparo->setValue({0, 1});
  frames(1, kDt);
  GameObject* brisel = world().find("Brisel(Clone)");
  ASSERT_NE(brisel, nullptr);
  EXPECT_NEAR(glm::dot(brisel->getComponent<BriselPorCentro>()->direccionMovimiento, camara().transform().forward()), 1,
              1e-5);
  // Exact equality: the projectile appears at the muzzle and has not moved by the end of the frame
  // that fired it.
  EXPECT_EQ(brisel->transform().position(), h.boca->transform().position());
}

TEST_F(VornakShootTest, WithoutCameraItAimsAlongTheHerosFacing) {
  world().destroy(camara().gameObject());
  Heroe h = heroe();
  // A yaw of 90 degrees turns the facing from +z to +x, so a shot along the default axis would
  // fail the check on x.
  h.objeto->transform().setEulerAngles({0, 90, 0});
  h.shoot->tiempoEntreDisparos = 0;
  frames(1, kDt);  // the camera is gone at the end of this frame
  h.stickDisparo->setValue({1, 0});
  frames(1, kDt);
  GameObject* brisel = world().find("Brisel(Clone)");
  ASSERT_NE(brisel, nullptr);
  EXPECT_NEAR(brisel->getComponent<BriselPorCentro>()->direccionMovimiento.x, 1, 1e-5);
}

TEST_F(VornakShootTest, AnEmptyMagazineReloadsAtOnceAndTheStickCannotFireMeanwhile) {
  Heroe h = heroe();
  h.shoot->tiempoEntreDisparos = 0;
  frames(1, kDt);
  // Emptied after the first frame, which would otherwise fill it again.
  h.shoot->municionActual = 0;
  h.stickDisparo->setValue({1, 0});
  frames(1, kDt);
  EXPECT_TRUE(h.shoot->EstaRecargando());
  EXPECT_TRUE(h.anim->getTrigger("Recargar"));
  frames(47, kDt);  // a frame short of 1.5 s into the reload
  EXPECT_EQ(proyectiles(), 0);
  EXPECT_TRUE(h.shoot->EstaRecargando());
  frames(1, kDt);
  EXPECT_FALSE(h.shoot->EstaRecargando());
  EXPECT_EQ(h.shoot->municionActual, 5);
  // The held stick gets its shot in the frame after the reload ends, taking the count from 5 to 4.
  frames(1, kDt);
  EXPECT_EQ(proyectiles(), 1);
  EXPECT_EQ(h.shoot->municionActual, 4);
}

TEST_F(VornakShootTest, TheReloadKeyWorksOnAFullMagazineButTheButtonDoesNot) {
  Heroe h = heroe();
  frames(1, kDt);
  // Sent by name, the way a UI button reaches the hero; the magazine is full, so nothing starts.
  h.objeto->sendMessage("BotonRecargar");
  EXPECT_FALSE(h.shoot->EstaRecargando());
  pulsar("R");
  frames(1, kDt);
  EXPECT_TRUE(h.shoot->EstaRecargando());
  soltar("R");
  ASSERT_TRUE(hasta([&] { return !h.shoot->EstaRecargando(); }));

  h.shoot->municionActual = 3;
  h.shoot->BotonRecargar();
  EXPECT_TRUE(h.shoot->EstaRecargando()) << "the button reloads a magazine that is not full";
}

TEST_F(VornakShootTest, ReloadHealsAreLimitedByAttemptsAndTheDaytimeObject) {
  Heroe h = heroe();
  textoDeSalud(h);
  frames(1, kDt);

  recargarConTecla(h);
  EXPECT_EQ(h.salud->saludActual, 100) << "never hit: no attempts";

  // A hit by day sets the attempts to 3 and leaves the health at 100 - 50 = 50.
  h.salud->RecibirDaño(50);
  EXPECT_EQ(h.shoot->IntentosCuracionRestantes(), 3);
  // Three reloads heal 5 each, 50 to 55, 60 and 65; the fourth finds no attempts left and stays at
  // 65.
  for (float esperada : {55.f, 60.f, 65.f, 65.f}) {
    recargarConTecla(h);
    EXPECT_EQ(h.salud->saludActual, esperada);
  }
  EXPECT_EQ(h.salud->textoSalud->text, "65") << "redrawn by the named message";

  // Brings the health from 65 to 60, the value that the reload at night must leave unchanged.
  h.salud->RecibirDaño(5);  // attempts back to 3, daytime still on
  h.dia->setActive(false);
  recargarConTecla(h);
  EXPECT_EQ(h.salud->saludActual, 60) << "no heal at night";
  EXPECT_EQ(h.shoot->IntentosCuracionRestantes(), 3) << "the attempt is not spent";

  h.salud->RecibirDaño(5);
  EXPECT_EQ(h.shoot->IntentosCuracionRestantes(), 0) << "a hit at night leaves no attempts";
  // Daylight alone gives no attempts back: after the hit at night the health stays at 60 - 5 = 55.
  h.dia->setActive(true);
  recargarConTecla(h);
  EXPECT_EQ(h.salud->saludActual, 55);
}

TEST_F(VornakShootTest, AHeroHiddenMidReloadCanReloadAgainWhenShown) {
  Heroe h = heroe();
  frames(1, kDt);
  h.shoot->municionActual = 0;
  // The first of these frames sees the empty magazine and begins the reload; the others take it
  // partway, well short of 1.5 s.
  frames(10, kDt);
  ASSERT_TRUE(h.shoot->EstaRecargando());
  h.objeto->setActive(false);
  // 100 frames are 3.125 s, more than twice the reload, so one still running while hidden would
  // have finished.
  frames(100, kDt);
  h.objeto->setActive(true);
  frames(1, kDt);
  EXPECT_TRUE(h.shoot->EstaRecargando()) << "the empty magazine starts a fresh reload";
  ASSERT_TRUE(hasta([&] { return !h.shoot->EstaRecargando(); }, 100));
  EXPECT_EQ(h.shoot->municionActual, 5);
}

TEST_F(VornakShootTest, AReloadCutShortByHidingLeavesNoFlagAndRefillsNothing) {
  Heroe h = heroe();
  frames(1, kDt);
  // Shots are left on purpose: an empty magazine would start a new reload by itself and hide
  // whether the old flag was cleared.
  h.shoot->municionActual = 3;
  h.shoot->IniciarRecarga();  // as a bot does, with shots left
  frames(5, kDt);
  ASSERT_TRUE(h.shoot->EstaRecargando());
  h.objeto->setActive(false);
  frames(100, kDt);
  h.objeto->setActive(true);
  // Asked before any frame runs, so the flag must have been cleared by the hiding or the showing
  // itself.
  EXPECT_FALSE(h.shoot->EstaRecargando()) << "the cut reload is over, not stuck";
  frames(1, kDt);
  EXPECT_FALSE(h.shoot->EstaRecargando()) << "shots left: nothing restarts it";
  EXPECT_EQ(h.shoot->municionActual, 3) << "a cut reload refills nothing";
  recargarConTecla(h);
  EXPECT_EQ(h.shoot->municionActual, 5);
}

TEST_F(VornakShootTest, AHeroHiddenMidForcedAirTimeCanJumpAgainWhenShown) {
  Heroe h = heroe();
  h.gravedad->feetRadius = 3;  // the ground check keeps finding the ground
  frames(5, kDt);
  pulsar("Space");
  frames(1, kDt);
  soltar("Space");
  ASSERT_TRUE(h.shoot->TiempoAereoForzado());
  h.objeto->setActive(false);
  // 1.875 s hidden, during which the air time's timer gets no chance to end it in the usual way.
  frames(60, kDt);
  h.objeto->setActive(true);
  EXPECT_FALSE(h.shoot->TiempoAereoForzado()) << "the cut air time is over, not stuck";
  frames(1, kDt);  // on the ground: the jump is allowed back
  h.shoot->BotonSaltar();
  // Exactly 7, since no frame has run after the call for gravity to act on the speed.
  EXPECT_FLOAT_EQ(h.gravedad->GetVelocidadY(), 7);
  EXPECT_TRUE(h.shoot->TiempoAereoForzado()) << "a fresh forced air time";
}

TEST_F(VornakShootTest, ForcedAirTimeRefusesASecondJumpEvenWithTheFeetInTheCheck) {
  Heroe h = heroe();
  h.gravedad->feetRadius = 3;  // the ground check keeps finding the ground while rising
  h.shoot->audioClipsSaltoExtra = {clipDePrueba("uf", 0.5f)};
  frames(5, kDt);

  pulsar("Space");
  frames(1, kDt);
  soltar("Space");
  EXPECT_NEAR(h.gravedad->GetVelocidadY(), 7, 0.3f);
  EXPECT_TRUE(h.shoot->TiempoAereoForzado());
  EXPECT_EQ(vivos("AudioTemp"), 1) << "the jump voice";

  frames(4, kDt);
  // Confirms that the ground check reports ground while the hero rises, so only the forced air
  // time can refuse the next jump.
  ASSERT_TRUE(h.gravedad->EstaEnSuelo());
  EXPECT_TRUE(h.anim->getBool("isSaltando")) << "not on the ground while the forced air time runs";
  const float subiendo = h.gravedad->GetVelocidadY();
  pulsar("Space");
  frames(1, kDt);
  soltar("Space");
  // The key and the button are both tried; either one getting through would put the speed back to
  // 7, above subiendo.
  h.shoot->BotonSaltar();
  EXPECT_LT(h.gravedad->GetVelocidadY(), subiendo) << "no second jump";

  ASSERT_TRUE(hasta([&] { return !h.shoot->TiempoAereoForzado(); }, 20));
  frames(1, kDt);  // grounded again: the jump is allowed back
  h.shoot->BotonSaltar();
  EXPECT_FLOAT_EQ(h.gravedad->GetVelocidadY(), 7);

  // 35 frames are 1.09 s; the 0.5 s clip plus 0.1 s is over by then, even for the jump just made.
  frames(35, kDt);
  EXPECT_EQ(vivos("AudioTemp"), 0) << "voices go 0.1 s after their clip";
}

TEST_F(VornakShootTest, LandingFromAGlideClearsTheToggle) {
  Heroe h = heroe({0, 8, 0});
  frames(1, kDt);
  // The message sets only the wish to glide; EstaPlaneando follows once frames have run.
  h.objeto->sendMessage("BotonAlternarPlaneo");
  EXPECT_TRUE(h.shoot->DeseaPlanear());
  frames(2, kDt);
  ASSERT_TRUE(h.shoot->EstaPlaneando());
  EXPECT_FALSE(h.rb->useGravity);
  EXPECT_TRUE(h.planeo->activeSelf());
  EXPECT_TRUE(h.anim->getBool("isPlaneando"));
  frames(10, kDt);
  EXPECT_NEAR(h.gravedad->GetVelocidadY(), -3, 1e-4) << "the glide's fall speed";

  ASSERT_TRUE(hasta([&] { return h.gravedad->EstaEnSuelo(); }, 300));
  frames(1, kDt);
  EXPECT_FALSE(h.shoot->EstaPlaneando());
  EXPECT_FALSE(h.shoot->DeseaPlanear()) << "the next glide needs the button again";
  EXPECT_TRUE(h.rb->useGravity);
  EXPECT_FALSE(h.planeo->activeSelf());
  EXPECT_FALSE(h.anim->getBool("isPlaneando"));

  // Back in the air without pressing the button. Were the toggle still set, the fall would settle
  // at the glide's -3 instead of passing -4.
  h.rb->movePosition({0, 8, 0});
  frames(30, kDt);
  EXPECT_FALSE(h.shoot->EstaPlaneando());
  EXPECT_LT(h.gravedad->GetVelocidadY(), -4) << "a plain fall";
}

TEST_F(VornakShootTest, HoldingSpaceGlidesAndLettingGoInTheAirEndsIt) {
  Heroe h = heroe({0, 20, 0});
  frames(1, kDt);
  pulsar("Space");
  frames(3, kDt);
  ASSERT_TRUE(h.shoot->EstaPlaneando());
  soltar("Space");
  frames(2, kDt);
  EXPECT_FALSE(h.shoot->EstaPlaneando());
  EXPECT_TRUE(h.rb->useGravity);
}

TEST_F(VornakShootTest, AHitWhileGlidingPlaysNoHitAnimationButStillCounts) {
  Heroe h = heroe({0, 20, 0});
  frames(1, kDt);
  h.salud->RecibirDaño(1);
  EXPECT_TRUE(h.anim->getTrigger("RecibirDaño"));
  // A trigger stays set until it is cleared, so without this the check after the second hit would
  // see the first one.
  h.anim->resetTrigger("RecibirDaño");

  h.shoot->BotonAlternarPlaneo();
  frames(2, kDt);
  ASSERT_TRUE(h.shoot->EstaPlaneando());
  h.salud->RecibirDaño(40);
  EXPECT_FALSE(h.anim->getTrigger("RecibirDaño"));
  EXPECT_EQ(h.shoot->IntentosCuracionRestantes(), 3);
}

TEST_F(VornakShootTest, HitVoiceFollowsItsChance) {
  Heroe h = heroe();
  h.shoot->audioClipsDañoExtra = {clipDePrueba("ay", 0.2f)};
  frames(1, kDt);
  // Chances of 0 and 1 take the luck out: five hits give no voice, then a single hit gives one.
  h.shoot->probabilidadSonidoDano = 0;
  for (int i = 0; i < 5; ++i) h.salud->RecibirDaño(1);
  EXPECT_EQ(vivos("AudioTemp"), 0);
  h.shoot->probabilidadSonidoDano = 1;
  h.salud->RecibirDaño(1);
  EXPECT_EQ(vivos("AudioTemp"), 1);
}

TEST_F(VornakShootTest, SwitchingToBotControlWhileGlidingRestoresGravityAndHidesTheGlide) {
  Heroe h = heroe({0, 20, 0});
  frames(1, kDt);
  h.shoot->BotonAlternarPlaneo();
  frames(2, kDt);
  ASSERT_TRUE(h.shoot->EstaPlaneando());

  h.shoot->SetControlJugador(false);
  EXPECT_FALSE(h.shoot->EstaPlaneando());
  EXPECT_TRUE(h.rb->useGravity);
  EXPECT_FALSE(h.planeo->activeSelf());
  EXPECT_FALSE(h.anim->getBool("isPlaneando"));
  EXPECT_FALSE(h.movimiento->enabled());
  EXPECT_FALSE(h.canvas->activeSelf());
  // Further frames show that the earlier wish to glide does not bring the glide back under the
  // bot.
  frames(5, kDt);
  EXPECT_FALSE(h.shoot->EstaPlaneando()) << "bots never glide";

  h.shoot->SetControlJugador(true);
  EXPECT_TRUE(h.movimiento->enabled());
  EXPECT_TRUE(h.canvas->activeSelf());
}

TEST_F(VornakShootTest, UnderBotControlTheKeysAndSticksDoNothing) {
  Heroe h = heroe({0, 0, 0}, false);
  h.shoot->tiempoEntreDisparos = 0;
  // Without this a random bot jump could lift the hero and spoil the vertical speed check below.
  h.shoot->probabilidadSaltoIA = 0;
  frames(5, kDt);
  h.shoot->municionActual = 0;
  h.stickDisparo->setValue({1, 0});
  pulsar("Space");
  frames(3, kDt);
  EXPECT_FALSE(h.shoot->EstaRecargando()) << "the bot reloads through IniciarRecarga";
  EXPECT_EQ(proyectiles(), 0);
  // A jump sets the speed to 7, so a value under 1 shows that the held Space did nothing.
  EXPECT_LT(h.gravedad->GetVelocidadY(), 1);

  h.shoot->IniciarRecarga();
  EXPECT_TRUE(h.shoot->EstaRecargando());
  // The second argument picks the moving shot's trigger over the standing one when the hero is not
  // gliding.
  h.shoot->Disparar({0, 0, 1}, true);
  EXPECT_EQ(proyectiles(), 1);
  EXPECT_EQ(h.shoot->municionActual, 0) << "Disparar spends no ammunition";
  EXPECT_TRUE(h.anim->getTrigger("DispararMovimiento"));
}

TEST_F(VornakShootTest, TheBotDrawsItsRandomJumpOncePerCooldown) {
  Heroe h = heroe({0, 0, 0}, false);
  // Certainty instead of chance: a draw made on the ground now always ends in a jump, so the jumps
  // mark when draws happen.
  h.shoot->probabilidadSaltoIA = 1;
  auto salta = [&] { return h.gravedad->GetVelocidadY() > 5; };

  // Waiting for the fall matters between jumps: while the hero still rises, salta holds and the
  // next wait would return at once.
  auto cae = [&] { return h.gravedad->GetVelocidadY() < 0; };

  ASSERT_TRUE(hasta(salta, 300));
  // Frame 129, the first whose time is past 4 s; at frame 128 the time is exactly 4 and no draw is
  // made yet.
  EXPECT_DOUBLE_EQ(world().time().time, 4.03125) << "first draw once the cooldown after time 0 has passed";
  ASSERT_TRUE(hasta(cae, 100));
  ASSERT_TRUE(hasta(salta, 300));
  // Frame 258. Counting starts from the last draw at 4.03125, so 8.03125 is exactly 4 s later and
  // the draw falls one frame after it.
  EXPECT_DOUBLE_EQ(world().time().time, 8.0625) << "the next draw a full cooldown after the last";

  // A draw made in the air is spent all the same: the next try is a full
  // cooldown later, even though the hero lands long before it.
  ASSERT_TRUE(hasta([&] { return world().time().time > 11.5; }, 200));
  // Lifted shortly before the third draw, due at 12.09375, so that the draw happens in the air.
  h.rb->movePosition({0, 30, 0});
  h.rb->setVelocity({0, 0, 0});
  ASSERT_TRUE(hasta([&] { return world().time().time > 12.1; }, 100));
  EXPECT_FALSE(h.gravedad->EstaEnSuelo());
  ASSERT_TRUE(hasta([&] { return h.gravedad->EstaEnSuelo(); }, 300));
  EXPECT_LT(world().time().time, 16);
  ASSERT_TRUE(hasta(salta, 300));
  // 12.09375 plus 4.03125: the draw wasted in the air still started a full cooldown. The landing
  // before 16 s shows that the ground was not what delayed the jump.
  EXPECT_DOUBLE_EQ(world().time().time, 16.125);
}

TEST_F(VornakShootTest, TheWalkingFlagFollowsStickAndKeysOnTheGroundOnly) {
  Heroe h = heroe();
  frames(1, kDt);
  // The stick's threshold lies between 0.04 and 0.06, tried on both axes.
  h.stickMovimiento->setValue({0.04f, 0});
  frames(1, kDt);
  EXPECT_FALSE(h.anim->getBool("isWalking"));
  h.stickMovimiento->setValue({0, 0.06f});
  frames(1, kDt);
  EXPECT_TRUE(h.anim->getBool("isWalking"));

  // Centred again, so that the walking flag below can come from the keyboard alone.
  h.stickMovimiento->setValue({0, 0});
  pulsar("D");
  frames(2, kDt);
  EXPECT_TRUE(h.anim->getBool("isWalking")) << "the keyboard axes count too";
  pulsar("R");
  frames(2, kDt);  // the reload starts after the flag is set in the frame of the key
  EXPECT_TRUE(h.shoot->EstaRecargando());
  EXPECT_FALSE(h.anim->getBool("isWalking")) << "not while reloading";
}

TEST_F(VornakShootTest, WithoutItsMovementComponentTheHeroIsInert) {
  Heroe h = heroe();
  world().destroy(*h.movimiento);
  frames(1, kDt);
  // An empty magazine normally reloads at once, which makes it a handy probe: no reload means the
  // component has stopped acting.
  h.shoot->municionActual = 0;
  frames(3, kDt);
  EXPECT_FALSE(h.shoot->EstaRecargando());
}

TEST_F(VornakShootTest, ShotSoundAndGlideShotTrigger) {
  Heroe h = heroe({0, 20, 0});
  auto& disparo = h.objeto->addComponent<AudioSource>();
  // Kept silent at start, so isPlaying can only turn true because of the shot.
  disparo.playOnAwake = false;
  disparo.clip = clipDePrueba("pum", 0.3f);
  h.shoot->audiosDisparo = {handleOf(&disparo)};
  h.shoot->volumenDisparo = 0.4f;
  frames(1, kDt);
  h.shoot->BotonAlternarPlaneo();
  frames(2, kDt);
  ASSERT_TRUE(h.shoot->EstaPlaneando());
  h.shoot->Disparar({0, 0, 1}, false);
  EXPECT_TRUE(h.anim->getTrigger("DispararPlaneo"));
  EXPECT_FALSE(h.anim->getTrigger("DispararQuieto"));
  EXPECT_TRUE(disparo.isPlaying());
  EXPECT_FLOAT_EQ(disparo.volume, 0.4f);
}

}  // namespace
}  // namespace savia::test

namespace savia::test {
namespace {

// The same hero laid out in a scene file, as the battle scenes will hold it.
constexpr const char* kEscenaHeroe = R"({
  "objects": [
    {"name": "Suelo", "layer": "Suelo", "position": [0, -0.5, 0],
     "components": [{"type": "BoxCollider", "fields": {"size": [100, 1, 100]}}]},
    {"id": "brisel", "name": "Brisel", "active": false, "components": [
      {"type": "BriselPorCentro", "fields": {"velocidad": 30, "danioDirecto": 25,
        "layerZombies": "Zombies", "layerObstaculos": ["Obstaculo"], "layerCurables": ["Aliados", "Jugador"]}}]},
    {"id": "dia", "name": "Dia"},
    {"id": "stick", "name": "StickDisparo", "components": [{"type": "UiJoystick"}]},
    {"id": "heroe", "name": "Vornak", "layer": "Jugador", "components": [
      {"type": "RigidBody"},
      {"type": "CapsuleCollider", "fields": {"center": [0, 1, 0]}},
      {"type": "SimpleGravity", "fields": {"layerSuelo": "Suelo", "feetPosition": {"ref": "pies"}}},
      {"type": "SaludEntidad", "fields": {"saludMaxima": 150, "destruirAlMorir": false}},
      {"type": "PlayerMovement", "fields": {"walkSpeed": 4}},
      {"type": "VornakShoot", "fields": {"joystickDisparo": {"ref": "stick"}, "puntoDisparo": {"ref": "boca"},
        "briselOriginal": {"ref": "brisel"}, "layerObstaculo": "Jugador", "tiempoEntreDisparos": 0,
        "municionMaxima": 3, "teclaRecargar": "E", "objetoDia": {"ref": "dia"}, "controlPorJugador": true,
        "audioClipsDañoExtra": [], "cantidadCuracionPorRecarga": 7}}],
     "children": [
       {"id": "pies", "name": "Pies"},
       {"id": "boca", "name": "Boca", "position": [0, 1.5, 0.8]}]}
  ]
})";

// Derives from WorldTest, not HeroTest, so the ground, hero and projectile template come from the
// scene text and not from fixture helpers.
class HeroSceneTest : public WorldTest {};

TEST_F(HeroSceneTest, AHeroFromASceneFileLoadsItsFieldsAndFights) {
  const auto archivo = tempDir() / "heroe.json";
  {
    // The inner block closes the stream, which writes the text out before the loader opens the
    // file.
    std::ofstream out(archivo);
    out << kEscenaHeroe;
  }
  ASSERT_TRUE(world().service<SceneService>().loadSceneNow(archivo.string())) << (world().log().captured().empty() ? "" : world().log().captured().back().text);
  GameObject* heroe = world().find("Vornak");
  ASSERT_NE(heroe, nullptr);
  auto* shoot = heroe->getComponent<VornakShoot>();
  ASSERT_NE(shoot, nullptr);
  EXPECT_EQ(shoot->teclaRecargar.name, "E");
  EXPECT_EQ(shoot->cantidadCuracionPorRecarga, 7);
  frames(1, kDt);
  // The file's municionMaxima of 3 is in force when the first frame fills the magazine.
  EXPECT_EQ(shoot->municionActual, 3);
  EXPECT_EQ(heroe->getComponent<SaludEntidad>()->saludActual, 150);

  // The scene sets tiempoEntreDisparos to 0, so a single frame with the stick pushed is enough for
  // a shot.
  world().find("StickDisparo")->getComponent<UiJoystick>()->setValue({0, 1});
  frames(1, kDt);
  GameObject* brisel = world().find("Brisel(Clone)");
  ASSERT_NE(brisel, nullptr);
  auto* b = brisel->getComponent<BriselPorCentro>();
  EXPECT_EQ(b->danioDirecto, 25) << "tuning comes from the template";
  // The list of two layer names in the file becomes one mask with both bits set.
  EXPECT_EQ(b->layerCurables, LayerMask{LayerMask::of(kCapaAliados).bits | LayerMask::of(kCapaJugador).bits});
  EXPECT_EQ(shoot->municionActual, 2);
}

}  // namespace
}  // namespace savia::test
