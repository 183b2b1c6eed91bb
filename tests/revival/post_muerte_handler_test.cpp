/*
 * Checks what happens between a hero's fall and its revival or final loss. A deadly hit hides the
 * hero and puts a marker, a countdown and a button in its place; an ally standing by the marker
 * for 2 seconds or a click on the button brings it back, and after 15 seconds it is removed. The
 * tests cause the fall through the hero's health, move allies relative to the marker and count
 * frames up to the one that decides. SetUp wires the handler completely, and single tests then
 * take parts away or add to them.
 */
#include <gtest/gtest.h>

#include <string>

#include "combat/combat_fixture.h"
#include "platform/ui/ui.h"
#include "revival/post_muerte_handler.h"

namespace savia::test {
namespace {

// Exact in binary: 64 frames are the 2 seconds of a revival.
constexpr float kDt = 1.f / 32.f;

class PostMuerteHandlerTest : public CombatTest {
 public:
  // Makes the exact step the default; a test may still pass another frame time.
  void frames(int n, float dt = kDt) { CombatTest::frames(n, dt); }

  // A hero at (5, 0, 5) turned 30 degrees, an ally far away, the marker and
  // counter templates, the button and the effect; the handler in between.
  void SetUp() override {
    CombatTest::SetUp();
    heroe = &amigo("Heroe", {5, 0, 5});
    heroe->transform().setEulerAngles({0, 30, 0});
    salud = heroe->getComponent<SaludEntidad>();
    barra = &world().createObject("Barra").addComponent<UiImage>();
    salud->barraDeVida = handleOf(barra);
    aliado = &world().createObject("Aliado");
    aliado->transform().setPosition({40, 0, 40});

    GameObject& marca = world().createObject("Marca");
    // The templates are off, yet their clones are expected to be active after a fall, so the
    // handler has to switch them on.
    marca.setActive(false);
    // Built outside the world and entered only when its canvas and text are in place, so the
    // template never joins half made.
    GameObject& contador = world().createDetached("Contador");
    contador.setActive(false);
    contador.addComponent<UiCanvas>();
    GameObject& texto = world().createDetached("Texto");
    texto.transform().setParent(&contador.transform(), false);
    texto.addComponent<UiText>();
    world().enter(contador);

    GameObject& canvas = world().createObject("Canvas");
    canvas.addComponent<UiCanvas>();
    boton = &world().createObject("BotonRevivir", &canvas.transform()).addComponent<UiButton>();
    efecto = &world().createObject("EfectoRevivir");

    GameObject& h = world().createObject("Revividor");
    handler = &h.addComponent<PostMuerteHandler>();
    handler->jugador = heroe->handle();
    handler->saludJugador = handleOf(salud);
    handler->objetoPostMuerte.object = marca.handle();
    handler->contadorPrefab.object = contador.handle();
    handler->jugadoresAsignadores.push_back(ref(*aliado));
    handler->botonRevivir = handleOf(boton);
    handler->efectoRevivirExistente = efecto->handle();
    // The handler's first frame hides the button and the effect; without it the tests would start
    // with both visible.
    frames(1);
  }
  // Combines the transform's pointer with the life token of its object, so the handler can tell
  // when an assigned hero no longer exists.
  static Handle<Transform> ref(GameObject& o) { return Handle<Transform>(&o.transform(), o.lifeToken()); }
  // Far more than the hero's 100 health, so one hit is enough. The fall is handled inside this
  // call, before any frame runs.
  void caer() { salud->RecibirDaño(1000); }
  std::string cuenta() {
    GameObject* c = handler->InstanciaContador();
    return c ? c->getComponentInChildren<UiText>(true)->text : std::string("(sin contador)");
  }
  // Needs a marker, so call it, and acercar, only after a fall with a marker template assigned.
  glm::vec3 marca() { return handler->InstanciaPostMuerte()->transform().position(); }
  // Moves along x only, so the distance to the marker is exactly the given number; a negative one
  // means the other side.
  void acercar(GameObject& quien, float distancia) {
    quien.transform().setPosition(marca() + glm::vec3(distancia, 0, 0));
  }

  GameObject* heroe = nullptr;
  SaludEntidad* salud = nullptr;
  UiImage* barra = nullptr;
  GameObject* aliado = nullptr;
  UiButton* boton = nullptr;
  GameObject* efecto = nullptr;
  PostMuerteHandler* handler = nullptr;
};

// The texts a player reads: who fell, over a countdown on a dark panel, and
// who was lost once the countdown ran out.
TEST_F(PostMuerteHandlerTest, TheFallAndTheLossAreSaidOnScreenOnDarkPanels) {
  handler->nombreHeroe = "Skrit";
  caer();
  frames(1);
  GameObject* contador = handler->InstanciaContador();
  ASSERT_NE(contador, nullptr);
  UiText* texto = contador->getComponentInChildren<UiText>(true);
  ASSERT_NE(texto->gameObject().getComponent<UiImage>(), nullptr) << "the countdown gets a panel behind it";
  EXPECT_LT(texto->gameObject().getComponent<UiImage>()->color.r, 0.2f);
  // Joins all texts, each closed by a bar, so the search below matches only a text that ends right
  // after "ha caído".
  std::string avisos;
  for (UiText* t : contador->getComponentsInChildren<UiText>(true)) avisos += t->text + "|";
  EXPECT_NE(avisos.find("Skrit ha caído|"), std::string::npos) << avisos;
  EXPECT_EQ(cuenta(), "Tiempo restante: 15") << "the countdown line itself is unchanged";

  // 15 * 32 frames are 15 seconds; with the frame already run, the countdown is surely over.
  frames(15 * 32);
  GameObject* perdido = world().find("AvisoHeroe");
  ASSERT_NE(perdido, nullptr);
  EXPECT_EQ(perdido->getComponentInChildren<UiText>()->text, "Skrit se ha perdido");
  // Another 160 frames, 5 seconds, within which the loss notice has to remove itself.
  frames(5 * 32);
  EXPECT_EQ(world().find("AvisoHeroe"), nullptr) << "the notice leaves by itself";
}

TEST_F(PostMuerteHandlerTest, WithoutANameTheNoticeUsesTheHeroObjectsName) {
  caer();
  frames(1);
  std::string avisos;
  for (UiText* t : handler->InstanciaContador()->getComponentsInChildren<UiText>(true)) avisos += t->text + "|";
  EXPECT_NE(avisos.find("Heroe ha caído|"), std::string::npos) << avisos;
}

TEST_F(PostMuerteHandlerTest, BeforeAnyFallTheButtonAndEffectAreHiddenAndHitsChangeNothing) {
  EXPECT_FALSE(boton->gameObject().activeSelf());
  EXPECT_FALSE(efecto->activeSelf());
  // Leaves 40 of 100 health. The click below must not fill it up, since the hero never fell.
  salud->RecibirDaño(60);
  frames(1);
  EXPECT_FALSE(handler->EstaEnPostMuerte());
  EXPECT_TRUE(heroe->activeSelf());
  EXPECT_EQ(vivos("Marca(Clone)"), 0);
  handler->RevivirJugador();  // a click while the hero stands
  EXPECT_FLOAT_EQ(salud->saludActual, 40) << "ignored";
  EXPECT_FALSE(efecto->activeSelf());
}

TEST_F(PostMuerteHandlerTest, AFallHidesTheHeroAndPlacesMarkerCounterAndButtonOnce) {
  caer();
  EXPECT_FALSE(heroe->activeSelf());
  EXPECT_TRUE(handler->EstaEnPostMuerte());
  ASSERT_NE(handler->InstanciaPostMuerte(), nullptr);
  EXPECT_TRUE(handler->InstanciaPostMuerte()->activeInHierarchy());
  EXPECT_NEAR(glm::distance(marca(), glm::vec3(5, 0, 5)), 0, 1e-5f) << "where the hero fell";
  EXPECT_NEAR(handler->InstanciaPostMuerte()->transform().eulerAngles().y, 30, 1e-3f);
  ASSERT_NE(handler->InstanciaContador(), nullptr);
  EXPECT_TRUE(handler->InstanciaContador()->activeInHierarchy());
  EXPECT_TRUE(boton->gameObject().activeSelf());
  EXPECT_FLOAT_EQ(handler->TiempoRestante(), 15);

  frames(10);
  // Damage to a hero already down reports to the handler again. Treating that as a new fall would
  // add a second marker and put the countdown back to 15; it must stay at 15 - 10/32 = 14.6875.
  salud->RecibirDaño(5);  // the body is hit again (another notification)
  EXPECT_EQ(vivos("Marca(Clone)"), 1) << "no second marker";
  EXPECT_EQ(vivos("Contador(Clone)"), 1);
  EXPECT_FLOAT_EQ(handler->TiempoRestante(), 15 - 10 * kDt) << "the countdown goes on";
}

TEST_F(PostMuerteHandlerTest, TheCountdownShowsWholeSecondsRoundedUpAndExpiryRemovesTheHeroForGood) {
  caer();
  frames(1);
  EXPECT_EQ(cuenta(), "Tiempo restante: 15");
  while (handler->TiempoRestante() > 14.2f + 1e-4f) frames(1);
  EXPECT_EQ(cuenta(), "Tiempo restante: 15") << "14.2 left shows 15";
  while (handler->TiempoRestante() > 1) frames(1);
  frames(1);
  EXPECT_EQ(cuenta(), "Tiempo restante: 1") << "the last second shows 1";
  // Stops with one frame of time left. The small margin keeps rounding from adding or dropping a
  // frame.
  while (handler->TiempoRestante() > kDt + 1e-4f) {
    frames(1);
    ASSERT_EQ(cuenta(), "Tiempo restante: 1");
  }
  ASSERT_TRUE(heroe->activeSelf() == false);
  // The hero is destroyed in the next frame, so its plain pointer must not be used after that; the
  // handle turns false instead.
  Handle<GameObject> h = heroe->handle();
  frames(1);  // reaches 0
  EXPECT_FALSE(h) << "the hero is gone";
  EXPECT_FALSE(world().log().hasCaptured("ERROR CRÍTICO")) << "removal on expiry is no outside destruction";
  EXPECT_EQ(vivos("Marca(Clone)"), 0);
  EXPECT_EQ(vivos("Contador(Clone)"), 0);
  EXPECT_FALSE(boton->gameObject().activeSelf());
  EXPECT_FALSE(handler->EstaEnPostMuerte());
  // Expiry hid the button. It is shown again by hand so that the click reaches it and proves that
  // nothing is revived.
  boton->gameObject().setActive(true);
  EXPECT_TRUE(boton->click());
  frames(2);
  EXPECT_FALSE(efecto->activeSelf()) << "a click after expiry does nothing";
}

TEST_F(PostMuerteHandlerTest, StandingByTheMarkerForTwoSecondsRevivesAtFullHealth) {
  caer();
  EXPECT_EQ(barra->fillAmount(), 0);
  acercar(*aliado, 3);  // exactly at the radius
  // 63 frames are 1.96875 seconds, one frame short of the 2 needed. The ally stands at exactly 3,
  // so the limit itself counts as in range.
  frames(63);
  EXPECT_TRUE(handler->EstaEnPostMuerte());
  EXPECT_FLOAT_EQ(handler->ContadorRevivir(), 63 * kDt);
  frames(1);
  EXPECT_FALSE(handler->EstaEnPostMuerte());
  EXPECT_TRUE(heroe->activeSelf());
  EXPECT_FLOAT_EQ(salud->saludActual, 100);
  EXPECT_EQ(barra->fillAmount(), 1) << "the bar is redrawn";
  EXPECT_FALSE(boton->gameObject().activeSelf());
  frames(1);
  EXPECT_EQ(vivos("Marca(Clone)"), 0);
  EXPECT_EQ(vivos("Contador(Clone)"), 0);
  EXPECT_TRUE(efecto->activeSelf());
  // With the frame above, 63 frames have passed since the revival, still under 2 seconds; two more
  // make 65 and pass the limit.
  frames(62);
  EXPECT_TRUE(efecto->activeSelf());
  frames(2);
  EXPECT_FALSE(efecto->activeSelf()) << "hidden 2 seconds after the revival";
}

TEST_F(PostMuerteHandlerTest, RevivalAndExpiryLandOnTheirFrameAtAnyFrameRate) {
  // The frame counts are the duration divided by the step, for example 2 / 0.02 = 100 and 15 / 0.1
  // = 150. Steps of 0.02 and 0.1 have no exact binary form, so their sums can miss the limit
  // slightly; the handler must still act on the same frame.
  struct Caso {
    float dt;
    int framesRevivir;   // 2 s
    int framesExpirar;   // 15 s
  } casos[] = {{0.02f, 100, 750}, {0.1f, 20, 150}, {1.f / 32, 64, 480}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(testing::Message() << "dt " << c.dt);
    caer();
    acercar(*aliado, 1);
    frames(c.framesRevivir - 1, c.dt);
    ASSERT_TRUE(handler->EstaEnPostMuerte());
    frames(1, c.dt);
    EXPECT_FALSE(handler->EstaEnPostMuerte()) << "revived on the frame that completes 2 s";
    // Left by the marker, the ally would revive the hero long before the 15 seconds of the second
    // fall.
    aliado->transform().setPosition({40, 0, 40});
    frames(1, c.dt);
    caer();
    frames(c.framesExpirar - 1, c.dt);
    ASSERT_TRUE(handler->EstaEnPostMuerte()) << "one frame before the 15 s";
    // Brought back by the button instead, to go on with the next case.
    boton->click();
    frames(1, c.dt);
  }
  // Expiry destroys the hero for good, so the loop stops a frame short of it and only this last
  // run goes through to frame 750.
  caer();
  frames(749, 0.02f);
  ASSERT_TRUE(handler->EstaEnPostMuerte());
  Handle<GameObject> h = heroe->handle();
  frames(1, 0.02f);
  EXPECT_FALSE(handler->EstaEnPostMuerte()) << "expired on the frame that completes 15 s";
  EXPECT_FALSE(h);
}

TEST_F(PostMuerteHandlerTest, OneFrameOutOfRangeRestartsTheAttempt) {
  caer();
  acercar(*aliado, 1);
  frames(63);
  // Just past the radius of 3. A single frame out here sets the attempt back to 0, so the next one
  // needs all 64 frames again.
  acercar(*aliado, 3.01f);
  frames(1);
  EXPECT_EQ(handler->ContadorRevivir(), 0);
  acercar(*aliado, 1);
  frames(63);
  EXPECT_TRUE(handler->EstaEnPostMuerte()) << "63 + 63 frames, but not in a row";
  frames(1);
  EXPECT_FALSE(handler->EstaEnPostMuerte());
}

TEST_F(PostMuerteHandlerTest, TwoHeroesInRangeReviveNoFasterThanOne) {
  GameObject& otro = world().createObject("Otro");
  // The empty entry goes first, so the search has to step over it to reach the heroes behind it.
  handler->jugadoresAsignadores.insert(handler->jugadoresAsignadores.begin(), Handle<Transform>());  // a missing entry
  handler->jugadoresAsignadores.push_back(ref(otro));
  caer();
  acercar(*aliado, 1);
  acercar(otro, -1);
  // If each hero in range added its own time, the revival would have come after 32 frames.
  frames(63);
  EXPECT_TRUE(handler->EstaEnPostMuerte());
  frames(1);
  EXPECT_FALSE(handler->EstaEnPostMuerte());
}

TEST_F(PostMuerteHandlerTest, AFallenHeroRevivesNobodyNotEvenItself) {
  // Two heroes that may revive each other, and the hero in its own list.
  GameObject& caido = amigo("Caido", {0, 0, 0});
  // Replaces the whole list, so the ally from SetUp cannot revive anyone in this test.
  handler->jugadoresAsignadores = {ref(caido), ref(*heroe)};
  caer();
  acercar(caido, 1);
  caido.setActive(false);  // it is down too, hidden right by the marker
  // 200 frames are 6.25 seconds: more than three times what a revival takes, but well before the
  // hero is lost at 15.
  frames(200);
  EXPECT_TRUE(handler->EstaEnPostMuerte()) << "the hidden hero under its own marker does not count";
  EXPECT_EQ(handler->ContadorRevivir(), 0);
  caido.setActive(true);
  frames(64);
  EXPECT_FALSE(handler->EstaEnPostMuerte()) << "once standing it revives";
}

TEST_F(PostMuerteHandlerTest, WithoutAssignedHeroesOnlyTheButtonRevives) {
  handler->jugadoresAsignadores.clear();
  caer();
  // Over 3 seconds, enough for a revival if an empty list were taken as somebody being near.
  frames(100);
  EXPECT_TRUE(handler->EstaEnPostMuerte());
  ASSERT_TRUE(boton->click());
  EXPECT_FALSE(handler->EstaEnPostMuerte());
  EXPECT_TRUE(heroe->activeSelf());
  EXPECT_FLOAT_EQ(salud->saludActual, 100);
  EXPECT_FALSE(boton->gameObject().activeSelf());
}

TEST_F(PostMuerteHandlerTest, ASecondRevivalRestartsTheEffectsFullDuration) {
  caer();
  boton->click();
  // The second revival comes 1 second into the first effect. After 63 more frames the first would
  // have ended at 64 of its 95, so the effect is still visible only because its time began anew.
  frames(32);
  caer();
  boton->click();
  frames(63);
  EXPECT_TRUE(efecto->activeSelf()) << "2 s after the first revival, 1 s after the second... still shown";
  frames(2);
  EXPECT_FALSE(efecto->activeSelf());
}

TEST_F(PostMuerteHandlerTest, WithoutMarkerTheCountdownAndTheButtonStillWork) {
  handler->objetoPostMuerte = {};
  handler->contadorPrefab = {};
  aliado->transform().setPosition({5, 0, 5});  // where the hero fell: no marker to stand by
  caer();
  // 100 frames take 3.125 seconds off the countdown, which therefore runs without a counter to
  // show it. The ally revives nobody, since nearness is measured from the marker.
  frames(100);
  EXPECT_TRUE(handler->EstaEnPostMuerte());
  EXPECT_FLOAT_EQ(handler->TiempoRestante(), 15 - 100 * kDt);
  boton->click();
  EXPECT_FALSE(handler->EstaEnPostMuerte());
}

TEST_F(PostMuerteHandlerTest, AHealthThatDestroysItsObjectIsReported) {
  GameObject& otro = amigo("Fragil", {0, 0, 0}, 100, true);
  GameObject& h = world().createObject("OtroRevividor");
  auto& p = h.addComponent<PostMuerteHandler>();
  p.jugador = otro.handle();
  p.saludJugador = handleOf(otro.getComponent<SaludEntidad>());
  // Nobody falls here. The warning has to come in the handler's first frame, when it looks at the
  // health assigned to it.
  frames(1);
  EXPECT_EQ(world().log().countCaptured(LogLevel::Warning, "destruye su objeto al morir"), 1);
}

}  // namespace
}  // namespace savia::test
