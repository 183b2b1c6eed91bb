/*
 * Exercises VornakInputController, the touch-driven hero, by setting stick values and keys,
 * stepping frames of 1/32 s and reading the state that results. The fixture assembles a body,
 * wires the controller to it and returns pointers to the parts in a Tactil. Tests run one frame
 * before changing ammunition, because that first frame fills the magazine and would overwrite an
 * earlier value. Firing, reloading, jumping, gliding and poses are covered under player control,
 * then the switch to the bot, where input is ignored and calls such as Disparar and IniciarRecarga
 * do the work.
 */
#include "heroes/vornak_input_controller.h"

#include <gtest/gtest.h>

#include <string>

#include "heroes/hero_fixture.h"

namespace savia::test {
namespace {

// Exact in binary, so timers fall on known frames.
constexpr float kDt = 1.f / 32.f;

// Plain pointers into objects that the world holds; they serve for checks within one test and own
// nothing.
struct Tactil {
  GameObject* objeto = nullptr;
  VornakInputController* control = nullptr;
  SaludEntidad* salud = nullptr;
  SimpleGravity* gravedad = nullptr;
  Animator* anim = nullptr;
  RigidBody* rb = nullptr;
  GameObject* boca = nullptr;
  UiJoystick* stickDisparo = nullptr;
  UiJoystick* stickMovimiento = nullptr;
  GameObject* dia = nullptr;
  GameObject* planeo = nullptr;
  GameObject* canvas = nullptr;
};

class VornakInputControllerTest : public HeroTest {
 public:
  // The touch hero standing with its feet at `posicion` (capsule 2 high, so
  // its ground ray is 1.2 long from 0.1 above the feet).
  Tactil tactil(const glm::vec3& posicion = {0, 0, 0}) {
    Tactil h;
    // Must come first: it fills in objeto, the sticks and the canvas, which the lines below
    // dereference.
    montarCuerpo(h, "Lumelle", posicion, controladorHeroe());
    GameObject& o = *h.objeto;
    h.dia = &world().createObject("Dia");
    h.planeo = &world().createObject("Alas", &o.transform());
    h.boca = &world().createObject("Boca", &o.transform());
    // Height 1.5 matches the centre of the wall used in the firing test, so a shot at it flies
    // level.
    h.boca->transform().setLocalPosition({0, 1.5f, 0.8f});

    h.control = &o.addComponent<VornakInputController>();
    VornakInputController& c = *h.control;
    c.joystickDisparo = handleOf(h.stickDisparo);
    c.joystickSecundario = handleOf(h.stickMovimiento);
    c.layerSuelo = LayerMask::of(kCapaSuelo);
    c.puntoDisparo = Handle<Transform>(&h.boca->transform(), h.boca->lifeToken());
    c.briselOriginal.object = plantilla->handle();
    c.layerObstaculo = LayerMask::of(kCapaJugador);
    c.canvasJugador = h.canvas->handle();
    c.objetoPlaneo = h.planeo->handle();
    c.objetoDia = h.dia->handle();
    return h;
  }
  // Checks pred before each frame and once more after the last, so a condition that already holds
  // costs no frame, and one that never holds returns false after max frames instead of hanging.
  template <class P>
  bool hasta(P pred, int max = 500) {
    for (int i = 0; i < max; ++i) {
      if (pred()) return true;
      frames(1, kDt);
    }
    return pred();
  }
  // The key is down for exactly one frame; the release is left for the next frame that the test
  // runs.
  void tecla(const char* nombre) {
    pulsar(nombre);
    frames(1, kDt);
    soltar(nombre);
  }

 private:
};

TEST_F(VornakInputControllerTest, FirstFrameFillsTheMagazineButLeavesTheModeAndMovementAlone) {
  Tactil h = tactil();
  auto& texto = world().createObject("Municion").addComponent<UiText>();
  h.control->textoMunicion = handleOf(&texto);
  // Canvas and movement are both switched off beforehand, so that a controller applying its mode
  // at start would show up by turning them on.
  h.canvas->setActive(false);
  auto& movimiento = h.objeto->addComponent<PlayerMovement>();
  movimiento.setEnabled(false);
  frames(1, kDt);

  EXPECT_EQ(h.control->municionActual, 5);
  EXPECT_EQ(texto.text, "5");
  EXPECT_FALSE(h.planeo->activeSelf()) << "the glide visual starts hidden";
  EXPECT_FALSE(h.canvas->activeSelf()) << "the mode is not applied at start";
  EXPECT_TRUE(h.control->EsControladoPorJugador());
  EXPECT_FALSE(h.control->ConmutaMovimiento());

  h.control->SetControlJugador(true);
  EXPECT_TRUE(h.canvas->activeSelf());
  EXPECT_FALSE(movimiento.enabled()) << "the touch controller never switches the movement";
  movimiento.setEnabled(true);
  // Movement was just enabled by hand, so it staying on proves that this direction leaves it alone
  // as well.
  h.control->SetControlJugador(false);
  EXPECT_FALSE(h.canvas->activeSelf());
  EXPECT_TRUE(movimiento.enabled());
}

TEST_F(VornakInputControllerTest, TheFireStickFiresBeyondItsTinyDeadZoneAtItsCadence) {
  obstaculo("Muro", {0, 1.5f, 40}, {20, 20, 1});  // face at z = 39.5
  Tactil h = tactil();
  frames(1, kDt);
  // Puts the last shot far in the past, so the cadence cannot be what holds fire and the dead zone
  // is tested alone.
  h.control->tiempoUltimoDisparo = -10;
  h.stickDisparo->setValue({0.00005f, 0});
  frames(2, kDt);
  EXPECT_EQ(proyectiles(), 0) << "inside the dead zone";

  h.stickDisparo->setValue({0, 0.0002f});
  frames(1, kDt);
  ASSERT_EQ(proyectiles(), 1);
  auto* b = world().find("Brisel(Clone)")->getComponent<BriselPorCentro>();
  // Muzzle and wall centre share x and y, so the expected direction is straight along +z, over
  // 38.7 units.
  const glm::vec3 esperada = glm::normalize(glm::vec3(0, 1.5f, 39.5f) - glm::vec3(0, 1.5f, 0.8f));
  EXPECT_NEAR(glm::dot(b->direccionMovimiento, esperada), 1, 1e-5) << "towards what the view centre sees";
  EXPECT_EQ(h.control->municionActual, 4);
  // The shot fell in the fourth frame since the start: 1 + 2 + 1 frames, which is 0.125 s.
  EXPECT_FLOAT_EQ(h.control->tiempoUltimoDisparo, 4 * kDt);
  EXPECT_FALSE(h.anim->getTrigger("DispararPlaneo")) << "only a glide shot fires a trigger";

  // 47 frames are 1.46875 s, just short of the cadence; the 48th reaches exactly 1.5 s.
  frames(47, kDt);
  EXPECT_EQ(h.control->municionActual, 4) << "1.5 s between shots";
  frames(1, kDt);
  EXPECT_EQ(h.control->municionActual, 3);
}

TEST_F(VornakInputControllerTest, WithoutACameraNothingIsFiredOrSpentUntilOneAppears) {
  world().destroy(camara().gameObject());
  Tactil h = tactil();
  // With no wait between shots, the absent camera is the one thing left to hold fire.
  h.control->tiempoEntreDisparos = 0;
  frames(1, kDt);
  h.stickDisparo->setValue({1, 0});
  frames(3, kDt);
  EXPECT_EQ(proyectiles(), 0);
  EXPECT_EQ(h.control->municionActual, 5);

  GameObject& cam = world().createObject("Camara2");
  cam.setTag("MainCamera");
  cam.addComponent<Camera>();
  frames(1, kDt);
  EXPECT_EQ(proyectiles(), 1) << "the main camera is taken again while missing";
  EXPECT_EQ(h.control->municionActual, 4);
}

TEST_F(VornakInputControllerTest, AnEmptyMagazineWithTheTriggerHeldReloadsAndFiresNothingUntilDone) {
  Tactil h = tactil();
  h.control->tiempoEntreDisparos = 0;
  frames(1, kDt);
  h.control->municionActual = 0;
  h.stickDisparo->setValue({1, 0});
  frames(1, kDt);
  ASSERT_TRUE(h.control->EstaRecargando());
  EXPECT_TRUE(h.anim->getTrigger("Recargar"));
  frames(1, kDt);  // the pose was set before the reload began in that frame
  EXPECT_FALSE(h.anim->getBool("isDisparandoQuieto")) << "no shooting pose while reloading";
  const double inicio = world().time().time;
  ASSERT_TRUE(hasta([&] { return !h.control->EstaRecargando(); }, 100));
  EXPECT_EQ(proyectiles(), 0);
  // 1.2 s is 38.4 frames, so the end cannot fall exactly on a frame; one frame of tolerance covers
  // that.
  EXPECT_NEAR(world().time().time - inicio, 1.2, kDt) << "the reload lasts duracionRecarga";
  EXPECT_EQ(h.control->municionActual, 5);
  // The reload ends in one frame and the held stick fires in the next, hence no projectile in the
  // check above.
  frames(1, kDt);
  EXPECT_EQ(proyectiles(), 1);
}

TEST_F(VornakInputControllerTest, TheReloadKeyIgnoresAFullMagazineAndASecondReloadIsIgnored) {
  Tactil h = tactil();
  frames(1, kDt);
  tecla("R");
  EXPECT_FALSE(h.control->EstaRecargando()) << "a full magazine is not reloaded";
  h.control->BotonRecargar();
  EXPECT_FALSE(h.control->EstaRecargando());

  h.control->municionActual = 3;
  tecla("R");
  ASSERT_TRUE(h.control->EstaRecargando());
  const double inicio = world().time().time;
  // 20 frames put the second request 0.625 s into the reload; a restart would end it near 1.825 s,
  // far outside the tolerance.
  frames(20, kDt);
  h.control->IniciarRecarga();  // as the bot might; must not start over
  ASSERT_TRUE(hasta([&] { return !h.control->EstaRecargando(); }, 100));
  EXPECT_NEAR(world().time().time - inicio, 1.2, kDt) << "the first reload's end stands";
  EXPECT_EQ(h.control->municionActual, 5);
}

// One placement of an object above the ground, with the answer EnSuelo should give for it.
struct CasoRayo {
  const char* nombre;
  bool conCollider;
  float altura;  // of the object's position above the ground's top
  bool enSuelo;
};

TEST_F(VornakInputControllerTest, TheGroundRayReachesHalfTheColliderOrHalfAUnitPlusTheCheckDistance) {
  suelo();
  // The limit is half the height plus 0.1: 0.5 + 0.1 = 0.6 without a collider and 1 + 0.1 = 1.1
  // for the capsule. Each pair stands 0.05 to either side of it.
  const CasoRayo casos[] = {
      {"sin collider, dentro", false, 0.55f, true},
      {"sin collider, fuera", false, 0.65f, false},
      {"cápsula de 2, dentro", true, 1.05f, true},
      {"cápsula de 2, fuera", true, 1.15f, false},
  };
  float x = 0;
  for (const CasoRayo& caso : casos) {
    GameObject& o = world().createObject(caso.nombre);
    x += 5;  // apart, though the ray only tests the ground layer
    if (caso.conCollider) {
      auto& capsula = o.addComponent<CapsuleCollider>();
      capsula.radius = 0.5f;
      capsula.height = 2;
    }
    o.transform().setPosition({x, caso.altura, 0});
    auto& c = o.addComponent<VornakInputController>();
    c.layerSuelo = LayerMask::of(kCapaSuelo);
    // No frame runs between placing the object and asking, so the answer has to come from a ray
    // cast during the call.
    EXPECT_EQ(c.EnSuelo(), caso.enSuelo) << caso.nombre;
  }
}

TEST_F(VornakInputControllerTest, EveryHitPlaysAVoiceAndRefillsTheHealAttempts) {
  Tactil h = tactil();
  h.control->audioClipsDañoExtra = {clipDePrueba("ay", 0.2f)};
  frames(1, kDt);
  // Four hits of 5 bring the health from 100 to 80, from which the heal below is counted.
  for (int i = 0; i < 4; ++i) h.salud->RecibirDaño(5);
  EXPECT_EQ(vivos("TempAudio"), 4) << "no chance: every hit";
  EXPECT_TRUE(h.anim->getTrigger("RecibirDaño"));
  EXPECT_EQ(h.control->IntentosCuracionRestantes(), 3);

  // An empty magazine makes the next frame start a reload; finishing it spends one of the three
  // attempts and heals 5, from 80 to 85.
  h.control->municionActual = 0;
  frames(1, kDt);
  ASSERT_TRUE(hasta([&] { return !h.control->EstaRecargando(); }, 100));
  EXPECT_EQ(h.salud->saludActual, 85) << "heal on reload";
  EXPECT_EQ(h.control->IntentosCuracionRestantes(), 2);

  frames(20, kDt);
  EXPECT_EQ(vivos("TempAudio"), 0) << "voices go 0.1 s after their clip";
  // The inactive object stands for night. The hit then wipes the two attempts that were left
  // instead of refilling them.
  h.dia->setActive(false);
  h.salud->RecibirDaño(5);
  EXPECT_EQ(h.control->IntentosCuracionRestantes(), 0) << "a hit at night leaves no attempts";
}

TEST_F(VornakInputControllerTest, JumpingStartsTheForcedAirTimeThatRefusesASecondJump) {
  Tactil h = tactil();
  h.control->audioClipsSaltoExtra = {clipDePrueba("uf", 0.5f)};
  frames(3, kDt);
  ASSERT_TRUE(h.control->EnSuelo());
  tecla("Space");
  EXPECT_NEAR(h.gravedad->GetVelocidadY(), 7, 0.3f);
  EXPECT_TRUE(h.control->TiempoAereoForzado());
  EXPECT_FALSE(h.control->EnSuelo()) << "not grounded while the forced air time runs";
  EXPECT_EQ(vivos("TempAudio"), 1) << "the jump voice";
  // The rising speed is kept for comparison: a second jump would set it back to about 7, above
  // this value.
  const float subiendo = h.gravedad->GetVelocidadY();
  frames(1, kDt);
  EXPECT_TRUE(h.anim->getBool("isSaltando"));
  h.control->BotonSaltar();
  EXPECT_LT(h.gravedad->GetVelocidadY(), subiendo) << "no second jump";

  // EnSuelo turns true only once the forced air time is over and the hero has landed, so from here
  // the reload alone can refuse the jump.
  ASSERT_TRUE(hasta([&] { return h.control->EnSuelo(); }, 200));
  h.control->municionActual = 3;
  h.control->IniciarRecarga();
  h.control->BotonSaltar();
  EXPECT_LT(h.gravedad->GetVelocidadY(), 1) << "no jump while reloading";
}

TEST_F(VornakInputControllerTest, HoldingSpaceGlidesAndSwitchingToTheBotEndsTheGlide) {
  // High enough that the hero stays in the air through both glides.
  Tactil h = tactil({0, 20, 0});
  frames(1, kDt);
  h.control->SetControlJugador(true);
  pulsar("Space");
  frames(3, kDt);
  ASSERT_TRUE(h.control->EstaPlaneando());
  EXPECT_FALSE(h.rb->useGravity);
  EXPECT_TRUE(h.planeo->activeSelf());
  EXPECT_TRUE(h.anim->getBool("isPlaneando"));
  frames(5, kDt);
  EXPECT_NEAR(h.gravedad->GetVelocidadY(), -3, 1e-4) << "the glide's fall speed";
  h.control->Disparar({0, 0, 1}, false);
  EXPECT_TRUE(h.anim->getTrigger("DispararPlaneo"));

  soltar("Space");
  frames(1, kDt);
  EXPECT_FALSE(h.control->EstaPlaneando()) << "letting go of Space ends it";
  EXPECT_TRUE(h.rb->useGravity);

  // Lifted back up with its speed cleared, so the second glide starts like the first. Space stays
  // held this time, to show that the switch ends the glide and not the key.
  h.rb->movePosition({0, 20, 0});
  h.rb->setVelocity({0, 0, 0});
  pulsar("Space");
  ASSERT_TRUE(hasta([&] { return h.control->EstaPlaneando(); }, 30));
  h.control->SetControlJugador(false);
  EXPECT_FALSE(h.control->EstaPlaneando());
  EXPECT_TRUE(h.rb->useGravity) << "a bot-driven hero is never left without gravity";
  EXPECT_FALSE(h.planeo->activeSelf());
  EXPECT_FALSE(h.anim->getBool("isPlaneando"));
  frames(10, kDt);
  // The glide holds the fall at -3, so a speed below -4 cannot come from gliding.
  EXPECT_LT(h.gravedad->GetVelocidadY(), -4) << "a plain fall, Space still held";
}

TEST_F(VornakInputControllerTest, TheSticksDriveTheWalkingAndShootingPoses) {
  Tactil h = tactil();
  // Set before the first frame fills the magazine; shots fired in the loop then never empty it,
  // and no reload disturbs the poses.
  h.control->municionMaxima = 1000;
  frames(1, kDt);
  struct Caso {
    glm::vec2 mover, disparo;
    bool caminando, disparandoMov, disparandoQuieto;
  };
  // The walking threshold lies between 0.005 and 0.02. Shooting on the move replaces the walking
  // pose instead of adding to it. The standing shot comes last because the check after the loop
  // needs that pose still set.
  const Caso casos[] = {
      {{0.005f, 0}, {0, 0}, false, false, false},
      {{0, 0.02f}, {0, 0}, true, false, false},
      {{0.5f, 0}, {1, 0}, false, true, false},
      {{0, 0}, {1, 0}, false, false, true},
  };
  for (const Caso& c : casos) {
    h.stickMovimiento->setValue(c.mover);
    h.stickDisparo->setValue(c.disparo);
    frames(1, kDt);
    EXPECT_EQ(h.anim->getBool("isWalking"), c.caminando);
    EXPECT_EQ(h.anim->getBool("isDisparandoMovimiento"), c.disparandoMov);
    EXPECT_EQ(h.anim->getBool("isDisparandoQuieto"), c.disparandoQuieto);
  }
  h.control->SetControlJugador(false);
  EXPECT_FALSE(h.anim->getBool("isDisparandoQuieto")) << "the bot starts from a clean pose";
}

TEST_F(VornakInputControllerTest, UnderBotControlOnlyTheJumpFlagIsKept) {
  Tactil h = tactil({0, 3, 0});
  h.control->tiempoEntreDisparos = 0;
  frames(1, kDt);
  h.control->SetControlJugador(false);
  // Empty magazine, pushed stick and held Space would reload, shoot or glide under player control;
  // here none of them may act.
  h.control->municionActual = 0;
  h.stickDisparo->setValue({1, 0});
  pulsar("Space");
  frames(2, kDt);
  EXPECT_FALSE(h.control->EstaRecargando()) << "the bot reloads through IniciarRecarga";
  EXPECT_EQ(proyectiles(), 0);
  EXPECT_FALSE(h.control->EstaPlaneando());
  EXPECT_TRUE(h.anim->getBool("isSaltando")) << "in the air";

  h.control->IniciarRecarga();
  EXPECT_TRUE(h.control->EstaRecargando());
  h.control->Disparar({0, 0, 1}, true);
  EXPECT_EQ(proyectiles(), 1);
  EXPECT_EQ(h.control->municionActual, 0) << "Disparar spends no ammunition";
  // The count stays at 1 because the earlier projectile is still alive and the call without a
  // template adds none.
  h.control->briselOriginal = {};
  h.control->Disparar({0, 0, 1}, true);
  EXPECT_EQ(proyectiles(), 1) << "no template, no shot";
}

TEST_F(VornakInputControllerTest, AHeroHiddenMidReloadOrMidAirTimeWorksWhenShown) {
  Tactil h = tactil();
  frames(3, kDt);
  tecla("Space");
  ASSERT_TRUE(h.control->TiempoAereoForzado());
  h.control->municionActual = 2;
  h.control->IniciarRecarga();
  ASSERT_TRUE(h.control->EstaRecargando());
  h.objeto->setActive(false);
  // 60 frames are 1.875 s, longer than the 1.2 s reload. Had it kept running while hidden, the
  // magazine would now hold 5.
  frames(60, kDt);
  h.objeto->setActive(true);
  // Read before any frame runs, so hiding or showing the hero must itself have cleared both flags.
  EXPECT_FALSE(h.control->EstaRecargando()) << "the cut reload is over, not stuck";
  EXPECT_FALSE(h.control->TiempoAereoForzado());
  EXPECT_EQ(h.control->municionActual, 2) << "a cut reload refills nothing";
  ASSERT_TRUE(hasta([&] { return h.control->EnSuelo(); }, 100));
  h.control->IniciarRecarga();
  EXPECT_TRUE(h.control->EstaRecargando());
  ASSERT_TRUE(hasta([&] { return !h.control->EstaRecargando(); }, 100));
  EXPECT_EQ(h.control->municionActual, 5);
}

}  // namespace
}  // namespace savia::test
