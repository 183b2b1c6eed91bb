/*
 * Drives the boss through simulated frames of 1/8 s and checks its strikes on heroes, its smashing
 * of a list of houses, its aggressive mode, felled trees, wave calls and death. The fixture builds
 * ground, effect templates, houses, heroes and the boss, whose settings are filled in by a
 * callback just before it enters the world. Most checks rest on timing: a strike or smash starts
 * in one frame and lands 1.5 s later, so tests stop shortly before and right after that moment.
 * The house list matters even to tests about heroes, because a boss with an empty list does
 * nothing.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/navigation/navigation.h"
#include "platform/physics/physics.h"
#include "zombies/ironmaw_controlador.h"
#include "zombies/zombie_fixture.h"

namespace savia::test {
namespace {

// Of these two layers only this one goes into the boss's tree mask; the other serves as the
// counterexample that must stay standing.
constexpr int kCapaArbolesZ = 16;
constexpr int kCapaRocasZ = 17;
// Exact in binary, so routine times add up without drift.
constexpr float kDt = 0.125f;

// Strikes the boss's counter in its own frame step, at a chosen game time:
// made before the boss it steps first, made after it steps last.
class GolpeProgramado : public Component {
  SAVIA_COMPONENT(GolpeProgramado)
 public:
  // A handle and not a pointer, because the boss and its counter may be gone when the blow is due.
  Handle<ZombieContador> contador;
  double cuando = 0;
  int danio = 0;
  void update() override {
    // Zero damage means unarmed, which is also the state after the blow, so it lands at most once.
    // The slack lets the blow fall in the frame whose time equals cuando despite rounding.
    if (danio == 0 || world().time().time < cuando - 1e-6) return;
    if (ZombieContador* c = contador.get()) c->RecibirImpacto(danio);
    danio = 0;
  }
};
SAVIA_REGISTER(GolpeProgramado)

// The boss on an 80 × 80 yard: agent, counter (whose root is the boss's body
// child, as the levels lay it out), a trigger volume of radius 2 and the
// controller. Houses carry 120 health and are not removed when they fall.
class IronmawTest : public ZombieTest {
 public:
  // Raw pointers into the boss, valid only while it lives; a test that kills it keeps a handle
  // instead. The counter pointer is null when the boss was built without health.
  struct Jefe {
    GameObject* objeto = nullptr;
    GameObject* cuerpo = nullptr;
    IronmawControlador* ia = nullptr;
    ZombieContador* vida = nullptr;
    NavMeshAgent* agente = nullptr;
  };

  void SetUp() override {
    ZombieTest::SetUp();
    suelo(80);
    muerte = &plantilla("IronmawMuerto");
    efectoCasa = &plantilla("CasaCaida");
    efectoArbol = &plantilla("ArbolCaido");
  }

  // Switched off so that the template itself takes no part in the scene. Copies are found by its
  // name plus the clone suffix, so templates need distinct names.
  GameObject& plantilla(const std::string& nombre) {
    GameObject& o = world().createObject(nombre);
    o.setActive(false);
    return o;
  }
  static Template de(GameObject& o) { return Template{o.handle(), "", false}; }

  // Builds the boss detached, lets ajustar change it and enters it last. The callback sees the
  // controller with its defaults and the fixture's templates already set, so it can override them.
  Jefe jefe(const glm::vec3& pos, const std::function<void(IronmawControlador&)>& ajustar = {}, bool conVida = true) {
    Jefe j;
    GameObject& o = world().createDetached("Ironmaw");
    o.setLayer(kCapaZombiesZ);
    o.transform().setPosition(pos);
    GameObject& cuerpo = world().createDetached("Cuerpo");
    cuerpo.transform().setParent(&o.transform(), false);
    j.objeto = &o;
    j.cuerpo = &cuerpo;
    j.agente = &o.addComponent<NavMeshAgent>();
    if (conVida) {
      j.vida = &o.addComponent<ZombieContador>();
      // With the body as the counter's root, death removes that child and leaves the controller
      // there to put up its death object and remove the boss.
      j.vida->zombiePadre = cuerpo.handle();
    }
    auto& volumen = o.addComponent<SphereCollider>();
    // A house of side 1 centred at x = 2 starts at x = 1.5 and so lies inside this volume from the
    // start; one at x = 20 has to be walked to.
    volumen.radius = 2;
    volumen.isTrigger = true;
    j.ia = &o.addComponent<IronmawControlador>();
    j.ia->ironmawConAnimacionDeMuerte = de(*muerte);
    j.ia->efectoCasaDesactivada = de(*efectoCasa);
    j.ia->efectoArbolDesactivado = de(*efectoArbol);
    j.ia->layerArboles = LayerMask::of(kCapaArbolesZ);
    // Has to come before the boss enters, because the house list is already examined when it
    // starts. Houses created inside the callback therefore also join the world ahead of the boss.
    if (ajustar) ajustar(*j.ia);
    world().enter(o);
    return j;
  }
  GameObject& casa(const std::string& nombre, const glm::vec3& pos, float salud = 120) {
    GameObject& o = world().createDetached(nombre);
    o.setLayer(kCapaCasasZ);
    o.transform().setPosition(pos);
    o.addComponent<BoxCollider>().size = {1, 1, 1};
    auto& s = o.addComponent<SaludEntidad>();
    s.saludMaxima = salud;
    // A fallen house stays in the world, so tests can still read its health and whether it is
    // switched off.
    s.destruirAlMorir = false;
    world().enter(o);
    return o;
  }
  GameObject& heroe(const std::string& nombre, const glm::vec3& pos) { return objetivo(nombre, pos, kCapaJugadorZ); }
  std::size_t copias(const GameObject& plantilla) { return world().findAll(plantilla.name() + "(Clone)", true).size(); }

  // Game times at which `empieza` turns true, over `segundos`.
  std::vector<double> inicios(const std::function<bool()>& enCurso, double segundos) {
    // Steps the world and notes the time whenever the condition goes from false to true between
    // two frames. It assumes false beforehand, so something already under way counts as a start in
    // the first frame. A stop and restart within one step goes unseen.
    std::vector<double> t;
    bool antes = false;
    const double fin = ahora() + segundos - 1e-6;
    while (ahora() < fin) {
      world().step(kDt);
      const bool ahoraSi = enCurso();
      if (ahoraSi && !antes) t.push_back(ahora());
      antes = ahoraSi;
    }
    return t;
  }

  GameObject* muerte = nullptr;
  GameObject* efectoCasa = nullptr;
  GameObject* efectoArbol = nullptr;
};

// Strikes on heroes ---------------------------------------------------------------

TEST_F(IronmawTest, WithBothHeroesInReachTheFirstIsStruckOnceAfterTheWindUp) {
  GameObject& uno = heroe("Uno", {4, 0, 0});
  GameObject& dos = heroe("Dos", {0, 0, 3});  // nearer, but second in line
  // Too far to be smashed, but needed: with an empty house list the boss would not strike at all.
  GameObject& lejos = casa("Casa", {30, 0, 0});
  Jefe j = jefe({0, 0, 0}, [&](IronmawControlador& b) {
    b.casasObjetivo = {h(lejos.transform())};
    b.jugador1 = h(uno.transform());
    b.jugador2 = h(dos.transform());
  });
  world().step(kDt);
  EXPECT_TRUE(j.ia->EnAtaqueCercano());
  EXPECT_FALSE(j.agente->hasPath()) << "a strike drops the path";
  // The strike starts at 0.125 s, so it is due at 1.625 s. Ten more frames lead to 1.375 s, still
  // before it; the two after that reach the due time exactly.
  durante(1.25, kDt);
  EXPECT_FLOAT_EQ(vida(uno), 100) << "nothing before 1.5 s";
  durante(0.25, kDt);
  EXPECT_FLOAT_EQ(vida(uno), 70);
  EXPECT_FLOAT_EQ(vida(dos), 100);
  EXPECT_FALSE(j.ia->EnAtaqueCercano());
  // The pause of 5 s counts from the landing of the strike, not from its start.
  EXPECT_NEAR(j.ia->proximoAtaqueCercano, ahora() + 5, 1e-4);
  EXPECT_TRUE(j.agente->hasPath()) << "back on its way to the house";
}

TEST_F(IronmawTest, ASecondHeroIsStruckWhenTheFirstIsOutOfReachOrMissing) {
  // At 5.9 and 6.1 the two heroes bracket the reach: the first in line is just outside it, the
  // second just inside.
  GameObject& dos = heroe("Dos", {0, 0, 5.9f});
  GameObject& uno = heroe("Uno", {6.1f, 0, 0});
  GameObject& lejos = casa("Casa", {30, 0, 0});
  Jefe j = jefe({0, 0, 0}, [&](IronmawControlador& b) {
    b.casasObjetivo = {h(lejos.transform())};
    b.jugador1 = h(uno.transform());
    b.jugador2 = h(dos.transform());
  });
  // One frame to start the strike and 1.5 s for it to land.
  durante(1.625, kDt);
  EXPECT_FLOAT_EQ(vida(uno), 100);
  EXPECT_FLOAT_EQ(vida(dos), 70);
  (void)j;
}

TEST_F(IronmawTest, TheStrikeLandsWithoutASecondReachCheck) {
  GameObject& uno = heroe("Uno", {4, 0, 0});
  GameObject& lejos = casa("Casa", {30, 0, 0});
  jefe({0, 0, 0}, [&](IronmawControlador& b) {
    b.casasObjetivo = {h(lejos.transform())};
    b.jugador1 = h(uno.transform());
  });
  world().step(kDt);
  // Moved far out of reach during the wind-up; the victim was settled when the strike began, so
  // the damage still arrives.
  uno.transform().setPosition({20, 0, 0});
  durante(1.5, kDt);
  EXPECT_FLOAT_EQ(vida(uno), 70);
}

TEST_F(IronmawTest, WhileTheStrikeCoolsDownTheHouseLogicRuns) {
  GameObject& uno = heroe("Uno", {0, 0, 4});
  // House and hero are both in reach from the first frame, so which action begins shows their
  // priority.
  GameObject& c = casa("Casa", {2, 0, 0});
  Jefe j = jefe({0, 0, 0}, [&](IronmawControlador& b) {
    b.casasObjetivo = {h(c.transform())};
    b.jugador1 = h(uno.transform());
  });
  world().step(kDt);
  ASSERT_TRUE(j.ia->EnAtaqueCercano());
  EXPECT_FALSE(j.ia->Destruyendo()) << "the strike comes first";
  ASSERT_TRUE(hasta([&] { return !j.ia->EnAtaqueCercano(); }, 2, kDt));
  world().step(kDt);
  EXPECT_TRUE(j.ia->Destruyendo()) << "hero still in reach, strike cooling: smash";
  EXPECT_FALSE(j.ia->EnAtaqueCercano());
  // The next strike waits for the pause (and for the smash under way).
  const double listo = j.ia->proximoAtaqueCercano;
  // Started at 0.125 s and landed at 1.625 s, so the next strike is allowed from 6.625 s.
  EXPECT_DOUBLE_EQ(listo, 1.625 + 5);
  const std::vector<double> golpes = inicios([&] { return j.ia->EnAtaqueCercano(); }, 8);
  ASSERT_FALSE(golpes.empty());
  EXPECT_GE(golpes.front(), listo);
  // A smash begun just before the pause ran out has to finish first, which may delay the strike by
  // its 1.5 s plus a frame on either side.
  EXPECT_LE(golpes.front(), listo + 1.5 + 2 * kDt);
}

// Houses ---------------------------------------------------------------------------

TEST_F(IronmawTest, AHouseOf120FallsInThreeSmashesOrTwoOnceAggressive) {
  struct Caso {
    const char* nombre;
    int golpeInicial;
    std::size_t golpes;
  } casos[] = {{"normal", 0, 3}, {"aggressive", 20, 2}};
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    GameObject& c = casa("Casa", {2, 0, 0});
    GameObject& siguiente = casa("Siguiente", {25, 0, 0});
    Jefe j = jefe({0, 0, 0}, [&](IronmawControlador& b) { b.casasObjetivo = {h(c.transform()), h(siguiente.transform())}; });
    if (caso.golpeInicial) j.vida->RecibirImpacto(caso.golpeInicial);  // before its first frame
    // Six seconds suffice for three smashes, the last landing at about 4.9 s, but not for walking
    // to the next house, so its smashes cannot slip into the count.
    const std::vector<double> golpes = inicios([&] { return j.ia->Destruyendo(); }, 6);
    EXPECT_EQ(golpes.size(), caso.golpes);
    // A smash lasts 1.5 s and the next one starts in the frame after it ended, hence 1.625 s
    // between starts.
    for (std::size_t i = 1; i < golpes.size(); ++i) EXPECT_NEAR(golpes[i] - golpes[i - 1], 1.5 + kDt, 1e-6);
    EXPECT_FALSE(c.activeSelf());
    EXPECT_EQ(j.ia->indiceCasaActual, 1);
    EXPECT_TRUE(j.agente->hasPath());
    EXPECT_EQ(j.agente->destination(), siguiente.transform().position()) << "on to the next house";
    world().destroy(*j.objeto);
    world().destroy(siguiente);
    world().destroy(c);
    world().step(kDt);
  }
}

TEST_F(IronmawTest, TheFallenHouseEffectStandsWhereTheHouseWasForTwoSeconds) {
  // With 50 health the house falls to a single smash.
  GameObject& c = casa("Casa", {2, 0, 1}, 50);
  jefe({0, 0, 0}, [&](IronmawControlador& b) { b.casasObjetivo = {h(c.transform())}; });
  ASSERT_TRUE(hasta([&] { return copias(*efectoCasa) == 1; }, 2, kDt));
  GameObject* efecto = world().find("CasaCaida(Clone)");
  ASSERT_NE(efecto, nullptr);
  EXPECT_TRUE(efecto->activeSelf());
  EXPECT_EQ(efecto->transform().position(), glm::vec3(2, 0, 1));
  // Together the two waits bracket the lifetime: still there after 1.875 s, gone after 2.125 s.
  durante(1.875, kDt);
  EXPECT_EQ(copias(*efectoCasa), 1u);
  durante(0.25, kDt);
  EXPECT_EQ(copias(*efectoCasa), 0u);
}

TEST_F(IronmawTest, AnEffectWithAnAnimatorLastsAsLongAsItsCurrentState) {
  std::string error;
  Asset<AnimatorController> controlador{AnimatorController::parse(R"({
    "clips": {"Derrumbe": {"length": 3.0}},
    "layers": [{"name": "Base", "defaultState": "Derrumbe", "states": [{"name": "Derrumbe", "clip": "Derrumbe"}]}]
  })", "derrumbe.json", error), "derrumbe.json"};
  ASSERT_TRUE(controlador) << error;
  // Put on the template, so the copy made when the house falls carries the animator and its 3 s
  // state.
  efectoCasa->addComponent<Animator>().setController(controlador);
  GameObject& c = casa("Casa", {2, 0, 0}, 50);
  jefe({0, 0, 0}, [&](IronmawControlador& b) { b.casasObjetivo = {h(c.transform())}; });
  ASSERT_TRUE(hasta([&] { return copias(*efectoCasa) == 1; }, 2, kDt));
  // Well past the 2 s of an effect without animator; the copy has to last until its 3 s state is
  // over.
  durante(2.875, kDt);
  EXPECT_EQ(copias(*efectoCasa), 1u);
  durante(0.25, kDt);
  EXPECT_EQ(copias(*efectoCasa), 0u);
}

TEST_F(IronmawTest, HousesMissingOrSwitchedOffAreSkipped) {
  GameObject& a = casa("A", {20, 0, 0});
  GameObject& b = casa("B", {-20, 0, 0});
  Jefe j = jefe({0, 0, 0}, [&](IronmawControlador& ia) {
    // Three entries of different kinds: an empty handle, a house that gets switched off on the
    // way, and one that stays.
    ia.casasObjetivo = {Handle<Transform>(), h(a.transform()), h(b.transform())};
  });
  world().step(kDt);
  EXPECT_EQ(j.ia->indiceCasaActual, 1) << "the empty entry is skipped at start";
  EXPECT_EQ(j.agente->destination(), a.transform().position());
  a.setActive(false);  // someone else's doing, while the boss walks
  durante(1.75, kDt);  // past the wave call's wind-up, which also heads on
  EXPECT_EQ(j.ia->indiceCasaActual, 2);
  EXPECT_EQ(j.agente->destination(), b.transform().position());
  EXPECT_FLOAT_EQ(vida(b), 120);
}

TEST_F(IronmawTest, AHouseObjectWithoutHealthIsPassedOverUnharmedWithoutHarmingItsParent) {
  GameObject& c = casa("Casa", {2, 0, 0});
  // A child of the house with no health of its own. If the boss looked for health in the parents
  // as well, its smash would take 50 from the house.
  GameObject& punto = world().createObject("Punto", &c.transform());
  Jefe j = jefe({0, 0, 0}, [&](IronmawControlador& b) { b.casasObjetivo = {h(punto.transform()), h(c.transform())}; });
  // Stops in the first frame in which the index has moved on, before a smash aimed at the house
  // itself could land.
  ASSERT_TRUE(hasta([&] { return j.ia->indiceCasaActual == 1; }, 2, kDt));
  EXPECT_FLOAT_EQ(vida(c), 120) << "only the listed object's own health counts";
  EXPECT_TRUE(punto.activeSelf());
}

TEST_F(IronmawTest, WithNoHouseLeftTheBossStandsYetStillStrikes) {
  GameObject& c = casa("Casa", {2, 0, 0}, 50);
  // Out of reach at first, so that the boss deals with the house undisturbed.
  GameObject& uno = heroe("Uno", {0, 0, 30});
  Jefe j = jefe({0, 0, 0}, [&](IronmawControlador& b) {
    b.casasObjetivo = {h(c.transform())};
    b.jugador1 = h(uno.transform());
  });
  ASSERT_TRUE(hasta([&] { return !c.activeSelf(); }, 2, kDt));
  world().step(kDt);
  EXPECT_FALSE(j.agente->hasPath());
  // The house has fallen but its entry is still in the list, unlike the empty list that keeps the
  // boss from doing anything.
  uno.transform().setPosition({0, 0, 3});
  durante(1.75, kDt);
  EXPECT_FLOAT_EQ(vida(uno), 70);
}

// Aggressive latch -------------------------------------------------------------------

TEST_F(IronmawTest, AggressiveAtEightyPercentOnceAndForAll) {
  struct Caso {
    int golpe;
    bool agresivo;
  } casos[] = {{20, true}, {19, false}};
  // A blow of 20 leaves 80 of 100 health and turns the boss aggressive; 19 leaves 81 and does not.
  // Aggressive mode doubles the damage, 50 to 100 and 30 to 60, and lowers the speed from 3.5 to
  // 2.
  for (const Caso& caso : casos) {
    SCOPED_TRACE(testing::Message() << "100 - " << caso.golpe);
    Jefe j = jefe({0, 0, 0}, [&](IronmawControlador& b) { b.casasObjetivo = {h(casa("Casa", {30, 0, 0}).transform())}; });
    world().step(kDt);
    j.vida->RecibirImpacto(caso.golpe);
    world().step(kDt);
    EXPECT_EQ(j.ia->modoAgresivo, caso.agresivo);
    EXPECT_FLOAT_EQ(j.agente->speed, caso.agresivo ? 2.f : 3.5f);
    EXPECT_FLOAT_EQ(j.ia->dañoPorAtaqueACasa, caso.agresivo ? 100.f : 50.f);
    EXPECT_FLOAT_EQ(j.ia->dañoPorAtaqueAJugador, caso.agresivo ? 60.f : 30.f);
    // Takes health to 50 or 51. The second boss turns aggressive only now; for the first a factor
    // applied again would show as 200 and 120.
    j.vida->RecibirImpacto(30);
    frames(3, kDt);
    EXPECT_TRUE(j.ia->modoAgresivo);
    EXPECT_FLOAT_EQ(j.ia->dañoPorAtaqueACasa, 100) << "the factor applies once";
    EXPECT_FLOAT_EQ(j.ia->dañoPorAtaqueAJugador, 60);
    world().destroy(*j.objeto);
    world().step(kDt);
  }
}

// Trees --------------------------------------------------------------------------------

TEST_F(IronmawTest, TreesOnTheTreeLayersFallOthersStand) {
  auto cosa = [&](const std::string& nombre, const glm::vec3& pos, int capa) -> GameObject& {
    GameObject& o = world().createObject(nombre);
    o.setLayer(capa);
    o.transform().setPosition(pos);
    o.addComponent<BoxCollider>().size = {0.5f, 2, 0.5f};
    return o;
  };
  // Six units away, so outside the trigger volume of radius 2; the tree must still stand after the
  // first frame.
  GameObject& arbol = cosa("Arbol", {6, 0, 0}, kCapaArbolesZ);
  GameObject& roca = cosa("Roca", {-6, 0, 0}, kCapaRocasZ);
  jefe({0, 0, 0}, [&](IronmawControlador& b) { b.casasObjetivo = {h(casa("Casa", {0, 0, 30}).transform())}; });
  world().step(kDt);
  EXPECT_TRUE(arbol.activeSelf());
  // Both objects are now well within the volume, at equal distances on opposite sides, so only
  // their layers tell them apart.
  arbol.transform().setPosition({1, 0, 0});
  roca.transform().setPosition({-1, 0, 0});
  frames(2, kDt);
  EXPECT_FALSE(arbol.activeSelf());
  EXPECT_TRUE(roca.activeSelf()) << "outside layerArboles";
  ASSERT_EQ(copias(*efectoArbol), 1u);
  EXPECT_EQ(world().find("ArbolCaido(Clone)")->transform().position(), glm::vec3(1, 0, 0));
}

// Wave calls ---------------------------------------------------------------------------

TEST_F(IronmawTest, WaveCallsAtOnceThenEveryFortyOneAndAHalfSeconds) {
  Jefe j = jefe({0, 0, 0}, [&](IronmawControlador& b) { b.casasObjetivo = {h(casa("Casa", {30, 0, 0}).transform())}; });
  // The flag goes false when a call starts and true again when the next is allowed, hence the
  // negation. Calls fall near 0.1, 41.7 and 83.3 s, and a fourth would lie beyond the 90 s.
  const std::vector<double> llamadas = inicios([&] { return !j.ia->PuedeLlamarOleada(); }, 90);
  ASSERT_EQ(llamadas.size(), 3u);
  EXPECT_DOUBLE_EQ(llamadas[0], kDt) << "the first frame";
  for (std::size_t i = 1; i < llamadas.size(); ++i) {
    EXPECT_GE(llamadas[i] - llamadas[i - 1], 41.5);
    EXPECT_LE(llamadas[i] - llamadas[i - 1], 41.5 + kDt) << "the next free frame";
  }
}

TEST_F(IronmawTest, AWaveCallDoesNotHoldBackASmash) {
  GameObject& c = casa("Casa", {2, 0, 0});
  Jefe j = jefe({0, 0, 0}, [&](IronmawControlador& b) { b.casasObjetivo = {h(c.transform())}; });
  world().step(kDt);
  EXPECT_TRUE(j.ia->Destruyendo());
  EXPECT_FALSE(j.ia->PuedeLlamarOleada()) << "both start in the first frame";
  // The smash lands 1.5 s after it began, 120 - 50 = 70, although a call started in the same
  // frame.
  durante(1.5, kDt);
  EXPECT_FLOAT_EQ(vida(c), 70);
}

TEST_F(IronmawTest, AnEmptyHouseListMeansNoMoveNoStrikeNoCall) {
  GameObject& uno = heroe("Uno", {3, 0, 0});
  Jefe j = jefe({0, 0, 0}, [&](IronmawControlador& b) { b.jugador1 = h(uno.transform()); });
  // Twice the wind-up, so a strike on the hero at 3 units would have landed by now.
  durante(3, kDt);
  EXPECT_FLOAT_EQ(vida(uno), 100);
  EXPECT_TRUE(j.ia->PuedeLlamarOleada());
  EXPECT_FALSE(j.agente->hasPath());
}

// Health and death ---------------------------------------------------------------------

TEST_F(IronmawTest, ItsDeathObjectAppearsWhicheverStepLandsTheKillingHitFirst) {
  for (const bool golpeAntes : {true, false}) {
    SCOPED_TRACE(golpeAntes ? "hit before the boss's step" : "hit after the boss's step");
    // Dispatch order is the order components joined the world.
    GolpeProgramado* antes = golpeAntes ? &world().createObject("Golpeador").addComponent<GolpeProgramado>() : nullptr;
    Jefe j = jefe({3, 0, 3}, [&](IronmawControlador& b) { b.casasObjetivo = {h(casa("Casa", {30, 0, 0}).transform())}; });
    // Created only after the boss in the second round, which makes it step last there.
    GolpeProgramado& golpe = antes ? *antes : world().createObject("Golpeador").addComponent<GolpeProgramado>();
    GameObject* golpeador = &golpe.gameObject();
    golpe.contador = handleOf(j.vida);
    // Due in the third frame, when the boss has already started; the five frames run below leave
    // two more for the death to play out.
    golpe.cuando = ahora() + 3 * kDt;
    golpe.danio = 1000;
    // Stays testable after the boss is gone, when j.objeto may no longer be used.
    const Handle<GameObject> boss = j.objeto->handle();
    frames(5, kDt);
    EXPECT_FALSE(boss) << "the boss is removed";
    ASSERT_EQ(copias(*muerte), 1u);
    GameObject* cadaver = world().find("IronmawMuerto(Clone)");
    EXPECT_TRUE(cadaver->activeSelf());
    EXPECT_FLOAT_EQ(cadaver->transform().position().x, 3);
    EXPECT_FLOAT_EQ(cadaver->transform().position().z, 3);
    // The corpse would otherwise count as a second copy in the next round.
    world().destroy(*cadaver);
    world().destroy(*golpeador);
    world().step(kDt);
  }
}

TEST_F(IronmawTest, WithoutAHealthComponentTheBossDoesNothingAndSaysSo) {
  GameObject& c = casa("Casa", {2, 0, 0});
  GameObject& uno = heroe("Uno", {3, 0, 0});
  Jefe j = jefe({0, 0, 0}, [&](IronmawControlador& b) {
    b.casasObjetivo = {h(c.transform())};
    b.jugador1 = h(uno.transform());
  }, false);
  // House and hero are both in reach, and 3 s would be enough for a smash and a strike to land.
  durante(3, kDt);
  EXPECT_FLOAT_EQ(vida(c), 120);
  EXPECT_FLOAT_EQ(vida(uno), 100);
  EXPECT_TRUE(j.ia->PuedeLlamarOleada());
  EXPECT_TRUE(world().log().hasCaptured("no hay ZombieContador"));
}

TEST_F(IronmawTest, ACounterThatRemovesTheBossItselfIsReportedAtStart) {
  Jefe j = jefe({0, 0, 0}, [&](IronmawControlador& b) {
    b.casasObjetivo = {h(casa("Casa", {30, 0, 0}).transform())};
    // Overrides the body child the fixture had set, which works because the callback runs after
    // that and before the boss enters the world.
    b.gameObject().getComponent<ZombieContador>()->zombiePadre = b.gameObject().handle();
  });
  world().step(kDt);
  EXPECT_TRUE(world().log().hasCaptured("Apunte zombiePadre a su cuerpo"));
  (void)j;
}

TEST_F(IronmawTest, HiddenMidSmashItComesBackFreeToSmash) {
  GameObject& c = casa("Casa", {2, 0, 0});
  Jefe j = jefe({0, 0, 0}, [&](IronmawControlador& b) { b.casasObjetivo = {h(c.transform())}; });
  world().step(kDt);
  ASSERT_TRUE(j.ia->Destruyendo());
  j.objeto->setActive(false);
  // Read with no step in between, so hiding the boss must itself clear the smash and the call
  // under way.
  EXPECT_FALSE(j.ia->Destruyendo());
  EXPECT_TRUE(j.ia->PuedeLlamarOleada());
  j.objeto->setActive(true);
  // One frame after its return both start anew; a smash flag left set would have kept the boss
  // from beginning another.
  world().step(kDt);
  EXPECT_TRUE(j.ia->Destruyendo());
  EXPECT_FALSE(j.ia->PuedeLlamarOleada());
}

}  // namespace
}  // namespace savia::test
