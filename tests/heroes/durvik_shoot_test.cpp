/*
 * Steps a simulated world frame by frame to check a player hero's shooting, reloading, jumping,
 * walking, damage and control switching, then checks the same hero as loaded from its asset
 * template. The code-built tests get their hero from durvik(), adjust its public fields, feed
 * mouse and key events, advance with frames() and read the component, the animator and the spawned
 * objects. The hero's first frame fills the magazine, so tests that want another ammunition count
 * set it after that frame. Many expectations are exact to the frame and depend on the 1/32 s step.
 * The template test at the end has its own fixture, with the assets directory set and layers
 * looked up by name.
 */
#include "heroes/durvik_shoot.h"

#include <gtest/gtest.h>

#include <string>

#include "heroes/hero_fixture.h"

namespace savia::test {
namespace {

// Exact in binary, so timers fall on known frames (1.5 s is frame 48).
constexpr float kDt = 1.f / 32.f;

// Plain pointers into the hero's parts; the world owns the objects, so none may be used after the
// hero or that part is destroyed.
struct Durvik {
  GameObject* objeto = nullptr;
  DurvikShoot* shoot = nullptr;
  SaludEntidad* salud = nullptr;
  // Stays null when durvik() is called with conCuerpo false.
  RigidBody* rb = nullptr;
  Animator* anim = nullptr;
  GameObject* boca = nullptr;
  // Its active state stands for daytime: once it is switched off, a hit leaves no heal attempts.
  GameObject* dia = nullptr;
  GameObject* planeo = nullptr;
  GameObject* canvas = nullptr;
};

// Builds its hero itself instead of through montarCuerpo, because this hero is tested without
// SimpleGravity or sticks; one test adds the gravity by hand.
class DurvikShootTest : public HeroTest {
 public:
  // A Durvik hero standing on the ground, its pivot at the centre of its
  // 2-high capsule (so 1 above the ground), as its ground ray expects.
  Durvik durvik(const glm::vec3& pies = {0, 0, 0}, bool conCuerpo = true) {
    // Tests that build several heroes must still get a single ground.
    if (!suelo_) {
      suelo();
      suelo_ = true;
    }
    Durvik d;
    GameObject& o = world().createDetached("Durvik");
    d.objeto = &o;
    o.setLayer(kCapaJugador);
    o.transform().setPosition(pies + glm::vec3(0, 1, 0));
    if (conCuerpo) {
      d.rb = &o.addComponent<RigidBody>();
      d.rb->freezeRotation = true;
    }
    auto& capsula = o.addComponent<CapsuleCollider>();
    capsula.radius = 0.5f;
    capsula.height = 2;
    d.salud = &o.addComponent<SaludEntidad>();
    // Keeps the object, and so the pointers in the record, alive if health runs out.
    d.salud->destruirAlMorir = false;
    d.anim = &o.addComponent<Animator>();
    d.anim->setController(controladorHeroe());
    world().enter(o);

    d.boca = &world().createObject("Boca", &o.transform());
    d.boca->transform().setLocalPosition({0, 0.5f, 0.8f});
    // Not a child of the hero, so destroying the hero leaves it behind; each call makes a new one
    // and wires it to that hero alone.
    d.dia = &world().createObject("Dia");
    d.planeo = &world().createObject("Alas", &o.transform());
    d.canvas = &world().createObject("CanvasJugador");

    // Added last, when the objects it refers to exist. No frame runs inside durvik(), so a test
    // can still change these fields, or remove a part, before the component's first frame.
    d.shoot = &o.addComponent<DurvikShoot>();
    DurvikShoot& s = *d.shoot;
    s.layerSuelo = LayerMask::of(kCapaSuelo);
    s.puntoDisparo = Handle<Transform>(&d.boca->transform(), d.boca->lifeToken());
    s.briselOriginal.object = plantilla->handle();
    s.layerObstaculo = LayerMask::of(kCapaJugador);
    s.objetoDia = d.dia->handle();
    s.objetoPlaneo = d.planeo->handle();
    s.canvasJugador = d.canvas->handle();
    return d;
  }
  // The button stays down across frames until boton(false) is called.
  void boton(bool abajo) { world().service<Input>().mouseButtonEvent(0, abajo); }
  // The key is released only after the frame has run, so exactly one frame sees it held.
  void tecla(const char* nombre) {
    pulsar(nombre);
    frames(1, kDt);
    soltar(nombre);
  }
  // Tests the condition before each frame, so the world stops on the first frame where it holds,
  // and no frame runs if it already does. At most max frames pass, with a last check after them.
  template <class P>
  bool hasta(P pred, int max = 500) {
    for (int i = 0; i < max; ++i) {
      if (pred()) return true;
      frames(1, kDt);
    }
    return pred();
  }

 private:
  // HeroTest keeps a private flag of its own for the same purpose. The two are not linked, so
  // using montarCuerpo and durvik() in one test would lay the ground twice.
  bool suelo_ = false;
};

TEST_F(DurvikShootTest, FirstFrameFillsTheMagazineHidesTheGlideVisualAndLeavesTheModeAlone) {
  Durvik d = durvik();
  auto& texto = world().createObject("Municion").addComponent<UiText>();
  d.shoot->textoMunicion = handleOf(&texto);
  // Hidden before the first frame, so that applying the player mode at start would show it again
  // and be noticed.
  d.canvas->setActive(false);
  frames(1, kDt);
  EXPECT_EQ(d.shoot->municionActual, 5);
  EXPECT_EQ(texto.text, "5");
  EXPECT_FALSE(d.planeo->activeSelf());
  EXPECT_FALSE(d.canvas->activeSelf()) << "the mode is not applied at start";
  EXPECT_TRUE(d.shoot->EsControladoPorJugador());
  EXPECT_FALSE(d.shoot->ConmutaMovimiento()) << "the switching manager moves this hero's movement";
  EXPECT_EQ(world().log().countCaptured(LogLevel::Error, "Rigidbody"), 0);
}

TEST_F(DurvikShootTest, HoldingTheLeftButtonFiresTowardsTheViewCentreAtItsCadence) {
  obstaculo("Muro", {0, 1.5f, 40}, {20, 20, 1});  // face at z = 39.5
  Durvik d = durvik();
  frames(1, kDt);
  boton(true);
  // With the frame before the button press this makes 47 frames, 1.46875 s; the next one reaches
  // 1.5 s and fires.
  frames(46, kDt);
  EXPECT_EQ(proyectiles(), 0) << "the first shot waits tiempoEntreDisparos from time 0";
  frames(1, kDt);
  ASSERT_EQ(proyectiles(), 1);
  auto* b = world().find("Brisel(Clone)")->getComponent<BriselPorCentro>();
  const glm::vec3 boca = d.boca->transform().position();
  // The camera at (0, 1.5, -5) looks along +Z, so its centre ray meets the wall at (0, 1.5, 39.5).
  // The shot must head from the muzzle to that point; a dot product within 1e-4 of 1 allows less
  // than one degree of error.
  EXPECT_NEAR(glm::dot(b->direccionMovimiento, glm::normalize(glm::vec3(0, 1.5f, 39.5f) - boca)), 1, 1e-4);
  EXPECT_EQ(d.shoot->municionActual, 4);
  EXPECT_FLOAT_EQ(d.shoot->tiempoUltimoDisparo, 1.5f);
  EXPECT_TRUE(d.anim->getBool("isDisparandoQuieto"));
  EXPECT_FALSE(d.anim->getBool("isDisparandoMovimiento"));

  // The second shot is due at 3 s, 48 frames after the first, so 47 frames must leave the count
  // alone.
  frames(47, kDt);
  EXPECT_EQ(d.shoot->municionActual, 4);
  frames(1, kDt);
  EXPECT_EQ(d.shoot->municionActual, 3);

  boton(false);
  frames(100, kDt);
  EXPECT_EQ(d.shoot->municionActual, 3) << "released: no shot";
  EXPECT_FALSE(d.anim->getBool("isDisparandoQuieto"));
}

// The reload lasts as long as the shot interval, and with the trigger held
// nothing is fired until it is over.
TEST_F(DurvikShootTest, AnEmptyMagazineWithTheTriggerHeldReloadsFiringNothingUntilDone) {
  struct Caso {
    float intervalo;
    int framesRecarga;
  };
  for (const Caso& caso : {Caso{1.5f, 48}, Caso{0.5f, 16}}) {
    SCOPED_TRACE(caso.intervalo);
    Durvik d = durvik();
    d.shoot->tiempoEntreDisparos = caso.intervalo;
    frames(1, kDt);
    d.shoot->municionActual = 0;
    d.shoot->tiempoUltimoDisparo = -100;  // the cadence never holds the shot back here
    boton(true);
    // The reload starts in this frame. With an interval of 0.5 s it is still running 15 frames
    // later and ends on the 16th.
    frames(1, kDt);
    EXPECT_TRUE(d.shoot->EstaRecargando());
    EXPECT_TRUE(d.anim->getTrigger("Recargar"));
    frames(caso.framesRecarga - 1, kDt);
    EXPECT_TRUE(d.shoot->EstaRecargando());
    EXPECT_EQ(proyectiles(), 0);
    frames(1, kDt);
    EXPECT_FALSE(d.shoot->EstaRecargando());
    EXPECT_EQ(d.shoot->municionActual, 5);
    EXPECT_EQ(proyectiles(), 0) << "the reload's end fires nothing in its own frame";
    frames(1, kDt);
    EXPECT_EQ(proyectiles(), 1);
    // Trigger, hero and projectiles are all cleared because the cases share one world: a leftover
    // shot would break the next case's count of zero.
    boton(false);
    world().destroy(*d.objeto);
    frames(1, kDt);
    for (GameObject* p : world().findAll("Brisel(Clone)", true)) world().destroy(*p);
    frames(1, kDt);
  }
}

TEST_F(DurvikShootTest, TheReloadKeyNeedsAMagazineNotFullAndItsFrameFiresNothing) {
  Durvik d = durvik();
  frames(1, kDt);
  tecla("R");
  EXPECT_FALSE(d.shoot->EstaRecargando()) << "full magazine";

  d.shoot->municionActual = 3;
  d.shoot->tiempoUltimoDisparo = -100;  // a shot is due
  // The trigger and the key are down in the same frame with a shot due, so the result shows that
  // the reload takes precedence.
  boton(true);
  tecla("R");
  EXPECT_TRUE(d.shoot->EstaRecargando());
  EXPECT_EQ(proyectiles(), 0) << "the frame that starts a reload fires nothing";
  EXPECT_EQ(d.shoot->municionActual, 3);
  // Stopping on the very frame the reload ends matters: the trigger is still held, so one frame
  // more would fire and leave 4 rounds instead of 5.
  ASSERT_TRUE(hasta([&] { return !d.shoot->EstaRecargando(); }, 100));
  EXPECT_EQ(d.shoot->municionActual, 5);
}

TEST_F(DurvikShootTest, ASecondReloadRequestDuringOneIsIgnored) {
  Durvik d = durvik();
  frames(1, kDt);
  d.shoot->municionActual = 2;
  d.shoot->IniciarRecarga();
  // 40 frames and then 8 make the 48 of a 1.5 s reload. Had the second request restarted it, it
  // would end only at frame 88.
  frames(40, kDt);
  d.shoot->IniciarRecarga();
  frames(8, kDt);
  EXPECT_FALSE(d.shoot->EstaRecargando()) << "the first reload ends on time, not restarted";
  EXPECT_EQ(d.shoot->municionActual, 5);
}

TEST_F(DurvikShootTest, SpaceJumpsAtFuerzaSaltoWithForcedAirTimeAndItsVoice) {
  Durvik d = durvik();
  d.shoot->audioClipsSaltoExtra = {clipDePrueba("uf", 0.5f)};
  frames(5, kDt);
  ASSERT_FALSE(d.anim->getBool("isSaltando"));

  tecla("Space");
  // The tolerance leaves room for gravity acting in the same step; at 9.81 that takes off about
  // 0.31.
  EXPECT_NEAR(d.rb->velocity().y, 7, 0.4f) << "the body leaves the ground at fuerzaSalto";
  EXPECT_TRUE(d.shoot->TiempoAereoForzado());
  EXPECT_FALSE(d.anim->getBool("isSaltando")) << "the jump's own frame counts as grounded";
  EXPECT_EQ(vivos("AudioExtraTemp"), 1);
  frames(1, kDt);
  EXPECT_TRUE(d.anim->getBool("isSaltando"));

  // Sampled while rising: a second jump would bring the speed back up to about 7, while plain
  // flight can only lower it.
  const float subiendo = d.rb->velocity().y;
  tecla("Space");
  EXPECT_LT(d.rb->velocity().y, subiendo) << "no second jump in the air";

  ASSERT_TRUE(hasta([&] { return !d.anim->getBool("isSaltando"); }, 200)) << "lands again";
  EXPECT_FALSE(d.shoot->TiempoAereoForzado());
  // Changed between jumps to show that the value is read at each jump and not kept from the start.
  d.shoot->fuerzaSalto = 4;
  tecla("Space");
  EXPECT_NEAR(d.rb->velocity().y, 4, 0.4f);
}

TEST_F(DurvikShootTest, ThereIsNoJumpWhileReloading) {
  Durvik d = durvik();
  frames(2, kDt);
  // No trigger or key is needed: under player control an empty magazine starts the reload by
  // itself.
  d.shoot->municionActual = 0;
  frames(1, kDt);
  ASSERT_TRUE(d.shoot->EstaRecargando());
  tecla("Space");
  EXPECT_FALSE(d.shoot->TiempoAereoForzado());
  EXPECT_LT(d.rb->velocity().y, 1);
}

TEST_F(DurvikShootTest, WithASimpleGravityTheJumpGoesThroughIt) {
  Durvik d = durvik();
  auto& g = d.objeto->addComponent<SimpleGravity>();
  g.layerSuelo = LayerMask::of(kCapaSuelo);
  g.feetPosition = Handle<Transform>(&d.objeto->transform(), d.objeto->lifeToken());
  frames(3, kDt);
  tecla("Space");
  // Read from the gravity component and not from the body, since with one present the jump speed
  // is handed to it.
  EXPECT_NEAR(g.GetVelocidadY(), 7, 0.4f);
}

TEST_F(DurvikShootTest, TheBodysHorizontalSpeedAloneMakesItWalk) {
  Durvik d = durvik();
  frames(3, kDt);
  struct Caso {
    glm::vec3 velocidad;
    bool camina;
  };
  // The cases bracket the threshold: a diagonal of 0.05 and 0.05 is a speed of about 0.07 and does
  // not walk, while 0.2 does. The negative z shows that direction does not matter.
  for (const Caso& caso : {Caso{{0.2f, 0, 0}, true}, Caso{{0.05f, 0, 0.05f}, false}, Caso{{0, 0, -0.3f}, true},
                           Caso{{0, 0, 0}, false}}) {
    d.rb->setVelocity(caso.velocidad);
    frames(1, kDt);
    d.rb->setVelocity(caso.velocidad);  // the step's friction must not decide the case
    frames(1, kDt);
    EXPECT_EQ(d.anim->getBool("isWalking"), caso.camina) << caso.velocidad.x << ", " << caso.velocidad.z;
  }
  d.rb->setVelocity({1, 0, 0});
  boton(true);
  // This is frame 12, at 0.375 s, well before the first shot is due at 1.5 s, so the firing flag
  // follows the held trigger and not an actual shot.
  frames(1, kDt);
  EXPECT_TRUE(d.anim->getBool("isDisparandoMovimiento"));
  EXPECT_FALSE(d.anim->getBool("isDisparandoQuieto"));
}

TEST_F(DurvikShootTest, WithoutARigidBodyItLogsOnceAndNeverWalksButStillFires) {
  Durvik d = durvik({0, 0, 0}, false);
  d.shoot->tiempoEntreDisparos = 0;
  frames(1, kDt);
  EXPECT_EQ(world().log().countCaptured(LogLevel::Error, "DurvikShoot necesita un Rigidbody"), 1);
  boton(true);
  // Half a unit in one frame would be 16 units per second if speed were taken from the position,
  // so a false walk would show.
  d.objeto->transform().setPosition({0, 1, 0.5f});  // moved, but not by a body
  frames(2, kDt);
  EXPECT_FALSE(d.anim->getBool("isWalking"));
  EXPECT_GE(proyectiles(), 1);
  EXPECT_EQ(world().log().countCaptured(LogLevel::Error, "DurvikShoot necesita un Rigidbody"), 1);
}

TEST_F(DurvikShootTest, EveryHitPlaysAVoiceAndRefillsTheHealAttempts) {
  Durvik d = durvik();
  d.shoot->audioClipsDañoExtra = {clipDePrueba("ay", 0.2f)};
  d.shoot->volumenExtra = 5;
  frames(1, kDt);
  // No frame runs between the hits or before the checks, so voices, trigger and attempts must all
  // be set inside the damage call itself.
  for (int i = 0; i < 4; ++i) d.salud->RecibirDaño(10);
  EXPECT_EQ(vivos("AudioExtraTemp"), 4) << "no random chance";
  EXPECT_TRUE(d.anim->getTrigger("RecibirDaño"));
  GameObject* voz = world().find("AudioExtraTemp");
  ASSERT_NE(voz, nullptr);
  EXPECT_FLOAT_EQ(voz->getComponent<AudioSource>()->volume, 2) << "clamped to [0, 2]";
  EXPECT_EQ(voz->getComponent<AudioSource>()->spatialBlend, 0);
  // Four hits still leave 3: each one resets the attempts instead of adding to them.
  EXPECT_EQ(d.shoot->IntentosCuracionRestantes(), 3);

  // One round short of full, because a full magazine would refuse the reload that brings the heal.
  d.shoot->municionActual = 4;
  tecla("R");
  ASSERT_TRUE(hasta([&] { return !d.shoot->EstaRecargando(); }, 100));
  EXPECT_EQ(d.salud->saludActual, 65) << "healed on reload";
  EXPECT_EQ(d.shoot->IntentosCuracionRestantes(), 2);

  d.dia->setActive(false);
  d.salud->RecibirDaño(5);
  EXPECT_EQ(d.shoot->IntentosCuracionRestantes(), 0) << "a hit at night leaves no attempts";
}

TEST_F(DurvikShootTest, UnderBotControlItDoesNothingOfItsOwn) {
  Durvik d = durvik();
  d.shoot->tiempoEntreDisparos = 0;
  frames(1, kDt);
  d.shoot->SetControlJugador(false);
  // Checked before any frame: the switch acts on the canvas at once.
  EXPECT_FALSE(d.canvas->activeSelf());
  d.shoot->municionActual = 0;
  boton(true);
  pulsar("Space");
  frames(3, kDt);
  EXPECT_FALSE(d.shoot->EstaRecargando());
  EXPECT_FALSE(d.shoot->TiempoAereoForzado());
  EXPECT_EQ(proyectiles(), 0);

  // Called directly, a shot needs no ammunition and takes none: the count is 0 before and after.
  d.shoot->Disparar({0, 0, 1}, true);
  EXPECT_EQ(proyectiles(), 1) << "its operations still work";
  EXPECT_EQ(d.shoot->municionActual, 0);

  d.shoot->SetControlJugador(true);
  EXPECT_TRUE(d.canvas->activeSelf());
  frames(1, kDt);
  EXPECT_TRUE(d.shoot->EstaRecargando()) << "back under player control the empty magazine reloads";
}

TEST_F(DurvikShootTest, SwitchingToBotClearsTheFlagsButTheRunningReloadStillRefills) {
  Durvik d = durvik();
  frames(1, kDt);
  // Shown by hand, since the first frame hid it; otherwise the check after the switch would prove
  // nothing.
  d.planeo->setActive(true);
  d.shoot->municionActual = 2;
  // The jump has to come before the reload, because a running reload blocks jumping.
  tecla("Space");
  d.shoot->IniciarRecarga();
  frames(1, kDt);
  ASSERT_TRUE(d.shoot->TiempoAereoForzado());
  ASSERT_TRUE(d.anim->getBool("isSaltando"));

  d.shoot->SetControlJugador(false);
  EXPECT_FALSE(d.shoot->EstaRecargando());
  EXPECT_FALSE(d.shoot->TiempoAereoForzado());
  EXPECT_FALSE(d.anim->getBool("isSaltando"));
  EXPECT_FALSE(d.planeo->activeSelf());
  // The reload flag is already down, yet the refill still arrives: with the frame run before the
  // switch, 49 frames have passed and the reload needs 48.
  frames(48, kDt);
  EXPECT_EQ(d.shoot->municionActual, 5);
}

TEST_F(DurvikShootTest, AHeroHiddenMidReloadAndShownAgainReloadsAndFires) {
  Durvik d = durvik();
  d.shoot->tiempoEntreDisparos = 0.5f;
  frames(1, kDt);
  d.shoot->municionActual = 0;
  frames(4, kDt);
  ASSERT_TRUE(d.shoot->EstaRecargando());
  d.objeto->setActive(false);
  // Longer than the 16 frames of this reload, so one that kept running while hidden would already
  // have refilled the magazine.
  frames(40, kDt);
  d.objeto->setActive(true);
  EXPECT_FALSE(d.shoot->EstaRecargando()) << "the cut reload left no flag";
  frames(1, kDt);
  EXPECT_TRUE(d.shoot->EstaRecargando()) << "the empty magazine starts a fresh reload";
  ASSERT_TRUE(hasta([&] { return !d.shoot->EstaRecargando(); }, 40));
  boton(true);
  // Two frames are far less than the 16 between shots, so exactly one projectile is expected.
  frames(2, kDt);
  EXPECT_EQ(proyectiles(), 1);
}

TEST_F(DurvikShootTest, WithoutTemplateOrMuzzleTheHeroIsInert) {
  for (bool sinPlantilla : {true, false}) {
    SCOPED_TRACE(sinPlantilla ? "no template" : "no muzzle");
    // The second hero stands 10 units away from where the first one was.
    Durvik d = durvik({sinPlantilla ? 0.f : 10.f, 0, 0});
    if (sinPlantilla)
      d.shoot->briselOriginal = Template{};
    else
      world().destroy(*d.boca);
    frames(1, kDt);
    // With both parts in place an empty magazine would start a reload by itself; lacking either
    // one, nothing starts, and a direct shot spawns nothing.
    d.shoot->municionActual = 0;
    frames(2, kDt);
    EXPECT_FALSE(d.shoot->EstaRecargando());
    d.shoot->Disparar({0, 0, 1}, false);
    EXPECT_EQ(proyectiles(), 0);
    world().destroy(*d.objeto);
    frames(1, kDt);
  }
}

TEST_F(DurvikShootTest, WithoutAColliderTheGroundRayIsOnlyGroundCheckDistanceLong) {
  Durvik d = durvik();
  frames(2, kDt);
  // With its collider the hero counts as grounded with the pivot 1 above the ground; without it
  // the ray no longer reaches that far, so the test places the pivot by hand.
  world().destroy(*d.objeto->getComponent<CapsuleCollider>());
  // Keeps gravity from pulling the body down from the heights set below.
  d.rb->isKinematic = true;
  d.rb->movePosition({0, 0.05f, 0});  // 0.05 above the ground: within the 0.1 ray
  frames(2, kDt);
  EXPECT_FALSE(d.anim->getBool("isSaltando"));
  // 0.3 above the ground is beyond the 0.1 ray, so the hero counts as airborne.
  d.rb->movePosition({0, 0.3f, 0});
  frames(2, kDt);
  EXPECT_TRUE(d.anim->getBool("isSaltando"));
}

}  // namespace
}  // namespace savia::test

#include "heroes/nodrinmine_spawn.h"
#include "heroes/pp.h"
#include "platform/data/asset_store.h"

namespace savia::test {
namespace {

// The hero template the zones will place: it loads clean, stands on the
// ground its own ray finds, and plants mines that wait for zombies.
class DurvikTemplateTest : public CombatTest {
 public:
  // Keeps the base options and changes only the assets directory, from which the template is
  // loaded.
  WorldOptions options() override {
    WorldOptions o = CombatTest::options();
    o.assetsDir = SAVIA_ASSETS_DIR;
    return o;
  }
  // An unknown name fails the test but lets it go on with layer 0.
  int capa(const char* nombre) {
    const std::optional<int> c = world().layers().find(nombre);
    EXPECT_TRUE(c.has_value()) << nombre;
    return c.value_or(0);
  }
};

TEST_F(DurvikTemplateTest, TheHeroStandsFiresAndPlantsAMineThatOnlyZombiesSetOff) {
  // One unit thick and centred at -0.5, so its top lies at y = 0.
  obstaculo("Suelo", {0, -0.5f, 0}, {100, 1, 100}, capa("Suelo"));
  std::vector<std::string> errores;
  GameObject* proto = world().service<AssetStore>().loadTemplate("templates/Durvik.json", errores);
  ASSERT_NE(proto, nullptr) << (errores.empty() ? "" : errores.front());
  GameObject& heroe = world().instantiate(*proto, {0, 0.9f, 0}, glm::quat(1, 0, 0, 0));
  heroe.setActive(true);
  auto* shoot = heroe.getComponent<DurvikShoot>();
  auto* minas = heroe.getComponent<NodrinmineSpawn>();
  ASSERT_NE(shoot, nullptr);
  ASSERT_NE(minas, nullptr);
  frames(30, kDt);

  EXPECT_FALSE(heroe.getComponent<Animator>()->getBool("isSaltando")) << "the ground ray finds the ground";
  // The template sets its own magazine size, 6 against the 5 of the code-built hero.
  EXPECT_EQ(shoot->municionActual, 6);
  world().service<Input>().mouseButtonEvent(0, true);
  // Frame 31, about 0.97 s in: the template's shot interval has already passed, so the first frame
  // with the trigger held fires.
  frames(1, kDt);
  EXPECT_EQ(shoot->municionActual, 5);
  EXPECT_EQ(vivos("Brisel(Clone)"), 1);
  world().service<Input>().mouseButtonEvent(0, false);

  ASSERT_TRUE(minas->IntentarInstanciarMinaIA());
  GameObject* mina = world().find("Nodrinmine(Clone)");
  ASSERT_NE(mina, nullptr);
  EXPECT_NEAR(mina->transform().position().z, 1.2f, 1e-3);
  EXPECT_NEAR(mina->transform().position().y, 0, 1e-3);
  // Ten frames with only the hero and the ground nearby come before the zombie is created, so the
  // later blast can be put down to the zombie.
  frames(10, kDt);
  EXPECT_FALSE(mina->getComponent<PP>()->HaExplotado()) << "neither itself nor the hero above it sets it off";

  GameObject& z = zombie("Zombie", {1, 0, 1.5f}, 150);
  z.setLayer(capa("Zombies"));
  frames(1, kDt);
  // The blast takes 100 from the zombie's 150, while the hero, about as close to the mine, keeps
  // its full 150.
  EXPECT_EQ(saludDe(z), 50);
  EXPECT_EQ(heroe.getComponent<SaludEntidad>()->saludActual, 150);
  EXPECT_NE(world().find("Explosion(Clone)"), nullptr);
  EXPECT_NE(world().find("SonidoExplosion(Clone)"), nullptr);
  frames(1, kDt);
  EXPECT_EQ(world().find("Nodrinmine(Clone)"), nullptr);
  // Covers the whole run, so an error logged while loading, shooting or exploding also fails the
  // test.
  for (const LogLine& l : world().log().captured())
    EXPECT_NE(l.level, LogLevel::Error) << l.text;
}

}  // namespace
}  // namespace savia::test
