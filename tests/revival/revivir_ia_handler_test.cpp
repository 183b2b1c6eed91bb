/*
 * Drives a RevivirIAHandler through falls and revivals of a bot companion, stepping simulated
 * frames and reading back which objects are active, the health, the prompt and the hold timer. The
 * fixture wires companion, hero, inactive body template and prompt by handle and runs one frame
 * before each case. A fall has to come before acercar(), which measures from the body that the
 * fall creates; the key then stays down until soltar(). A second fixture at the end repeats one
 * revival with the references read from a level file.
 */
#include <gtest/gtest.h>

#include <string>

#include "bots/vornak_ia.h"
#include "combat/combat_fixture.h"
#include "platform/input/input.h"
#include "platform/ui/ui.h"
#include "revival/revivir_ia_handler.h"

namespace savia::test {
namespace {

// Exact in binary: 160 frames are the 5 seconds of a revival.
constexpr float kDt = 1.f / 32.f;
// The cases use one frame less as the near miss: 159 frames are 4.96875 s, with no rounding error
// in the sum.
constexpr int kFramesRevivir = 160;

class RevivirIAHandlerTest : public CombatTest {
 public:
  // Hides the base method so that a plain frames(n) steps by kDt; every frame count in these cases
  // depends on that step.
  void frames(int n, float dt = kDt) { CombatTest::frames(n, dt); }

  // A companion at (5, 0, 5) turned 30 degrees with its bot component and
  // health bar, the player's hero far away, the body template and the
  // prompt; the handler on an object of its own.
  void SetUp() override {
    CombatTest::SetUp();
    companero = &amigo("Companero", {5, 0, 5});
    companero->transform().setEulerAngles({0, 30, 0});
    salud = companero->getComponent<SaludEntidad>();
    ia = &companero->addComponent<VornakIA>();
    barra = &world().createObject("Barra").addComponent<UiImage>();
    // With a bar attached, a case can tell a revival that redraws the bar from one that only
    // resets the number.
    salud->barraDeVida = handleOf(barra);
    jugador = &world().createObject("Jugador");
    // 35 units away on both x and z, about 49 in all, so no case starts within reach of a body.
    jugador->transform().setPosition({40, 0, 40});

    GameObject& cuerpo = world().createObject("Cuerpo");
    // The template is inactive, yet the body cloned from it has to be active; the fall case checks
    // that.
    cuerpo.setActive(false);
    texto = &world().createObject("Prompt");

    handler = &world().createObject("Revividor").addComponent<RevivirIAHandler>();
    handler->jugadorIA = companero->handle();
    handler->saludIA = handleOf(salud);
    handler->iaController = handleOf(ia);
    handler->jugadorPrincipal = Handle<Transform>(&jugador->transform(), jugador->lifeToken());
    handler->cuerpoCaidoPrefab.object = cuerpo.handle();
    handler->textoUI = texto->handle();
    frames(1);
  }
  // 1000 is far more than the companion's 100 health. The frame afterwards is needed because the
  // handler notices the fall when it runs, so cuerpo() can be used only after it.
  void caer() {
    salud->RecibirDaño(1000);
    frames(1);
  }
  // Null while nobody is down, so a case calls caer() before using the result.
  GameObject* cuerpo() { return handler->InstanciaCuerpoCaido(); }
  // The player's hero `distancia` units beside the body.
  void acercar(float distancia) {
    // The offset lies along z alone, so the distance to the body is exactly `distancia`. The body
    // is dereferenced without a check: a fall must have placed it.
    jugador->transform().setPosition(cuerpo()->transform().position() + glm::vec3(0, 0, distancia));
  }
  // One key-down event is enough: the key counts as held in the following frames until soltar()
  // sends the release.
  void pulsar() { world().service<Input>().keyEvent("E", true); }
  void soltar() { world().service<Input>().keyEvent("E", false); }

  GameObject* companero = nullptr;
  SaludEntidad* salud = nullptr;
  VornakIA* ia = nullptr;
  UiImage* barra = nullptr;
  GameObject* jugador = nullptr;
  GameObject* texto = nullptr;
  RevivirIAHandler* handler = nullptr;
};

TEST_F(RevivirIAHandlerTest, WhileTheCompanionStandsThePromptIsHiddenAndTheKeyDoesNothing) {
  EXPECT_FALSE(texto->activeSelf()) << "hidden before the first frame";
  salud->RecibirDaño(60);
  // At distance 0 and with a hold longer than a revival takes, only the missing fall can explain
  // that nothing happens. The hit leaves 100 - 60 = 40, and the direct call further down must
  // leave 40 too.
  jugador->transform().setPosition(companero->transform().position());
  pulsar();
  frames(kFramesRevivir + 5);
  EXPECT_TRUE(companero->activeSelf());
  EXPECT_EQ(cuerpo(), nullptr);
  EXPECT_FALSE(texto->activeSelf());
  EXPECT_FLOAT_EQ(salud->saludActual, 40) << "no heal without a fall";
  handler->RevivirJugadorIA();
  EXPECT_FLOAT_EQ(salud->saludActual, 40) << "a standing companion gets no free full heal";
}

TEST_F(RevivirIAHandlerTest, AFallHidesTheCompanionAndPlacesOneBodyWhereItStood) {
  caer();
  EXPECT_FALSE(companero->activeSelf());
  ASSERT_NE(cuerpo(), nullptr);
  EXPECT_TRUE(cuerpo()->activeInHierarchy());
  EXPECT_NEAR(glm::distance(cuerpo()->transform().position(), glm::vec3(5, 0, 5)), 0, 1e-5f);
  EXPECT_NEAR(cuerpo()->transform().eulerAngles().y, 30, 1e-3f);
  // Ten more frames with the companion down would pile up clones if a body were placed per frame
  // instead of per fall.
  frames(10);
  EXPECT_EQ(vivos("Cuerpo(Clone)"), 1) << "one body while down";
  EXPECT_FALSE(texto->activeSelf()) << "the player is far away";
}

TEST_F(RevivirIAHandlerTest, ThePromptShowsInsideTheReachWithOrWithoutTheKey) {
  caer();
  struct Caso {
    float distancia;
    bool visible;
  };
  // The reach is 3 units with the limit included: 3 shows the prompt, 3.01 does not. The order
  // goes in, out, in and out again, so hiding is checked as well as showing, and no key event is
  // sent.
  for (const Caso& c : {Caso{2.f, true}, Caso{3.f, true}, Caso{3.01f, false}, Caso{0.f, true}, Caso{10.f, false}}) {
    acercar(c.distancia);
    frames(1);
    EXPECT_EQ(texto->activeSelf(), c.visible) << "at " << c.distancia;
    EXPECT_EQ(handler->EstaCerca(), c.visible) << "at " << c.distancia;
  }
}

TEST_F(RevivirIAHandlerTest, HoldingTheKeyFiveSecondsInReachRevivesAtFullHealthWithTheBarRedrawn) {
  caer();
  // The fall has emptied the bar, so the full bar expected later must come from the revival.
  EXPECT_FLOAT_EQ(barra->fillAmount(), 0);
  // Kept as a handle because it can still be tested once the body is destroyed, when a plain
  // pointer would dangle.
  Handle<GameObject> primero = cuerpo()->handle();
  acercar(2);
  pulsar();
  frames(kFramesRevivir - 1);
  EXPECT_FALSE(companero->activeSelf()) << "one frame short";
  // The timer adds one dt per frame while the key is down in reach: 159 / 32 = 4.96875 s.
  EXPECT_FLOAT_EQ(handler->TiempoPresionado(), (kFramesRevivir - 1) * kDt);
  frames(1);
  EXPECT_TRUE(companero->activeSelf());
  EXPECT_FLOAT_EQ(salud->saludActual, salud->saludMaxima);
  EXPECT_FLOAT_EQ(barra->fillAmount(), 1) << "redrawn in the revival frame";
  // Prompt and timer are reset in the revival frame itself, although the key is still down and the
  // hero has not moved.
  EXPECT_FALSE(texto->activeSelf());
  EXPECT_FLOAT_EQ(handler->TiempoPresionado(), 0);
  frames(1);
  EXPECT_FALSE(primero) << "the body is gone";
  EXPECT_EQ(handler->InstanciaCuerpoCaido(), nullptr);
}

TEST_F(RevivirIAHandlerTest, ABreakInTheHoldRestartsTheCount) {
  // 157 frames are 4.9 seconds and a bit: short of the 5.
  struct Caso {
    const char* interrupcion;
    bool soltarTecla;
  };
  // Each break lasts one frame. If the 157 frames before it still counted, three more would
  // complete the 160, so surviving another 159 proves that the count began again at 0.
  for (const Caso& c : {Caso{"release the key", true}, Caso{"step out of reach", false}}) {
    SCOPED_TRACE(c.interrupcion);
    caer();
    ASSERT_NE(cuerpo(), nullptr);
    acercar(2);
    pulsar();
    frames(157);
    if (c.soltarTecla) soltar(); else acercar(3.5f);
    frames(1);
    EXPECT_FLOAT_EQ(handler->TiempoPresionado(), 0);
    if (c.soltarTecla) pulsar(); else acercar(2);
    frames(kFramesRevivir - 1);
    EXPECT_FALSE(companero->activeSelf()) << "needs another full 5 seconds";
    frames(1);
    EXPECT_TRUE(companero->activeSelf());
    // The next pass must begin with the key up; otherwise its hold would already be running before
    // its own pulsar().
    soltar();
    frames(1);
  }
}

TEST_F(RevivirIAHandlerTest, ASecondFallPlacesANewBodyAndRevivesAgain) {
  caer();
  Handle<GameObject> primero = cuerpo()->handle();
  acercar(1);
  pulsar();
  frames(kFramesRevivir);
  soltar();
  ASSERT_TRUE(companero->activeSelf());
  // Moves the revived companion so that the next body shows whether it is placed at the latest
  // fall or at the first one.
  companero->transform().setPosition({-4, 0, 2});
  caer();
  // The old handle stays empty although a body of the same name exists again: it refers to one
  // object, not to a name.
  EXPECT_FALSE(primero);
  ASSERT_NE(cuerpo(), nullptr);
  EXPECT_FALSE(companero->activeSelf());
  EXPECT_NEAR(glm::distance(cuerpo()->transform().position(), glm::vec3(-4, 0, 2)), 0, 1e-5f);
  EXPECT_EQ(vivos("Cuerpo(Clone)"), 1);
  acercar(1);
  pulsar();
  frames(kFramesRevivir);
  EXPECT_TRUE(companero->activeSelf()) << "no limit on revivals";
  EXPECT_FLOAT_EQ(salud->saludActual, 100);
}

TEST_F(RevivirIAHandlerTest, OnlyTheBotComponentsOwnFlagMatters) {
  // Hidden companion, enabled bot: the handler works (see the other cases).
  // Disabled bot: no fall is detected...
  ia->setEnabled(false);
  salud->RecibirDaño(1000);
  frames(3);
  EXPECT_TRUE(companero->activeSelf());
  EXPECT_EQ(cuerpo(), nullptr);
  ia->setEnabled(true);
  // One frame after enabling the bot is enough without a new hit, so the fall is read from the
  // state of the health and not from the moment of the damage.
  frames(1);
  ASSERT_NE(cuerpo(), nullptr);
  // ...and nobody is revived.
  acercar(1);
  pulsar();
  frames(10);
  // The hold has run for ten frames by now, and the key stays down through the rest of the case.
  ia->setEnabled(false);
  frames(kFramesRevivir);
  EXPECT_FALSE(companero->activeSelf());
  ia->setEnabled(true);
  // A whole revival time is stepped here, so the result does not depend on whether the first ten
  // frames of the hold were kept.
  frames(kFramesRevivir);
  EXPECT_TRUE(companero->activeSelf());
}

TEST_F(RevivirIAHandlerTest, AFallenPlayerHeroRevivesNobody) {
  caer();
  acercar(1);
  // The hero is within reach and the key is pressed, which leaves its inactive object as the only
  // thing that can prevent the revival.
  jugador->setActive(false);
  pulsar();
  frames(kFramesRevivir + 5);
  EXPECT_FALSE(companero->activeSelf());
  EXPECT_FALSE(texto->activeSelf());
}

TEST_F(RevivirIAHandlerTest, WithoutABodyTemplateTheCompanionStaysDownForGood) {
  handler->cuerpoCaidoPrefab = Template{};
  caer();
  EXPECT_FALSE(companero->activeSelf());
  // No body exists, so acercar() cannot be used. Standing on the companion's own position rules
  // out distance as the reason that nothing happens.
  jugador->transform().setPosition(companero->transform().position());
  pulsar();
  frames(kFramesRevivir + 5);
  EXPECT_FALSE(companero->activeSelf());
  EXPECT_FALSE(texto->activeSelf());
}

TEST_F(RevivirIAHandlerTest, WithoutAPromptTheRevivalStillWorks) {
  // The prompt is optional: without it the fall, the count and the revival must all go on. The
  // references that are required follow in the next case.
  handler->textoUI = {};
  caer();
  acercar(1);
  pulsar();
  frames(kFramesRevivir);
  EXPECT_TRUE(companero->activeSelf());
}

TEST_F(RevivirIAHandlerTest, EachMissingRequiredReferenceLeavesTheHandlerIdle) {
  struct Caso {
    const char* falta;
    // Lambdas without captures convert to this plain function pointer; each one clears a single
    // reference.
    void (*quitar)(RevivirIAHandler&);
  };
  const Caso casos[] = {
      {"jugadorIA", [](RevivirIAHandler& h) { h.jugadorIA = {}; }},
      {"saludIA", [](RevivirIAHandler& h) { h.saludIA = {}; }},
      {"iaController", [](RevivirIAHandler& h) { h.iaController = {}; }},
      {"jugadorPrincipal", [](RevivirIAHandler& h) { h.jugadorPrincipal = {}; }},
  };
  // The fixture's own handler is fully wired and would hide the companion at the hit, which would
  // spoil the check on the incomplete one.
  handler->setEnabled(false);
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.falta);
    RevivirIAHandler& h = world().createObject("Otro").addComponent<RevivirIAHandler>();
    h.jugadorIA = handler->jugadorIA;
    h.saludIA = handler->saludIA;
    h.iaController = handler->iaController;
    h.jugadorPrincipal = handler->jugadorPrincipal;
    h.cuerpoCaidoPrefab = handler->cuerpoCaidoPrefab;
    // Cleared before any frame is stepped, so this handler never runs with a full set of
    // references.
    c.quitar(h);
    salud->RecibirDaño(1000);
    frames(2);
    EXPECT_TRUE(companero->activeSelf()) << "no fall detected";
    EXPECT_EQ(h.InstanciaCuerpoCaido(), nullptr);
    EXPECT_EQ(vivos("Cuerpo(Clone)"), 0);
    // Nobody revives the companion here, so its health is restored by hand for the next pass.
    salud->saludActual = 100;
    world().destroy(h.gameObject());
    frames(1);
  }
  EXPECT_EQ(world().log().countCaptured(LogLevel::Error, ""), 0) << "nothing is logged";
}

TEST_F(RevivirIAHandlerTest, ACompanionThatDestroysItselfOnDeathIsReportedAtSetUp) {
  EXPECT_EQ(world().log().countCaptured(LogLevel::Warning, "destruye su objeto al morir"), 0);
  GameObject& otro = amigo("OtroCompanero", {0, 0, 0}, 100, true);
  auto& h = world().createObject("OtroRevividor").addComponent<RevivirIAHandler>();
  // Only the health is wired, so the report does not depend on the other references. The fixture's
  // own companion has caused no such warning, which the count of 0 above confirms.
  h.saludIA = handleOf(otro.getComponent<SaludEntidad>());
  frames(1);
  EXPECT_EQ(world().log().countCaptured(LogLevel::Warning, "destruye su objeto al morir"), 1);
}

}  // namespace
}  // namespace savia::test

#include <filesystem>
#include <fstream>

namespace savia::test {
namespace {

// A level wires the handler by references of its own file; the revival then
// runs as in code.
class RevivirIAHandlerEscenaTest : public WorldTest {
 public:
  // Points the asset folder into the temporary directory, where the case writes its level, so that
  // the scene service finds it by name.
  WorldOptions options() override {
    WorldOptions o = WorldTest::options();
    o.assetsDir = tempDir() / "assets";
    return o;
  }
};

TEST_F(RevivirIAHandlerEscenaTest, ALevelWiresTheHandlerAndTheCompanionComesBack) {
  std::filesystem::create_directories(tempDir() / "assets" / "scenes");
  // The stream is a temporary and closes at the end of this statement, so the level is completely
  // on disk before it is loaded. The one id "companero" serves three fields, which take the
  // object, its health and its bot from it.
  std::ofstream(tempDir() / "assets" / "scenes" / "Revivir.json") << R"({"objects": [
    {"id": "companero", "name": "Companero", "position": [1, 0, 2], "components": [
      {"type": "SaludEntidad", "fields": {"destruirAlMorir": false}},
      {"type": "VornakIA"}]},
    {"id": "jugador", "name": "Jugador", "position": [1, 0, 4]},
    {"id": "cuerpo", "name": "Cuerpo", "active": false},
    {"id": "prompt", "name": "Prompt"},
    {"name": "Revividor", "components": [
      {"type": "RevivirIAHandler", "fields": {
        "jugadorIA": {"ref": "companero"}, "saludIA": {"ref": "companero"},
        "iaController": {"ref": "companero"}, "jugadorPrincipal": {"ref": "jugador"},
        "cuerpoCaidoPrefab": {"ref": "cuerpo"}, "textoUI": {"ref": "prompt"},
        "tiempoParaRevivir": 1, "teclaRevivir": "F"}}]}
  ]})";
  ASSERT_TRUE(world().service<SceneService>().loadSceneNow("Revivir"));
  GameObject* companero = world().find("Companero");
  GameObject* prompt = world().find("Prompt");
  ASSERT_NE(companero, nullptr);
  ASSERT_NE(prompt, nullptr);
  world().step(kDt);
  EXPECT_FALSE(prompt->activeSelf());
  companero->getComponent<SaludEntidad>()->RecibirDaño(1000);
  world().step(kDt);
  EXPECT_FALSE(companero->activeSelf());
  EXPECT_TRUE(prompt->activeSelf()) << "the player stands 2 units away";
  world().service<Input>().keyEvent("F", true);
  // 32 steps of 1/32 s make the level's tiempoParaRevivir of 1 s; with the 5 s of the cases above
  // the companion would still be down.
  for (int i = 0; i < 32; ++i) world().step(kDt);
  EXPECT_TRUE(companero->activeSelf()) << "one second of the level's key";
  EXPECT_FLOAT_EQ(companero->getComponent<SaludEntidad>()->saludActual, 100);
  EXPECT_EQ(world().log().countCaptured(LogLevel::Error, ""), 0);
}

}  // namespace
}  // namespace savia::test
