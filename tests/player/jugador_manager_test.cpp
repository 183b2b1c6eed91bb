/*
 * Drives JugadorManager through whole frames and checks that one hero is under player control
 * while the others run as bots. A test builds its heroes with heroe(), which records them in
 * heroes, and then calls manager(), which copies that list into the component, so heroes made
 * after that call stay unknown to it. Key presses go in through tecla(), and the outcome is read
 * back with indiceActual() and controla(), which both work on positions in heroes. The static
 * ConfigurarJugador is also tested on its own, without a manager.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "bots/shoot_rushback_ia.h"
#include "bots/vornak_ia.h"
#include "bots/vornak_shoot_ia.h"
#include "heroes/vornak_shoot.h"
#include "platform/navigation/navigation.h"
#include "player/input_fixture.h"
#include "platform/audio/audio_source.h"
#include "player/jugador_manager.h"
#include "player/player_movement.h"

namespace savia::test {
namespace {

// A hero controller that may leave the movement component to the manager,
// as the touch controller does.
class ControlDePrueba : public Component, public ControlHeroe {
  SAVIA_COMPONENT(ControlDePrueba)
 public:
  static void reflect(Reflect<ControlDePrueba>&) {}
  void SetControlJugador(bool esJugador) override { jugador = esJugador; }
  bool EsControladoPorJugador() const override { return jugador; }
  bool ConmutaMovimiento() const override { return conmuta; }
  bool jugador = true;
  // False lets ConfigurarJugador switch PlayerMovement along with the mode; true makes it leave
  // that component as it finds it.
  bool conmuta = false;
};
SAVIA_REGISTER(ControlDePrueba)

class JugadorManagerTest : public CombatTest {
 public:
  // Raw pointers into one hero's object, valid only while that object lives. A test that destroys
  // a hero has to drop its entry from heroes before it walks the list again.
  struct Heroe {
    GameObject* o = nullptr;
    VornakShoot* shoot = nullptr;
    VornakIA* ia = nullptr;
    NavMeshAgent* agente = nullptr;
    PlayerInput* entrada = nullptr;
    Camera* primaria = nullptr;
    Camera* secundaria = nullptr;
    bool jugador() const { return shoot->EsControladoPorJugador(); }
    std::string mapa() const {
      // With no active map a placeholder is returned, so controla() can compare and print the name
      // without a null check of its own.
      return entrada->currentActionMap() ? entrada->currentActionMap()->name() : std::string("(ninguno)");
    }
  };

  void SetUp() override {
    CombatTest::SetUp();
    // A walkable surface 60 units on a side, for the NavMeshAgent that each hero carries.
    world().createObject("Patio").addComponent<NavWalkable>().size = {60, 0, 60};
  }

  // The hero is assembled detached and enters the world once its components and cameras are in
  // place. With conSecundaria false, secundaria stays null.
  Heroe heroe(const std::string& nombre, float x, bool conSecundaria = true) {
    Heroe h;
    GameObject& o = world().createDetached(nombre);
    o.transform().setPosition({x, 0, 0});
    h.o = &o;
    h.shoot = &o.addComponent<VornakShoot>();
    h.ia = &o.addComponent<VornakIA>();
    h.agente = &o.addComponent<NavMeshAgent>();
    // No callbacks are bound, since these tests look only at which action map is current.
    h.entrada = &enlazarAcciones(world(), o, {});
    auto camara = [&](const std::string& n) {
      GameObject& c = world().createDetached(n);
      // Parented to the hero, so the single enter() below takes the cameras in with it.
      c.transform().setParent(&o.transform(), false);
      return &c.addComponent<Camera>();
    };
    h.primaria = camara(nombre + "CamPrimaria");
    if (conSecundaria) h.secundaria = camara(nombre + "CamSecundaria");
    world().enter(o);
    heroes.push_back(h);
    return h;
  }

  // The manager with every hero made so far, in order; `noSeleccionables`
  // by index.
  JugadorManager& manager(const std::vector<int>& noSeleccionables = {}) {
    // The component is added to a live object and its lists are filled afterwards, so the manager
    // can act on them only in a later step. Callers run frames(1) before they check anything.
    GameObject& o = world().createObject("Manager");
    auto& m = o.addComponent<JugadorManager>();
    for (const Heroe& h : heroes) {
      // The three lists run in parallel: index i has to mean the same hero in each. A hero without
      // a secondary camera therefore still gets an entry in camarasSecundarias.
      m.jugadores.push_back(h.o->handle());
      m.camarasPrimarias.push_back(handleOf(h.primaria));
      m.camarasSecundarias.push_back(handleOf(h.secundaria));
    }
    for (int i : noSeleccionables) m.jugadoresNoSeleccionables.push_back(heroes[static_cast<std::size_t>(i)].o->handle());
    return m;
  }

  int indiceActual(const JugadorManager& m) const {
    // Compares objects, so the result is a position in heroes, which need not match the manager's
    // own list once a test has erased an entry. It is -1 when the current hero is not in heroes.
    for (std::size_t i = 0; i < heroes.size(); ++i)
      if (heroes[i].o == m.ObtenerJugadorActual()) return static_cast<int>(i);
    return -1;
  }
  // Exactly `i` in player mode (bots for the rest, map "UI"), and only `camara`
  // of all the listed cameras enabled.
  testing::AssertionResult controla(int i, const Camera* camara) const {
    for (std::size_t k = 0; k < heroes.size(); ++k) {
      const Heroe& h = heroes[k];
      const bool esJugador = static_cast<int>(k) == i;
      // Four things must agree on the mode. For a player: shooter under player control, VornakIA
      // inactive, agent disabled, map "Jugador". A bot is the reverse of each, so a hero left
      // halfway between the two fails.
      if (h.jugador() != esJugador || h.ia->Activa() == esJugador || h.agente->enabled() == esJugador ||
          h.mapa() != (esJugador ? "Jugador" : "UI"))
        return testing::AssertionFailure() << h.o->name() << " is not in " << (esJugador ? "player" : "bot")
                                           << " mode (map " << h.mapa() << ")";
      // The null check skips the missing secondary camera of a hero built without one.
      for (const Camera* c : {h.primaria, h.secundaria})
        if (c && c->enabled() != (c == camara))
          return testing::AssertionFailure() << c->gameObject().name() << (c->enabled() ? " enabled" : " disabled");
    }
    return testing::AssertionSuccess();
  }
  // One frame with the key down and one with it up, so each call gives a fresh key-down and leaves
  // nothing held for the next call.
  void tecla(const char* k) {
    world().service<Input>().keyEvent(k, true);
    frames(1);
    world().service<Input>().keyEvent(k, false);
    frames(1);
  }

  // Filled by heroe() in creation order; a position here is the index that manager() and
  // controla() take.
  std::vector<Heroe> heroes;
};

TEST_F(JugadorManagerTest, TheFirstHeroIsARandomSelectableOneAndEveryHeroIsConfigured) {
  heroe("A", 0);
  heroe("B", 3);
  heroe("C", 6);
  std::set<int> elegidos;
  for (std::uint64_t semilla = 1; semilla <= 24; ++semilla) {
    SCOPED_TRACE(testing::Message() << "seed " << semilla);
    // Reseeding before each new manager varies the draw but keeps every run repeatable. With hero
    // 1 barred, the heroes drawn over the 24 seeds must be exactly 0 and 2.
    world().random().reseed(semilla);
    JugadorManager& m = manager({1});
    frames(1);
    const int i = indiceActual(m);
    ASSERT_NE(i, -1);
    EXPECT_NE(i, 1) << "never a non-selectable hero";
    EXPECT_TRUE(controla(i, heroes[static_cast<std::size_t>(i)].primaria));
    elegidos.insert(i);
    // The old manager goes before the next seed, otherwise two of them would drive the same
    // heroes.
    world().destroy(m.gameObject());
    frames(1);
  }
  EXPECT_EQ(elegidos, (std::set<int>{0, 2})) << "either selectable hero can start";
}

TEST_F(JugadorManagerTest, WithoutSelectableHeroesItSaysSoTouchesNothingAndSwitchesTheListsEveryFrame) {
  struct Caso {
    const char* nombre;
    bool conHeroes;
  } casos[] = {{"empty list", false}, {"only non-selectable heroes", true}};
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    // Entries from the previous case point to destroyed heroes and the captured log still holds
    // its error, so both are emptied before anything is counted again.
    heroes.clear();
    world().log().clearCapture();
    if (caso.conHeroes) {
      heroe("A", 0);
      heroe("B", 3);
      // Leaves both of A's cameras on and B as a bot, a mix that choosing a hero and a single
      // camera would upset. Finding it unchanged later shows that the manager stopped before that
      // step.
      heroes[0].primaria->setEnabled(true);
      heroes[1].shoot->SetControlJugador(false);
    }
    GameObject& apagar = world().createObject("HUD");
    GameObject& encender = world().createObject("FinDelJuego");
    encender.setActive(false);
    JugadorManager& m = manager(caso.conHeroes ? std::vector<int>{0, 1} : std::vector<int>{});
    m.objetosADesactivar.push_back(apagar.handle());
    m.objetosAActivar.push_back(encender.handle());
    frames(1);
    EXPECT_EQ(world().log().countCaptured(LogLevel::Error, "Debe haber al menos un jugador seleccionable."), 1);
    EXPECT_FALSE(apagar.activeSelf());
    EXPECT_TRUE(encender.activeSelf());
    if (caso.conHeroes) {
      EXPECT_TRUE(heroes[0].primaria->enabled()) << "no camera touched";
      EXPECT_TRUE(heroes[0].secundaria->enabled());
      EXPECT_TRUE(heroes[0].jugador()) << "no hero configured";
      EXPECT_FALSE(heroes[1].jugador());
    }
    // Puts both objects back by hand, so the next frame tells a repeated switch from a single one.
    // The error count must still be 1 afterwards: the switching repeats, the message does not.
    apagar.setActive(true);
    encender.setActive(false);
    frames(1);
    EXPECT_FALSE(apagar.activeSelf()) << "again on every frame";
    EXPECT_TRUE(encender.activeSelf());
    EXPECT_EQ(world().log().countCaptured(LogLevel::Error, "Debe haber al menos un jugador seleccionable."), 1);
    for (const Heroe& h : heroes) world().destroy(*h.o);
    world().destroy(m.gameObject());
    world().destroy(apagar);
    world().destroy(encender);
    frames(1);
  }
}

TEST_F(JugadorManagerTest, AFallenHeroHandsControlToTheFirstRemainingOneAndItsCamera) {
  heroe("A", 0);
  heroe("B", 3, false);
  heroe("C", 6);
  heroe("D", 9);
  world().random().reseed(3);
  JugadorManager& m = manager({0});
  frames(1);
  // Put the player on D, the last one, to see the forced switch go by list order.
  while (indiceActual(m) != 3) tecla("Q");
  // A known starting value, so that the one Tab below is sure to end on the secondary view.
  m.usandoCamaraSecundaria = false;
  tecla("Tab");  // prefer the secondary view
  ASSERT_TRUE(controla(3, heroes[3].secundaria));

  heroes[3].o->setActive(false);  // D falls
  frames(1);
  EXPECT_EQ(indiceActual(m), 1) << "B: the first selectable one left (A is not selectable)";
  EXPECT_TRUE(controla(1, heroes[1].primaria)) << "B has no secondary camera: its primary view";

  world().destroy(*heroes[1].o);  // B is destroyed outright
  // The entry goes together with its object, because controla() reads every hero in the list. From
  // here on C is at index 1 and D at index 2.
  heroes.erase(heroes.begin() + 1);
  frames(1);
  EXPECT_EQ(m.ObtenerJugadorActual(), heroes[1].o) << "C";
  // B could show only its primary view, but the preference stayed on secondary, so C, which has
  // both cameras, opens on its secondary.
  EXPECT_TRUE(controla(1, heroes[1].secundaria)) << "the preferred view survives the change";

  heroes[2].o->setActive(true);  // D is revived
  frames(1);
  EXPECT_EQ(m.ObtenerJugadorActual(), heroes[1].o) << "revival does not take control back";
}

TEST_F(JugadorManagerTest, QPicksAnotherHeroAtRandomOnlyOnTheKeyDown) {
  heroe("A", 0);
  heroe("B", 3);
  heroe("C", 6);
  heroe("D", 9);
  JugadorManager& m = manager({3});
  frames(1);
  std::set<int> vistos;
  // With D barred, each press has two other heroes to choose from. Thirty presses make it
  // practically certain that A, B and C all turn up when the draw is even.
  for (int i = 0; i < 30; ++i) {
    const int antes = indiceActual(m);
    tecla("Q");
    const int ahora = indiceActual(m);
    ASSERT_NE(ahora, antes) << "always another one";
    ASSERT_NE(ahora, 3) << "never the non-selectable one";
    ASSERT_TRUE(controla(ahora, heroes[static_cast<std::size_t>(ahora)].primaria));
    vistos.insert(ahora);
  }
  EXPECT_EQ(vistos, (std::set<int>{0, 1, 2}));

  const int antes = indiceActual(m);
  // The key goes down once and stays down for eleven frames in all; only the first of them may
  // change the hero.
  world().service<Input>().keyEvent("Q", true);
  frames(1);
  const int despues = indiceActual(m);
  EXPECT_NE(despues, antes);
  frames(10);
  EXPECT_EQ(indiceActual(m), despues) << "holding Q does nothing more";
  world().service<Input>().keyEvent("Q", false);
  frames(1);

  // A and B fall, which leaves C as the one selectable hero, while D stands but is barred. If C
  // was already current this frame changes nothing; otherwise control is forced over to it.
  heroes[0].o->setActive(false);
  heroes[1].o->setActive(false);
  heroes[2].o->setActive(true);
  frames(1);
  ASSERT_EQ(indiceActual(m), 2);
  tecla("Q");
  EXPECT_EQ(indiceActual(m), 2) << "one selectable hero left: Q does nothing";
  EXPECT_TRUE(heroes[3].ia->Activa()) << "the non-selectable hero stays a bot";
}

TEST_F(JugadorManagerTest, TabFlipsThePreferredViewAndAHeroWithoutSecondaryKeepsItsPrimary) {
  heroe("A", 0);
  heroe("B", 3, false);
  JugadorManager& m = manager();
  frames(1);
  while (indiceActual(m) != 1) tecla("Q");
  ASSERT_TRUE(controla(1, heroes[1].primaria));
  // The preference flips even though B has no other view to show, and A picks it up after the next
  // Q.
  tecla("Tab");
  EXPECT_TRUE(m.usandoCamaraSecundaria);
  EXPECT_TRUE(controla(1, heroes[1].primaria)) << "no secondary camera";
  // With only two heroes, Q has to go from B to A.
  tecla("Q");
  EXPECT_TRUE(controla(0, heroes[0].secundaria)) << "the next hero shows its secondary view";
  tecla("Tab");
  EXPECT_TRUE(controla(0, heroes[0].primaria));
  world().service<Input>().keyEvent("Tab", true);
  frames(5);
  EXPECT_TRUE(m.usandoCamaraSecundaria) << "one flip per key press";
  world().service<Input>().keyEvent("Tab", false);
  frames(1);
}

TEST_F(JugadorManagerTest, WhenTheLastSelectableHeroGoesTheListsSwitchInThatFrame) {
  heroe("A", 0);
  heroe("B", 3);
  GameObject& hud = world().createObject("HUD");
  GameObject& fin = world().createObject("FinDelJuego");
  fin.setActive(false);
  JugadorManager& m = manager({1});
  // Each list also holds an empty handle, last in one and first in the other, so the switching has
  // to pass over it both after and before a real object.
  m.objetosADesactivar = {hud.handle(), Handle<GameObject>()};
  m.objetosAActivar = {Handle<GameObject>(), fin.handle()};
  frames(1);
  EXPECT_TRUE(hud.activeSelf());
  EXPECT_FALSE(fin.activeSelf());
  // A is the only selectable hero, so its fall alone triggers the switch although B is still
  // standing.
  heroes[0].o->setActive(false);
  frames(1);
  EXPECT_FALSE(hud.activeSelf()) << "B is there but not selectable";
  EXPECT_TRUE(fin.activeSelf());
  EXPECT_EQ(indiceActual(m), 0) << "no one to take over: the fallen hero stays current";
  heroes[0].o->setActive(true);
  hud.setActive(true);
  frames(1);
  EXPECT_TRUE(hud.activeSelf()) << "a selectable hero is back";
}

TEST_F(JugadorManagerTest, ARevivalAfterTheAllDownStepBringsTheHudBackAndTakesTheDefeatAway) {
  heroe("A", 0);
  GameObject& hud = world().createObject("HUD");
  GameObject& derrota = world().createObject("Derrota");
  derrota.setActive(false);
  JugadorManager& m = manager();
  m.objetosADesactivar = {hud.handle()};
  m.objetosAActivar = {derrota.handle()};
  frames(1);
  // Two rounds show that the restoring step is armed anew by each fall and not used up by the
  // first.
  for (int caida = 1; caida <= 2; ++caida) {
    SCOPED_TRACE(testing::Message() << "fall " << caida);
    heroes[0].o->setActive(false);
    frames(1);
    ASSERT_FALSE(hud.activeSelf());
    ASSERT_TRUE(derrota.activeSelf());
    heroes[0].o->setActive(true);  // revived
    frames(1);
    EXPECT_TRUE(hud.activeSelf()) << "the HUD is back";
    EXPECT_FALSE(derrota.activeSelf()) << "no defeat while a hero stands";
    EXPECT_TRUE(controla(0, heroes[0].primaria));
  }
  // Undone once: afterwards the level's own switching is left alone.
  hud.setActive(false);
  derrota.setActive(true);
  frames(2);
  EXPECT_FALSE(hud.activeSelf());
  EXPECT_TRUE(derrota.activeSelf());
}

TEST_F(JugadorManagerTest, ConfiguringOneHeroNeedsNoManagerAndIgnoresAMissingHero) {
  Heroe h = heroe("A", 0);
  frames(1);
  JugadorManager::ConfigurarJugador(h.o, false);
  EXPECT_FALSE(h.jugador());
  EXPECT_TRUE(h.ia->Activa());
  EXPECT_TRUE(h.agente->enabled());
  EXPECT_EQ(h.mapa(), "UI");
  JugadorManager::ConfigurarJugador(h.o, true);
  EXPECT_TRUE(h.jugador());
  EXPECT_FALSE(h.ia->Activa());
  EXPECT_FALSE(h.agente->enabled());
  EXPECT_EQ(h.mapa(), "Jugador");
  // A null hero, and below it a body with no hero components, must both pass through without
  // effect.
  JugadorManager::ConfigurarJugador(nullptr, true);
  GameObject& solo = world().createObject("SoloCuerpo");
  JugadorManager::ConfigurarJugador(&solo, true);  // nothing to switch
  EXPECT_EQ(world().log().countCaptured(LogLevel::Error, ""), 0);
}

TEST_F(JugadorManagerTest, MovementIsSwitchedByTheManagerOnlyForControllersThatLeaveItToIt) {
  struct Caso {
    const char* nombre;
    bool conmutaSolo;
    bool movimientoTrasJugador;  // after ConfigurarJugador(true), from disabled
    bool movimientoTrasBot;      // after ConfigurarJugador(false), from enabled
  };
  const Caso casos[] = {
      {"controller leaves it to the manager", false, true, false},
      {"controller switches it itself (this one does not: untouched)", true, false, true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    GameObject& o = world().createObject(std::string("Heroe ") + c.nombre);
    auto& control = o.addComponent<ControlDePrueba>();
    control.conmuta = c.conmutaSolo;
    auto& movimiento = o.addComponent<PlayerMovement>();
    frames(1);
    // Each call starts from the opposite of what switching would give, which tells an untouched
    // component from a switched one. With conmuta true, movement stays disabled after player mode
    // and enabled after bot mode.
    movimiento.setEnabled(false);
    JugadorManager::ConfigurarJugador(&o, true);
    EXPECT_TRUE(control.EsControladoPorJugador());
    EXPECT_EQ(movimiento.enabled(), c.movimientoTrasJugador);
    movimiento.setEnabled(true);
    JugadorManager::ConfigurarJugador(&o, false);
    EXPECT_FALSE(control.EsControladoPorJugador());
    EXPECT_EQ(movimiento.enabled(), c.movimientoTrasBot);
  }
}

TEST_F(JugadorManagerTest, BotModeSwitchesOnTheBotsOfTheHerosOwnShooterAndPlayerModeOff) {
  // A one-hero option carries its shooter's bot switched off, for the autoplay.
  GameObject& o = world().createObject("Heroe1");
  o.transform().setPosition({0, 0, 0});
  o.addComponent<ControlDePrueba>();
  o.addComponent<NavMeshAgent>();
  auto& rushback = o.addComponent<ShootRushbackIA>();
  auto& vornak = o.addComponent<VornakShootIA>();
  // Both bots start disabled, so finding them enabled after bot mode shows that ConfigurarJugador
  // did it.
  rushback.setEnabled(false);
  vornak.setEnabled(false);
  frames(1);
  JugadorManager::ConfigurarJugador(&o, false);
  EXPECT_TRUE(rushback.enabled());
  EXPECT_TRUE(vornak.enabled());
  frames(1);
  JugadorManager::ConfigurarJugador(&o, true);
  EXPECT_FALSE(rushback.enabled());
  EXPECT_FALSE(vornak.enabled());
}

TEST_F(JugadorManagerTest, TheVornakShooterSwitchesItsOwnMovement) {
  Heroe h = heroe("A", 0);
  auto& movimiento = h.o->addComponent<PlayerMovement>();
  frames(1);
  const ControlHeroe& control = *h.shoot;
  // True means that ConfigurarJugador keeps away from PlayerMovement, so the changes below have to
  // come from the shooter itself when its control changes.
  EXPECT_TRUE(control.ConmutaMovimiento());
  JugadorManager::ConfigurarJugador(h.o, false);
  EXPECT_FALSE(movimiento.enabled());
  JugadorManager::ConfigurarJugador(h.o, true);
  EXPECT_TRUE(movimiento.enabled());
}

// A hit on the hero under control shows: a red flash that fades out within
// its time, and a thud; a hit on a hero under a bot shows nothing.
TEST_F(JugadorManagerTest, AHitOnTheControlledHeroFlashesTheScreenRed) {
  Heroe a = heroe("A", 0);
  Heroe b = heroe("B", 5);
  a.o->addComponent<SaludEntidad>();
  b.o->addComponent<SaludEntidad>();
  JugadorManager& m = manager();
  frames(1);
  // Either hero may have been drawn. With two of them, 1 - actual is the other one: 0 gives 1 and
  // 1 gives 0.
  const int actual = indiceActual(m);
  ASSERT_GE(actual, 0);
  GameObject* controlado = heroes[static_cast<std::size_t>(actual)].o;
  GameObject* otro = heroes[static_cast<std::size_t>(1 - actual)].o;
  EXPECT_EQ(m.Destello().opacidad(), 0);

  // The bot's hero is hit first, while the opacity is still 0. In the other order, the flash
  // already showing would hide one wrongly started by this hit.
  otro->getComponent<SaludEntidad>()->RecibirDaño(5);
  EXPECT_EQ(m.Destello().opacidad(), 0) << "a bot's hero is not the player's";
  controlado->getComponent<SaludEntidad>()->RecibirDaño(5);
  // Read with no frame run since the hit, so the flash has to begin at full strength at once,
  // before any fading.
  EXPECT_FLOAT_EQ(m.Destello().opacidad(), DestelloGolpe::kOpacidad);
  GameObject* destello = m.Destello().objeto();
  ASSERT_NE(destello, nullptr);
  UiImage* imagen = destello->getComponent<UiImage>();
  EXPECT_TRUE(imagen->isActiveAndEnabled());
  EXPECT_EQ(imagen->color.r, 1);
  EXPECT_EQ(imagen->color.g, 0);
  // A count of 1 also covers the earlier hit on the bot's hero, which must have added no sound.
  EXPECT_EQ(destello->getComponent<AudioSource>()->oneShots().size(), 1u) << "and a thud";
  frames(30);  // half a second: past the fade
  EXPECT_EQ(m.Destello().opacidad(), 0);
  EXPECT_FALSE(imagen->enabled()) << "gone between hits";
}

}  // namespace
}  // namespace savia::test
