/*
 * Drives the healing beam frame by frame and checks target choice, tick timing, the ways a beam
 * ends and the icon's feedback. The fixture wires the healer to an icon, a line renderer and an
 * exit point before any frame runs, and the tests then place wounded friends around the hero at
 * the origin. The player's toggle and the bot's start and stop work one beam, so there is a flag
 * for each side but a single target. With the default interval a beam heals 10 on starting and
 * again every 16 frames.
 */
#include "heroes/lumelle_healer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "combat/combat_fixture.h"
#include "platform/ui/ui.h"

namespace savia::test {
namespace {

constexpr float kDt = 1.f / 32.f;  // 0.5 s is frame 16

class LumelleHealerTest : public CombatTest {
 public:
  void SetUp() override {
    CombatTest::SetUp();
    heroe = &amigo("Lumelle", {0, 0, 0});
    heroe->setLayer(kCapaJugador);
    healer = &heroe->addComponent<LumelleHealer>();
    healer->layersIgnorar = LayerMask::of(kCapaZombies);

    GameObject& ui = world().createObject("UI");
    ui.addComponent<UiCanvas>();
    GameObject& icono = world().createObject("IconoCuracion", &ui.transform());
    // A scale other than 1 shows whether a pop returns to the icon's own scale rather than to a
    // fixed one.
    icono.transform().setLocalScale({2, 2, 2});
    imagen = &icono.addComponent<UiImage>();
    // Three unequal channels, so that neither the grey blink nor plain white can pass for the
    // restored colour.
    imagen->color = {0.2f, 0.8f, 0.3f, 1};
    healer->imagenCuracion = handleOf(imagen);

    rayo = &world().createObject("Rayo").addComponent<LineRenderer>();
    healer->rayoCuracion = handleOf(rayo);
    salida = &world().createObject("Salida", &heroe->transform());
    salida->transform().setLocalPosition({0, 1.5f, 0.3f});
    healer->puntoSalidaLuz = Handle<Transform>(&salida->transform(), salida->lifeToken());
  }
  // A friend at `posicion` with `actual` of 100 health (set after its
  // health's first frame, which fills it).
  GameObject& herido(const char* nombre, const glm::vec3& posicion, float actual) {
    // Each call runs a frame of the whole world, so friends, healer and beam made earlier advance
    // too. Call it before starting a beam whose ticks are being counted.
    GameObject& a = amigo(nombre, posicion);
    frames(1, kDt);
    a.getComponent<SaludEntidad>()->saludActual = actual;
    return a;
  }
  void pulsar(const char* tecla) { world().service<Input>().keyEvent(tecla, true); }
  void soltar(const char* tecla) { world().service<Input>().keyEvent(tecla, false); }
  glm::vec3 escalaIcono() const { return imagen->transform().localScale(); }

  GameObject* heroe = nullptr;
  LumelleHealer* healer = nullptr;
  UiImage* imagen = nullptr;
  LineRenderer* rayo = nullptr;
  GameObject* salida = nullptr;
};

TEST_F(LumelleHealerTest, WithNobodyWoundedInRangeTheToggleDoesNothingAndTheIconDoesNotPop) {
  heroe->getComponent<SaludEntidad>()->saludActual = 10;  // the hero itself never counts
  amigo("Sano", {2, 0, 0});
  herido("Lejos", {12, 0, 0}, 10);
  herido("Ignorado", {3, 0, 0}, 10).setLayer(kCapaZombies);
  frames(1, kDt);
  EXPECT_FALSE(rayo->enabled()) << "the beam starts hidden";

  // Each candidate fails for its own reason: Sano has full health, Lejos is out of reach at 12 and
  // Ignorado, though near and wounded, is on an ignored layer.
  healer->ToggleCuracionLogic();
  frames(2, kDt);
  EXPECT_FALSE(healer->EstaCurando());
  EXPECT_EQ(healer->Objetivo(), nullptr);
  EXPECT_FALSE(rayo->enabled());
  EXPECT_EQ(escalaIcono(), glm::vec3(2)) << "no pop";
  EXPECT_EQ(imagen->color, (Color{0.2f, 0.8f, 0.3f, 1})) << "no blink";
}

// Health goes 75, 85 at the start, 95 at frame 16 and 100 at frame 32, where the last 10 is cut to
// the 5 missing. The beam ends only at frame 48, when a tick finds nothing to heal.
TEST_F(LumelleHealerTest, TheNearestWoundedFriendIsHealedAtOnceThenEveryIntervalUntilFull) {
  herido("Lejano", {6, 0, 0}, 10);
  GameObject& cerca = herido("Cercano", {0, 0, 3}, 75);
  auto* salud = cerca.getComponent<SaludEntidad>();
  salud->textoSalud = handleOf(&world().createObject("TextoSalud").addComponent<UiText>());
  frames(1, kDt);

  healer->ToggleCuracionLogic();
  ASSERT_TRUE(healer->EstaCurando());
  EXPECT_EQ(healer->Objetivo(), &cerca.transform());
  EXPECT_EQ(salud->saludActual, 85) << "the first tick comes at once";
  EXPECT_EQ(salud->textoSalud->text, "85") << "redrawn by the named message";
  EXPECT_TRUE(rayo->enabled());

  frames(1, kDt);
  EXPECT_EQ(rayo->getPosition(0), salida->transform().position());
  EXPECT_EQ(rayo->getPosition(1), glm::vec3(0, 1, 3)) << "a unit above the target";

  frames(15, kDt);
  EXPECT_EQ(salud->saludActual, 95) << "0.5 s later";
  frames(16, kDt);
  EXPECT_EQ(salud->saludActual, 100) << "never beyond the maximum";
  EXPECT_TRUE(healer->EstaCurando()) << "full: the beam waits for its next tick";
  frames(15, kDt);
  EXPECT_TRUE(healer->EstaCurando());
  frames(1, kDt);
  EXPECT_FALSE(healer->EstaCurando()) << "the tick finds the target full";
  EXPECT_EQ(healer->Objetivo(), nullptr);
  EXPECT_FALSE(rayo->enabled());
  EXPECT_EQ(imagen->color, (Color{0.2f, 0.8f, 0.3f, 1})) << "the icon's own colour back";
  EXPECT_EQ(vidaDe(*world().find("Lejano")), 10) << "only the locked target is healed";
}

// The collider is on the child and the health on the parent. The toggle finds no candidate, while
// the bot's call accepts the child as target and then ends within the same call because its first
// tick fails.
TEST_F(LumelleHealerTest, AFriendWhoseHealthSitsOnAParentIsNeverChosenNorHealed) {
  GameObject& padre = world().createObject("Padre");
  auto& salud = padre.addComponent<SaludEntidad>();
  GameObject& hijo = world().createObject("Hijo", &padre.transform());
  hijo.setLayer(kCapaAliados);
  hijo.transform().setPosition({2, 0, 0});
  hijo.addComponent<SphereCollider>().radius = 0.5f;
  frames(1, kDt);
  salud.saludActual = 20;

  healer->ToggleCuracionLogic();
  EXPECT_FALSE(healer->EstaCurando());
  healer->IniciarCuracionIA(&hijo.transform());
  EXPECT_FALSE(healer->EstaCurandoIA()) << "the first tick fails: no health on the target's own object";
  EXPECT_EQ(salud.saludActual, 20);
  // Ten frames give both pops time to finish before the scale is read.
  frames(10, kDt);
  EXPECT_FALSE(rayo->enabled());
  EXPECT_EQ(escalaIcono(), glm::vec3(2)) << "the start and stop pops end at the icon's scale";
}

// One way of losing the target. The lambdas capture nothing, so they convert to plain function
// pointers.
struct CasoCorte {
  const char* nombre;
  void (*cortar)(GameObject& objetivo);
};

TEST_F(LumelleHealerTest, ThePlayersBeamEndsInTheFrameItsTargetIsLost) {
  const CasoCorte casos[] = {
      {"desactivado", [](GameObject& o) { o.setActive(false); }},
      {"fuera de alcance", [](GameObject& o) { o.transform().setPosition({0, 0, 10.5f}); }},
      {"en una capa ignorada", [](GameObject& o) { o.setLayer(kCapaZombies); }},
  };
  float x = 0;
  for (const CasoCorte& caso : casos) {
    GameObject& objetivo = herido(caso.nombre, {x, 0, 2}, 10);
    frames(1, kDt);
    healer->ToggleCuracionLogic();
    ASSERT_TRUE(healer->EstaCurando()) << caso.nombre;
    // Three frames here and one after the cut stay below the 16 of an interval, so the only
    // healing is the starting tick, 10 to 20.
    frames(3, kDt);
    caso.cortar(objetivo);
    frames(1, kDt);
    EXPECT_FALSE(healer->EstaCurando()) << caso.nombre;
    EXPECT_FALSE(rayo->enabled()) << caso.nombre;
    EXPECT_EQ(vidaDe(objetivo), 20) << caso.nombre << ": one tick only";
    // The old target still has only 20 health, so it is switched off to keep the next case's
    // search from choosing it.
    objetivo.setActive(false);
    x += 0.01f;
  }
}

// Unlike the player's beam, the bot's checks its target only at ticks. Health goes 10, 20 at the
// start and 30 at frame 16 although the target is inactive; after the move to 11 units the beam
// lasts until the tick at frame 32 fails.
TEST_F(LumelleHealerTest, TheBotsBeamOutlastsADeactivatedTargetUntilATickFails) {
  GameObject& objetivo = herido("Aliado", {0, 0, 4}, 10);
  frames(1, kDt);
  healer->IniciarCuracionIA(&objetivo.transform());
  ASSERT_TRUE(healer->EstaCurandoIA());
  objetivo.setActive(false);
  frames(16, kDt);
  EXPECT_TRUE(healer->EstaCurandoIA());
  EXPECT_EQ(vidaDe(objetivo), 30) << "still healing the hidden target";

  objetivo.transform().setPosition({0, 0, 11});
  frames(1, kDt);
  EXPECT_TRUE(healer->EstaCurandoIA()) << "out of range is only seen at a tick";
  frames(15, kDt);
  EXPECT_FALSE(healer->EstaCurandoIA());
  EXPECT_EQ(vidaDe(objetivo), 30);
}

TEST_F(LumelleHealerTest, ThePlayerAndTheBotNeverShareTheBeam) {
  GameObject& a = herido("A", {0, 0, 2}, 10);
  GameObject& b = herido("B", {0, 0, 4}, 10);
  frames(1, kDt);

  healer->IniciarCuracionIA(&b.transform());
  ASSERT_TRUE(healer->EstaCurandoIA());
  healer->ToggleCuracionLogic();
  // Both ways of toggling are tried against the bot's beam, the direct call and the key, and the
  // frame that follows lets the key be read.
  pulsar("F");
  frames(1, kDt);
  EXPECT_FALSE(healer->EstaCurando()) << "the toggle is ignored during the bot's beam";
  EXPECT_EQ(healer->Objetivo(), &b.transform());
  healer->DetenerCuracionIA();
  EXPECT_FALSE(healer->EstaCurandoIA());
  EXPECT_EQ(healer->Objetivo(), nullptr);

  // The key has to be released and seen up for a frame, so that the next press counts as a new
  // one.
  soltar("F");
  frames(1, kDt);
  pulsar("F");
  frames(1, kDt);
  ASSERT_TRUE(healer->EstaCurando()) << "the F key toggles";
  // The player's search picks A at 2 units over B at 4, whereas the bot's call names its target
  // itself.
  EXPECT_EQ(healer->Objetivo(), &a.transform());
  healer->IniciarCuracionIA(&b.transform());
  EXPECT_FALSE(healer->EstaCurandoIA()) << "ignored during the player's beam";
  healer->DetenerCuracionIA();
  EXPECT_TRUE(healer->EstaCurando()) << "the bot stops only its own beam";
  healer->ToggleCuracionLogic();
  EXPECT_FALSE(healer->EstaCurando());

  healer->IniciarCuracionIA(&heroe->transform());
  EXPECT_FALSE(healer->EstaCurandoIA()) << "never the hero itself";
  healer->IniciarCuracionIA(nullptr);
  EXPECT_FALSE(healer->EstaCurandoIA());
}

TEST_F(LumelleHealerTest, TheButtonAndThePerformedActionToggle) {
  GameObject& boton = world().createObject("BotonCurar", &world().find("UI")->transform());
  auto& b = boton.addComponent<UiButton>();
  healer->botonCurar = handleOf(&b);  // before the healer's first frame
  // The frame run inside herido is the healer's first, and it is by then that the button is
  // connected. Without it the click below would reach nothing.
  herido("A", {0, 0, 2}, 10);
  ASSERT_TRUE(b.click());
  EXPECT_TRUE(healer->EstaCurando());

  InputActionContext contexto;
  contexto.phase = InputActionPhase::Started;
  healer->OnHeal(contexto);
  contexto.phase = InputActionPhase::Canceled;
  healer->OnHeal(contexto);
  EXPECT_TRUE(healer->EstaCurando()) << "other phases are ignored";
  contexto.phase = InputActionPhase::Performed;
  healer->OnHeal(contexto);
  EXPECT_FALSE(healer->EstaCurando());
}

// The grey level is 0.6 plus 0.4 times a value that climbs to 1 and falls back, with the phase
// advancing 3 per second. After 8 frames the phase is 0.75, giving 0.9; after 12 it is 1.125,
// which folds back to 0.875 and gives 0.95.
TEST_F(LumelleHealerTest, TheIconBlinksGreyToWhiteEveryTwoThirdsOfASecond) {
  herido("A", {0, 0, 2}, 0);
  // A long interval leaves only the starting tick, so the beam cannot end while the colour is
  // being sampled.
  healer->intervaloCuracion = 100;
  frames(1, kDt);
  healer->ToggleCuracionLogic();
  auto gris = [&] { return imagen->color.r; };
  // Two frames have already run, so the lowest grey here shows that the phase counts from the
  // start of the beam and not from the world's clock.
  EXPECT_NEAR(gris(), 0.6f, 1e-5);
  frames(8, kDt);  // phase 0.75
  EXPECT_NEAR(gris(), 0.9f, 1e-5);
  frames(4, kDt);  // phase 1.125: falling again
  EXPECT_NEAR(gris(), 0.95f, 1e-5);
  EXPECT_EQ(imagen->color.g, imagen->color.r);
  EXPECT_EQ(imagen->color.a, 1);
}

// Five of the ten toggles start a beam and each start heals 10, so A goes from 10 to 60. It stays
// wounded throughout, and every start therefore finds a target.
TEST_F(LumelleHealerTest, QuickTogglesLeaveTheIconAtItsScale) {
  herido("A", {0, 0, 2}, 10);
  frames(1, kDt);
  for (int i = 0; i < 10; ++i) {
    healer->ToggleCuracionLogic();
    frames(1, kDt);  // mid-pop
    EXPECT_GT(escalaIcono().x, 2) << "popping";
  }
  frames(10, kDt);
  EXPECT_EQ(escalaIcono(), glm::vec3(2));
  EXPECT_FALSE(healer->EstaCurando()) << "an even number of toggles";
}

TEST_F(LumelleHealerTest, AHeroHiddenMidBeamIsIdleWhenShownAndCanHealAgain) {
  GameObject& a = herido("A", {0, 0, 2}, 10);
  frames(1, kDt);
  healer->ToggleCuracionLogic();
  frames(6, kDt);
  ASSERT_TRUE(healer->EstaCurando());
  heroe->setActive(false);
  // Long enough for the ticks due at frames 16 and 32 of the beam; health staying at 20 shows that
  // none ran while the hero was hidden.
  frames(40, kDt);
  heroe->setActive(true);
  EXPECT_FALSE(healer->EstaCurando()) << "the cut beam is over, not stuck";
  EXPECT_EQ(healer->Objetivo(), nullptr);
  EXPECT_FALSE(rayo->enabled());
  EXPECT_EQ(imagen->color, (Color{0.2f, 0.8f, 0.3f, 1}));
  EXPECT_EQ(escalaIcono(), glm::vec3(2));
  EXPECT_EQ(vidaDe(a), 20);

  frames(1, kDt);
  healer->ToggleCuracionLogic();
  EXPECT_TRUE(healer->EstaCurando());
  EXPECT_EQ(vidaDe(a), 30);

  healer->ToggleCuracionLogic();
  healer->IniciarCuracionIA(&a.transform());
  frames(3, kDt);
  // Hidden and shown with no frame between, so the flag has to be cleared by the change of active
  // state itself and not by a later update.
  heroe->setActive(false);
  heroe->setActive(true);
  EXPECT_FALSE(healer->EstaCurandoIA()) << "the bot's flag clears too";
  healer->IniciarCuracionIA(&a.transform());
  EXPECT_TRUE(healer->EstaCurandoIA());

  healer->DetenerCuracionIA();
  heroe->setActive(false);
  healer->IniciarCuracionIA(&a.transform());
  EXPECT_FALSE(healer->EstaCurandoIA()) << "a hidden hero starts no beam";
  EXPECT_EQ(healer->Objetivo(), nullptr);
  EXPECT_FALSE(rayo->enabled());
}

}  // namespace
}  // namespace savia::test
