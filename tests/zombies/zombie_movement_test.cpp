/*
 * Steps zombies through searching, biting, stun, death, sounds and chasing, and reads the result
 * from the brain, its agent, its animator and the health of its prey. Tests without walkable
 * ground keep the zombie in place, so a choice or a bite can be timed alone; those with ground
 * watch the agent's destination and movement. Bite tests first wait for a bite to begin and
 * measure from its start, since damage, end and cooldown all count from there. Brain fields are
 * mostly set in the adjusting function, which runs before the zombie enters the world.
 */
#include "zombies/zombie_movement.h"

#include <gtest/gtest.h>

#include <ostream>

#include <optional>
#include <string>
#include <vector>

#include "combat/damage.h"
#include "platform/render/particle_system.h"
#include "zombies/zombie_fixture.h"
#include "platform/data/asset_store.h"

namespace savia::test {
namespace {

class ZombieMovementTest : public ZombieTest {};

// Target search ------------------------------------------------------------------

struct Candidato {
  std::string nombre;
  glm::vec3 posicion;
  int capa;
};
struct CasoBusqueda {
  std::string nombre;
  std::vector<Candidato> candidatos;  // created in this order
  // Entries of the first list win a full tie against entries of the second.
  std::vector<LayerConPrioridad> lista1, lista2;
  std::optional<glm::vec3> player;
  // Compared on the same scale as the priorities in the two lists.
  int prioridadPlayer = 10;
  std::string esperado;  // "" = no target
};
// Readable in test names and failure messages (not a byte dump).
void PrintTo(const CasoBusqueda& c, std::ostream* os) { *os << c.nombre; }


class ZombieBusquedaTest : public ZombieTest, public ::testing::WithParamInterface<CasoBusqueda> {};

// The zombie stands at the origin with no navigation mesh, so nobody moves
// and only the choice is seen.
TEST_P(ZombieBusquedaTest, ChoosesByPriorityThenSquaredDistanceAndKeepsTheFirstOnTies) {
  const CasoBusqueda& c = GetParam();
  // Created in the listed order, which decides ties inside a single query.
  for (const Candidato& k : c.candidatos) objetivo(k.nombre, k.posicion, k.capa);
  Transform* player = nullptr;
  // The player gets no collider, so the brain knows it through the handle set below and not
  // through a collider query.
  if (c.player) {
    GameObject& p = world().createObject("Player");
    p.transform().setPosition(*c.player);
    player = &p.transform();
  }
  ZombieMovement& z = zombie({0, 0, 0}, [&](ZombieMovement& m) {
    m.capasYPrioridades1 = c.lista1;
    m.capasYPrioridades2 = c.lista2;
    m.prioridadPlayer = c.prioridadPlayer;
    if (player) m.player = h(*player);
  });
  // Two frames of 0.15 s add up to the 0.3 s the brain gathers before its first search.
  frames(2, 0.15f);
  Transform* elegido = z.objetivoActual();
  EXPECT_EQ(elegido ? elegido->gameObject().name() : "", c.esperado);
}

// Priority comes first: 5 at distance 9 beats 1 at distance 2. At equal priority the squared
// distance decides, so a player at 3 (9) beats a house at 5 (25), while at 5 against 5 the house
// stays. The radius is checked before priority: a player at 12 counts, but one at 12.5 does not,
// even with priority 100. In the tie between lists, the object of the second list is created
// first, so creation order cannot explain the result.
INSTANTIATE_TEST_SUITE_P(
    Reglas, ZombieBusquedaTest,
    ::testing::Values(
        CasoBusqueda{"PrioridadMayorGanaAunqueMasLejos",
                     {{"Cerca", {2, 0, 0}, kCapaCasasZ}, {"Lejos", {0, 0, 9}, kCapaPlantasZ}},
                     {capa(kCapaCasasZ, 1), capa(kCapaPlantasZ, 5)}, {}, std::nullopt, 10, "Lejos"},
        CasoBusqueda{"MismaPrioridadGanaElMasCercano",
                     {{"A", {5, 0, 0}, kCapaCasasZ}, {"B", {0, 0, -3}, kCapaPlantasZ}},
                     {capa(kCapaCasasZ, 3), capa(kCapaPlantasZ, 3)}, {}, std::nullopt, 10, "B"},
        CasoBusqueda{"EmpateTotalLaPrimeraListaAntesQueLaSegunda",
                     {{"EnLista2", {4, 0, 0}, kCapaPlantasZ}, {"EnLista1", {0, 0, 4}, kCapaCasasZ}},
                     {capa(kCapaCasasZ, 3)}, {capa(kCapaPlantasZ, 3)}, std::nullopt, 10, "EnLista1"},
        CasoBusqueda{"EmpateTotalEnUnaConsultaGanaElCreadoAntes",
                     {{"Primero", {-4, 0, 0}, kCapaCasasZ}, {"Segundo", {4, 0, 0}, kCapaCasasZ}},
                     {capa(kCapaCasasZ, 3)}, {}, std::nullopt, 10, "Primero"},
        CasoBusqueda{"EmpateTotalEnUnaConsultaGanaElCreadoAntesAlReves",
                     {{"Primero", {4, 0, 0}, kCapaCasasZ}, {"Segundo", {-4, 0, 0}, kCapaCasasZ}},
                     {capa(kCapaCasasZ, 3)}, {}, std::nullopt, 10, "Primero"},
        CasoBusqueda{"LaSegundaListaConMasPrioridadGana",
                     {{"EnLista1", {1, 0, 0}, kCapaCasasZ}, {"EnLista2", {0, 0, 8}, kCapaPlantasZ}},
                     {capa(kCapaCasasZ, 1)}, {capa(kCapaPlantasZ, 2)}, std::nullopt, 10, "EnLista2"},
        CasoBusqueda{"PlayerPierdeElEmpate",
                     {{"Casa", {0, 0, 5}, kCapaCasasZ}},
                     {capa(kCapaCasasZ, 10)}, {}, glm::vec3(5, 0, 0), 10, "Casa"},
        CasoBusqueda{"PlayerMasCercanoAIgualPrioridadGana",
                     {{"Casa", {0, 0, 5}, kCapaCasasZ}},
                     {capa(kCapaCasasZ, 10)}, {}, glm::vec3(3, 0, 0), 10, "Player"},
        CasoBusqueda{"PlayerConMasPrioridadGanaAunqueMasLejos",
                     {{"Casa", {0, 0, 2}, kCapaCasasZ}},
                     {capa(kCapaCasasZ, 5)}, {}, glm::vec3(11, 0, 0), 10, "Player"},
        CasoBusqueda{"PlayerFueraDelRadioNoCuenta",
                     {{"Casa", {0, 0, 2}, kCapaCasasZ}},
                     {capa(kCapaCasasZ, 5)}, {}, glm::vec3(12.5f, 0, 0), 100, "Casa"},
        CasoBusqueda{"PlayerSoloDentroDelRadio", {}, {}, {}, glm::vec3(0, 0, -12), 10, "Player"},
        CasoBusqueda{"CandidatoFueraDelRadioNoCuenta",
                     {{"Lejos", {0, 0, 14}, kCapaCasasZ}},
                     {capa(kCapaCasasZ, 5)}, {}, std::nullopt, 10, ""},
        CasoBusqueda{"CapaNoListadaNoCuenta",
                     {{"Aliado", {1, 0, 0}, kCapaAliadosZ}},
                     {capa(kCapaCasasZ, 5)}, {}, std::nullopt, 10, ""}),
    [](const ::testing::TestParamInfo<CasoBusqueda>& i) { return i.param.nombre; });

TEST_F(ZombieMovementTest, ItsOwnColliderIsNeverATargetButAChildColliderIs) {
  objetivo("OtroZombie", {0, 0, 6}, kCapaZombiesZ);
  // The zombie hunts its own layer here, so its own sphere is among the colliders that layer can
  // offer.
  ZombieMovement& z = zombie({0, 0, 0}, [](ZombieMovement& m) { m.capasYPrioridades1 = {capa(kCapaZombiesZ, 1)}; });
  frames(2, 0.15f);
  ASSERT_NE(z.objetivoActual(), nullptr);
  EXPECT_EQ(z.objetivoActual()->gameObject().name(), "OtroZombie") << "its own collider sits at distance 0";

  GameObject& brazo = world().createObject("Brazo", &z.transform());
  brazo.setLayer(kCapaZombiesZ);
  // At distance 1 the arm beats the other zombie at 6. Excluded is the zombie's own collider, not
  // everything below it in the hierarchy.
  brazo.transform().setLocalPosition({0, 0, 1});
  brazo.addComponent<SphereCollider>().radius = 0.2f;
  frames(2, 0.15f);
  ASSERT_NE(z.objetivoActual(), nullptr);
  EXPECT_EQ(z.objetivoActual(), &brazo.transform());
}

TEST_F(ZombieMovementTest, SearchesOnlyOnceTheIntervalHasGatheredAndThenEveryInterval) {
  GameObject& casa = objetivo("Casa", {0, 0, 5}, kCapaCasasZ);
  ZombieMovement& z = zombie({0, 0, 0}, [](ZombieMovement& m) { m.capasYPrioridades1 = {capa(kCapaCasasZ, 1)}; });
  world().step(0.15f);
  EXPECT_EQ(z.objetivoActual(), nullptr) << "no target during the first 0.3 s";
  world().step(0.15f);
  EXPECT_EQ(z.objetivoActual(), &casa.transform());

  // Nearer than the current target and of equal priority, so it must win as soon as a search runs;
  // until then the old target shows that none has.
  GameObject& otra = objetivo("Otra", {0, 0, 2}, kCapaCasasZ);
  world().step(0.15f);
  EXPECT_EQ(z.objetivoActual(), &casa.transform()) << "the next search is 0.3 s after the last";
  world().step(0.15f);
  EXPECT_EQ(z.objetivoActual(), &otra.transform());
}

TEST_F(ZombieMovementTest, ATargetStraightOverheadLeavesTheHeadingAsItWas) {
  // Straight above, the direction flattened to the ground is the zero vector, and normalizing that
  // would give NaN.
  objetivo("Nido", {0, 4, 0}, kCapaCasasZ);
  ZombieMovement& z = zombie({0, 0, 0}, [](ZombieMovement& m) { m.capasYPrioridades1 = {capa(kCapaCasasZ, 1)}; });
  // A heading other than zero, so that keeping it can be told apart from resetting it.
  z.transform().setEulerAngles({0, 30, 0});
  frames(5, 0.15f);
  ASSERT_NE(z.objetivoActual(), nullptr);
  const glm::quat q = z.transform().rotation();
  EXPECT_FALSE(glm::any(glm::isnan(glm::vec4(q.x, q.y, q.z, q.w))));
  EXPECT_NEAR(z.transform().eulerAngles().y, 30, 1e-3f);
}

TEST_F(ZombieMovementTest, ItTurnsTowardsItsTargetOnTheGround) {
  // The target is 3 up, so a look direction that kept the height would tilt the zombie. Flattened,
  // the direction is +X, a yaw of 90.
  objetivo("Casa", {5, 3, 0}, kCapaCasasZ);
  ZombieMovement& z = zombie({0, 0, 0}, [](ZombieMovement& m) { m.capasYPrioridades1 = {capa(kCapaCasasZ, 1)}; });
  frames(60, 0.1f);
  EXPECT_NEAR(z.transform().eulerAngles().y, 90, 0.5f) << "facing +X, level";
  EXPECT_NEAR(z.transform().forward().y, 0, 1e-4f);
}

// Bites ----------------------------------------------------------------------------

class ZombieMordidaTest : public ZombieTest {
 public:
  // A friendly target in reach (distance 1) of a zombie at the origin.
  void preparar(const std::function<void(ZombieMovement&)>& ajustar = {}) {
    presa = &objetivo("Presa", {1, 0, 0}, kCapaAliadosZ);
    z = &zombie({0, 0, 0}, [&](ZombieMovement& m) {
      m.capasYPrioridades1 = {capa(kCapaAliadosZ, 1)};
      m.capasConSalud = LayerMask::of(kCapaAliadosZ);
      // The stun pause is drawn between these two, so equal values fix it at 1 s.
      m.tiempoMinPausaDano = m.tiempoMaxPausaDano = 1;
      if (ajustar) ajustar(m);
    });
    // The first search comes after 0.3 s, so 1 s is ample. A fatal assertion is allowed here
    // because preparar() returns void.
    ASSERT_TRUE(hasta([&] { return z->ataqueEnCurso(); }, 1));
    inicio = z->tiempoUltimoAtaque();
    EXPECT_NEAR(inicio, ahora(), 1e-4) << "the bite starts in the frame the target is found in reach";
  }
  // Both objects belong to the world. After a test destroys them these pointers are stale until
  // preparar() runs again.
  GameObject* presa = nullptr;
  ZombieMovement* z = nullptr;
  // World time in seconds at which the current bite began.
  float inicio = 0;
};

TEST_F(ZombieMordidaTest, DamageLandsAtOnePointFiveSecondsOfAThreeSecondBiteEvenOutOfReach) {
  preparar();
  // Walking away does not save it: the bite has no second reach test.
  presa->transform().setPosition({6, 0, 0});
  // Steps to just before and then onto 1.5 s, where the default bite takes 20 from 100. The same
  // pair of steps below brackets the end of the bite at 3 s.
  durante(1.4);
  EXPECT_FLOAT_EQ(vida(*presa), 100);
  durante(0.1);
  EXPECT_FLOAT_EQ(vida(*presa), 80);
  durante(1.4);
  EXPECT_TRUE(z->ataqueEnCurso()) << "nothing re-targets or re-routes during the bite";
  durante(0.1);
  EXPECT_FALSE(z->ataqueEnCurso());
  EXPECT_FLOAT_EQ(vida(*presa), 80);

  // Back in reach: the next bite waits for 4 s from the start of the last.
  presa->transform().setPosition({1, 0, 0});
  // Three seconds of the cooldown are already used up, so the wait is about 1 s. The upper limit
  // below allows one frame of delay.
  ASSERT_TRUE(hasta([&] { return z->ataqueEnCurso(); }, 2));
  EXPECT_GE(ahora(), inicio + 4 - 1e-4);
  EXPECT_LT(ahora(), inicio + 4 + 0.1 + 1e-4);
}

// A hit in the first 1.5 s stops the bite before its damage; a later one finds
// the damage done. Either way the cooldown counts from the bite's start.
struct CasoGolpe {
  double golpeTras;  // seconds into the bite
  float vidaEsperada;
};
// Readable in test names and failure messages (not a byte dump).
void PrintTo(const CasoGolpe& c, std::ostream* os) { *os << "golpe a los " << c.golpeTras << " s"; }

class ZombieGolpeDuranteMordidaTest : public ZombieMordidaTest, public ::testing::WithParamInterface<CasoGolpe> {};

TEST_P(ZombieGolpeDuranteMordidaTest, AHitCancelsTheDamageOnlyBeforeItLandsAndTheCooldownKeepsTheBiteStart) {
  const CasoGolpe c = GetParam();
  preparar();
  durante(c.golpeTras);
  // The hit comes in through the combat function on the game object, while other tests call
  // ActivarImpacto on the brain directly.
  triggerImpactReaction(z->gameObject());
  EXPECT_TRUE(z->estaStunneado());
  EXPECT_FALSE(z->ataqueEnCurso());
  durante(1.0);
  EXPECT_FALSE(z->estaStunneado()) << "the stun lasts 1 s here";
  // Two seconds have now passed since the hit. Even for a hit at 0.1 s that is beyond 1.5 s, so
  // damage that had not been cancelled would already show.
  durante(1.0);
  EXPECT_FLOAT_EQ(vida(*presa), c.vidaEsperada);
  ASSERT_TRUE(hasta([&] { return z->ataqueEnCurso(); }, 4));
  EXPECT_NEAR(ahora(), inicio + 4, 0.1 + 1e-4) << "next bite 4 s after the interrupted one began";
}

// Hits at 0.1 and 1.4 s come before the damage at 1.5 s and leave 100. The one at 1.6 s comes too
// late and leaves 100 - 20 = 80.
INSTANTIATE_TEST_SUITE_P(Momentos, ZombieGolpeDuranteMordidaTest,
                         ::testing::Values(CasoGolpe{0.1, 100}, CasoGolpe{1.4, 100}, CasoGolpe{1.6, 80}));

struct CasoDano {
  std::string nombre;
  // Used both for the prey and for the search, so the bite starts whether or not the layer may
  // lose health.
  int capaPresa;
  bool conContador;
  bool permitirContador;
  float dano;
  float vidaEsperada;
  int contadorEsperado;  // ZombieContador.salud of the target, when it has one
};
// Readable in test names and failure messages (not a byte dump).
void PrintTo(const CasoDano& c, std::ostream* os) { *os << c.nombre; }


class ZombieDanoMordidaTest : public ZombieTest, public ::testing::WithParamInterface<CasoDano> {};

TEST_P(ZombieDanoMordidaTest, DealsTheBiteDamageByTheRulesOfTheTarget) {
  const CasoDano& c = GetParam();
  // Built detached, so that health, counter and child collider are all in place when the prey
  // enters the world.
  GameObject& presa = world().createDetached("Presa");
  presa.setLayer(c.capaPresa);
  presa.transform().setPosition({1, 0, 0});
  presa.addComponent<SaludEntidad>().destruirAlMorir = false;
  if (c.conContador) presa.addComponent<ZombieContador>();
  // The collider sits on a child: the health is looked up on its ancestors.
  GameObject& cuerpo = world().createDetached("Cuerpo");
  cuerpo.setLayer(c.capaPresa);
  cuerpo.addComponent<SphereCollider>().radius = 0.3f;
  cuerpo.transform().setParent(&presa.transform(), false);
  world().enter(presa);
  ZombieMovement& z = zombie({0, 0, 0}, [&](ZombieMovement& m) {
    m.capasYPrioridades1 = {capa(c.capaPresa, 1)};
    // Fixed to the allies' layer for all cases. A prey on the houses' layer is therefore bitten
    // but loses nothing.
    m.capasConSalud = LayerMask::of(kCapaAliadosZ);
    m.permitirDañoAZombieContador = c.permitirContador;
    m.dañoPorMordida = c.dano;
  });
  ASSERT_TRUE(hasta([&] { return z.ataqueEnCurso(); }, 1));
  // Longer than the 3 s bite and shorter than the 4 s between bite starts, so exactly one bite is
  // measured.
  durante(3.2);
  EXPECT_FLOAT_EQ(vida(presa), c.vidaEsperada);
  if (c.conContador) {
    EXPECT_EQ(presa.getComponent<ZombieContador>()->salud, c.contadorEsperado);
  }
}

// The health is a float and loses the full 20.7, leaving 79.3. The counter is an integer: it loses
// 20 and drops to 80 when allowed, and stays at 100 otherwise.
INSTANTIATE_TEST_SUITE_P(
    Reglas, ZombieDanoMordidaTest,
    ::testing::Values(CasoDano{"CapaConSalud", kCapaAliadosZ, false, false, 20, 80, 0},
                      CasoDano{"CapaSinSaludNoRecibeNada", kCapaCasasZ, false, false, 20, 100, 0},
                      CasoDano{"ContadorSoloSiSePermite", kCapaAliadosZ, true, false, 20.7f, 100 - 20.7f, 100},
                      CasoDano{"ContadorRecibeElDanoTruncado", kCapaAliadosZ, true, true, 20.7f, 100 - 20.7f, 80}),
    [](const ::testing::TestParamInfo<CasoDano>& i) { return i.param.nombre; });

TEST_F(ZombieMordidaTest, ADamageTimeLongerThanTheBiteEndsTheBiteRightAfterTheDamage) {
  // The damage is due at 2 s, a second after the animation length. The bite must stay open until
  // then and be over in the same frame in which the health drops.
  preparar([](ZombieMovement& m) {
    m.duracionAnimacionAtaque = 1;
    m.tiempoParaHacerDaño = 2;
  });
  ASSERT_TRUE(hasta([&] { return vida(*presa) < 100; }, 3));
  EXPECT_FALSE(z->ataqueEnCurso());
  EXPECT_NEAR(ahora(), inicio + 2, 0.1 + 1e-4);
}

TEST_F(ZombieMordidaTest, TheBiteShowsItsEffectsForTheirParticleTimeAndFiresTheEatAnimation) {
  std::string error;
  Asset<AnimatorController> controlador = world().service<AssetStore>().load<AnimatorController>("animation/ejemplo_zombie.json", error);
  ASSERT_TRUE(controlador) << error;
  Animator* anim = nullptr;
  GameObject* rayo = nullptr;
  GameObject* sinSistema = nullptr;
  // The animator and both effects are attached while the zombie is still detached, so the brain
  // finds them on entering the world.
  preparar([&](ZombieMovement& m) {
    anim = &m.gameObject().addComponent<Animator>();
    anim->setController(controlador);
    m.zombieAnimator = handleOf(anim);
    rayo = &world().createObject("Rayo", &m.transform());
    auto& ps = rayo->addComponent<ParticleSystem>();
    // One second of emission plus 0.5 s of particle life gives the 1.5 s for which the effect
    // stays visible.
    ps.duration = 1;
    ps.loop = false;
    ps.startLifetime = 0.5f;
    m.rayoPrefab = rayo->handle();
    // This one gets no ParticleSystem, so there is no particle time to show it for.
    sinSistema = &world().createObject("Chispas", &m.transform());
    m.chispasPrefab = sinSistema->handle();
  });
  EXPECT_TRUE(rayo->activeSelf());
  EXPECT_FALSE(sinSistema->activeSelf()) << "an effect without particles is never shown";
  // The animator needs a frame to move from the trigger into the state.
  world().step(0.1f);
  EXPECT_EQ(anim->currentState().name, "Eat");
  // Reaches 1.4 s after the start, just short of 1.5 s. The next 0.2 s go past it.
  durante(1.3);
  EXPECT_TRUE(rayo->activeSelf());
  durante(0.2);
  EXPECT_FALSE(rayo->activeSelf()) << "off after duration + longest lifetime";
}

// Stun --------------------------------------------------------------------------------

TEST_F(ZombieMordidaTest, AZombieHiddenMidBiteOrMidStunComesBackFreeToBite) {
  struct Caso {
    const char* nombre;
    bool aturdir;  // hidden in the stun of a hit during the bite, else in the bite itself
  };
  for (const Caso& c : {Caso{"mid-bite", false}, Caso{"mid-stun", true}}) {
    SCOPED_TRACE(c.nombre);
    preparar();
    durante(0.5);
    if (c.aturdir) {
      // The hit comes 0.5 s into the bite and the pause lasts 1 s, so the zombie is hidden with
      // the stun still running.
      z->ActivarImpacto();
      ASSERT_TRUE(z->estaStunneado());
    }
    z->gameObject().setActive(false);
    durante(0.5);
    z->gameObject().setActive(true);
    EXPECT_FALSE(z->ataqueEnCurso()) << "the cut bite left no flag";
    EXPECT_FALSE(z->estaStunneado()) << "the cut stun left no flag";
    // The cooldown still counts from the start of the cut bite, and 5 s leave room for its 4 s.
    ASSERT_TRUE(hasta([&] { return z->ataqueEnCurso(); }, 5)) << "it bites again once the cooldown allows";
    world().destroy(z->gameObject());
    world().destroy(*presa);
    // The next round puts a new pair in the same places, so this frame is stepped after the old
    // pair is destroyed.
    frames(1);
  }
}

TEST_F(ZombieMovementTest, AHitOnAStunnedZombieIsIgnoredNoParticlesNoNewPause) {
  GameObject& chispazo = world().createObject("Chispazo");
  chispazo.setActive(false);
  ZombieMovement& z = zombie({0, 0, 0}, [&](ZombieMovement& m) {
    m.tiempoMinPausaDano = m.tiempoMaxPausaDano = 1;
    m.particulasImpactoPrefab = Template{chispazo.handle(), "", false};
    m.puntoParticulas = h(m.transform());
  });
  frames(1);
  // Counts copies by the name they receive, which leaves the inactive original out.
  auto chispazos = [&] { return world().findAll("Chispazo(Clone)").size(); };
  z.ActivarImpacto();
  EXPECT_TRUE(z.estaStunneado());
  EXPECT_EQ(chispazos(), 1u);
  durante(0.5);
  z.ActivarImpacto();
  EXPECT_EQ(chispazos(), 1u) << "no particles for an ignored hit";
  // One second has passed since the first hit. Had the second one restarted the pause, it would
  // last until 1.5 s.
  durante(0.5);
  EXPECT_FALSE(z.estaStunneado()) << "the first pause was not extended";
  z.ActivarImpacto();
  EXPECT_TRUE(z.estaStunneado());
  EXPECT_EQ(chispazos(), 2u);
  // Just over the 2 s for which the latest copy lives; the earlier one is a second older.
  durante(2.1);
  EXPECT_EQ(chispazos(), 0u) << "hit particles without a particle system go after 2 s";
}

TEST_F(ZombieMovementTest, AStunStopsTheAgentAndTheZombieChasesAgainWhenItEnds) {
  suelo();
  GameObject& casa = objetivo("Casa", {8, 0, 0}, kCapaCasasZ);
  ZombieMovement& z = zombie({-8, 0, 0}, [](ZombieMovement& m) {
    m.capasYPrioridades1 = {capa(kCapaCasasZ, 1)};
    // House and zombie are 16 apart, which the default radius of the search cases above does not
    // cover.
    m.radioBusqueda = 30;
    m.probabilidadDesvio = 0;
    m.tiempoMinPausaDano = m.tiempoMaxPausaDano = 1.5f;
  });
  NavMeshAgent& agente = *z.gameObject().getComponent<NavMeshAgent>();
  // Waits for real speed, so that the stun has something to stop.
  ASSERT_TRUE(hasta([&] { return glm::length(agente.velocity()) > 1; }, 3));
  z.ActivarImpacto();
  EXPECT_TRUE(agente.isStopped);
  EXPECT_FALSE(agente.hasPath());
  const glm::vec3 donde = z.transform().position();
  // Still inside the 1.5 s pause. The 0.6 allowed below is for braking, and the next 0.2 s go past
  // the end of the pause.
  durante(1.4);
  EXPECT_LT(glm::distance(z.transform().position(), donde), 0.6f) << "it brakes and holds";
  durante(0.2);
  EXPECT_FALSE(z.estaStunneado());
  EXPECT_FALSE(agente.isStopped);
  EXPECT_TRUE(agente.hasPath());
  EXPECT_LT(glm::distance(agente.destination(), casa.transform().position()), 0.2f);
}

TEST_F(ZombieMovementTest, MarkedDeadItFreezesForGood) {
  GameObject& presa = objetivo("Presa", {1, 0, 0}, kCapaAliadosZ);
  ZombieMovement& z = zombie({0, 0, 0}, [](ZombieMovement& m) {
    m.capasYPrioridades1 = {capa(kCapaAliadosZ, 1)};
    m.capasConSalud = LayerMask::of(kCapaAliadosZ);
    m.zombieAnimator = handleOf(&m.gameObject().addComponent<Animator>());
  });
  // Sent by name to the object before any frame has run, so the zombie is marked before its first
  // search.
  z.gameObject().sendMessage("MarcarComoMuerto");
  EXPECT_FALSE(z.gameObject().getComponent<NavMeshAgent>()->enabled());
  EXPECT_FALSE(z.gameObject().getComponent<Animator>()->enabled());
  // Enough for a first search and a whole bite, which would have hurt the prey at distance 1.
  durante(5);
  EXPECT_EQ(z.objetivoActual(), nullptr);
  EXPECT_FLOAT_EQ(vida(presa), 100);
  z.ActivarImpacto();
  EXPECT_FALSE(z.estaStunneado());
}

// Sounds ------------------------------------------------------------------------------

// One in five bites, and about one in seven hits, makes a sound; a pain
// sound without a volume of its own plays at 1.
TEST_F(ZombieMordidaTest, EatingAndPainSoundsComeByChanceAtTheirVolumes) {
  const Asset<AudioClip> comer = clip("comer", 0.3f), ay = clip("ay", 0.3f), uf = clip("uf", 0.3f);
  preparar([&](ZombieMovement& m) {
    m.comerClips = {comer};
    m.volumenComer = 0.6f;
    m.sonidosDaño = {ay, uf};
    // One volume for two sounds: "ay" plays at 0.25, and "uf", with no entry of its own, falls
    // back to 1.
    m.volumenSonidosDaño = {0.25f};
    // No cooldown and phases of 0.1 s let a bite begin every few frames, so the loop gathers
    // enough of them to judge the chances.
    m.tiempoEntreAtaques = 0;
    m.duracionAnimacionAtaque = m.tiempoParaHacerDaño = 0.1f;
    m.tiempoMinPausaDano = m.tiempoMaxPausaDano = 0.1f;
  });
  AudioSource& fuente = *z->gameObject().getComponent<AudioSource>();
  int mordidas = 0, comidas = 0, golpes = 0, quejas = 0;
  // Highest one-shot id seen so far; ids above it belong to sounds that started later.
  std::uint64_t ultimo = 0;
  auto nuevo = [&]() -> const AudioClip* {  // the sound started since the last look, if any
    const AudioClip* c = nullptr;
    for (const auto& p : fuente.oneShots())
      if (p.id > ultimo) {
        c = p.clip.get();
        ultimo = p.id;
      }
    return c;
  };
  for (int i = 0; i < 400; ++i) {
    if (z->ataqueEnCurso() && !z->estaStunneado()) {
      // A bite began in the last frame.
      ++mordidas;
      if (const AudioClip* c = nuevo()) {
        EXPECT_EQ(c, comer.get());
        EXPECT_FLOAT_EQ(fuente.volume, 0.6f);
        ++comidas;
      }
      // Hits are limited to even passes, so some bites run to their end. The eating sound was
      // taken just above, which means a new one here can only come from the hit.
      if (i % 2 == 0) {
        z->ActivarImpacto();
        ++golpes;
        if (const AudioClip* c = nuevo()) {
          EXPECT_FLOAT_EQ(fuente.volume, c == ay.get() ? 0.25f : 1.f);
          ++quejas;
        }
      }
    }
    // Marks any remaining sound as seen, so the next pass finds only what the coming frame starts.
    nuevo();
    world().step(0.1f);
  }
  // The samples must be large enough before the ratios mean anything, and the check also keeps the
  // division below away from zero.
  ASSERT_GE(mordidas, 100);
  EXPECT_NEAR(static_cast<double>(comidas) / mordidas, 0.2, 0.1);
  ASSERT_GE(golpes, 50);
  EXPECT_NEAR(static_cast<double>(quejas) / golpes, 0.15, 0.1);
}

// Moving -------------------------------------------------------------------------------

TEST_F(ZombieMovementTest, TheDestinationIsHandedOverOnlyWhenItMovedMoreThanATenth) {
  suelo();
  GameObject& casa = objetivo("Casa", {8, 0, 0}, kCapaCasasZ);
  ZombieMovement& z = zombie({-8, 0, 0}, [](ZombieMovement& m) {
    m.capasYPrioridades1 = {capa(kCapaCasasZ, 1)};
    m.radioBusqueda = 30;
    m.probabilidadDesvio = 0;
  });
  NavMeshAgent& agente = *z.gameObject().getComponent<NavMeshAgent>();
  ASSERT_TRUE(hasta([&] { return z.objetivoActual() != nullptr; }, 1));
  const glm::vec3 primero = agente.destination();
  EXPECT_NEAR(primero.x, 8, 0.05f);
  EXPECT_NEAR(primero.z, 0, 0.05f);
  // The shift is measured from the destination held, at 8. A move of 0.08 stays under 0.1, while
  // the later one to 8.3 is 0.3 away and is handed over.
  casa.transform().setPosition({8.08f, 0, 0});
  world().step(0.1f);
  EXPECT_EQ(agente.destination(), primero) << "0.08 is not worth a new path";
  casa.transform().setPosition({8.3f, 0, 0});
  world().step(0.1f);
  EXPECT_NEAR(agente.destination().x, 8.3f, 0.05f);
}

// A target moving while it is chased: each frame the agent must hold the very
// destination it would hold if the mesh were asked every frame (a new one only
// once the nearest mesh point moved more than 0.1 from the one held).
struct CaminoDePresa {
  std::string nombre;
  glm::vec3 inicio;
  glm::vec3 paso;  // per frame of 0.05 s
  int pasos;
  bool muro;  // a wall the target walks into (the mesh point stays on the wall's edge)
  // Makes sure the path really forces new destinations, since a case without changes would prove
  // nothing.
  int cambiosMinimos;
};
void PrintTo(const CaminoDePresa& c, std::ostream* os) { *os << c.nombre; }

class ZombieDestinoEnMallaTest : public ZombieTest, public ::testing::WithParamInterface<CaminoDePresa> {};

TEST_P(ZombieDestinoEnMallaTest, TheAgentHoldsTheDestinationsOfAskingTheMeshEveryFrame) {
  const CaminoDePresa& c = GetParam();
  suelo(60);
  if (c.muro) {
    GameObject& muro = world().createObject("Muro");
    // Centred at 13 and 6 wide, the wall spans x from 10 to 16. The third prey starts at 8, moves
    // 70 × 0.045 = 3.15 in x and ends inside it at 11.15.
    muro.transform().setPosition({13, 1, 0});
    muro.addComponent<NavObstacle>().size = {6, 2, 20};
  }
  GameObject& presa = objetivo("Presa", c.inicio, kCapaAliadosZ);
  ZombieMovement& z = zombie({-12, 0, 0}, [](ZombieMovement& m) {
    m.capasYPrioridades1 = {capa(kCapaAliadosZ, 1)};
    m.radioBusqueda = 40;
    m.probabilidadDesvio = 0;
  });
  NavMeshAgent& agente = *z.gameObject().getComponent<NavMeshAgent>();
  NavigationService& nav = world().service<NavigationService>();
  ASSERT_TRUE(hasta([&] { return z.objetivoActual() != nullptr; }, 1, 0.05f));
  NavMeshHit hit;
  ASSERT_TRUE(nav.samplePosition(presa.transform().position(), 6, hit));
  // The test keeps its own copy of the destination the agent should hold and updates it by the
  // same rule.
  glm::vec3 esperado = hit.position;
  ASSERT_LT(glm::distance(agente.destination(), esperado), 1e-5f);
  int cambios = 0;
  for (int i = 0; i < c.pasos; ++i) {
    const glm::vec3 p = presa.transform().position() + c.paso;
    presa.transform().setPosition(p);
    ASSERT_TRUE(nav.samplePosition(p, 6, hit));
    // 0.01 is 0.1 squared. Comparing with the point held, and not with the last sample, lets slow
    // drift add up: at about 0.032 per frame, three frames give 0.097 and change nothing, while
    // the fourth gives 0.129 and does.
    if (glm::dot(hit.position - esperado, hit.position - esperado) > 0.01f) {
      esperado = hit.position;
      ++cambios;
    }
    world().step(0.05f);
    // Once within distanceMinima the chase would end and the comparison would no longer apply, so
    // the prey has to stay out of reach.
    ASSERT_GT(glm::distance(z.transform().position(), p), z.distanciaMinima) << "still chasing at frame " << i;
    EXPECT_LT(glm::distance(agente.destination(), esperado), 1e-5f) << "frame " << i;
  }
  EXPECT_GE(cambios, c.cambiosMinimos);
}

// The second prey rises 0.06 per frame but advances only 0.015. Its mesh point stays on the floor,
// so the climb adds nothing, and a change needs about seven frames.
INSTANTIATE_TEST_SUITE_P(
    Presas, ZombieDestinoEnMallaTest,
    ::testing::Values(CaminoDePresa{"DerivaLentaPorElSuelo", {6, 0, 0}, {0.03f, 0, 0.012f}, 80, false, 10},
                      CaminoDePresa{"SaltaMientrasAvanza", {6, 0, 2}, {0.015f, 0.06f, 0}, 40, false, 3},
                      CaminoDePresa{"SeMeteEnUnMuro", {8, 0, -3}, {0.045f, 0, 0.02f}, 70, true, 10}),
    [](const ::testing::TestParamInfo<CaminoDePresa>& i) { return i.param.nombre; });

// A target standing still while the mesh changes under it: its nearest mesh
// point moves, and so does the zombie's destination.
TEST_F(ZombieMovementTest, AMeshChangeUnderAStillTargetMovesTheDestinationToItsNewNearestPoint) {
  suelo(60);
  GameObject& presa = objetivo("Presa", {6, 0, 0}, kCapaAliadosZ);
  ZombieMovement& z = zombie({-12, 0, 0}, [](ZombieMovement& m) {
    m.capasYPrioridades1 = {capa(kCapaAliadosZ, 1)};
    m.radioBusqueda = 40;
    m.probabilidadDesvio = 0;
  });
  NavMeshAgent& agente = *z.gameObject().getComponent<NavMeshAgent>();
  ASSERT_TRUE(hasta([&] { return z.objetivoActual() != nullptr; }, 1, 0.05f));
  world().step(0.05f);
  EXPECT_NEAR(agente.destination().x, 6, 0.05f);
  GameObject& roca = world().createObject("Roca");
  roca.transform().setPosition({6, 1, 0});
  // A block 3 wide centred on the prey leaves its edges 1.5 away, so the nearest walkable point
  // has to be more than 1 off.
  roca.addComponent<NavObstacle>().size = {3, 2, 3};
  // A single frame, with the prey left where it is, so the change of the mesh is the only cause
  // for a new destination.
  world().step(0.05f);
  NavMeshHit hit;
  ASSERT_TRUE(world().service<NavigationService>().samplePosition(presa.transform().position(), 6, hit));
  ASSERT_GT(glm::distance(hit.position, presa.transform().position()), 1.f) << "the rock covers the target's place";
  EXPECT_LT(glm::distance(agente.destination(), hit.position), 1e-5f);
}

// The last destination starts out (and is reset to) the zero vector; a target
// at the world origin must still be chased.
TEST_F(ZombieMovementTest, ATargetAtTheWorldOriginIsChasedToo) {
  suelo();
  // Measured from a remembered zero vector this target is 0 away, so the 0.1 threshold alone would
  // never hand it to the agent.
  objetivo("Casa", {0, 0, 0}, kCapaCasasZ);
  ZombieMovement& z = zombie({-6, 0, 0}, [](ZombieMovement& m) {
    m.capasYPrioridades1 = {capa(kCapaCasasZ, 1)};
    m.probabilidadDesvio = 0;
    m.tiempoMinPausaDano = m.tiempoMaxPausaDano = 1;
  });
  ASSERT_TRUE(hasta([&] { return glm::length(z.transform().position()) <= z.distanciaMinima; }, 6));
  // After a stun (which clears the last destination) it goes back to it.
  z.transform().setPosition({-6, 0, 0});
  world().step(0.1f);
  z.ActivarImpacto();
  ASSERT_TRUE(hasta([&] { return glm::length(z.transform().position()) <= z.distanciaMinima; }, 8));
}

TEST_F(ZombieMovementTest, TheDetourOffsetIsDrawnEveryThreeSecondsAndAddedToTheDestination) {
  suelo();
  GameObject& casa = objetivo("Casa", {10, 0, 0}, kCapaCasasZ);
  ZombieMovement& z = zombie({-10, 0, 0}, [](ZombieMovement& m) {
    m.capasYPrioridades1 = {capa(kCapaCasasZ, 1)};
    m.radioBusqueda = 30;
    // A detour is drawn for certain, so the checks below do not depend on chance.
    m.probabilidadDesvio = 1;
  });
  NavMeshAgent& agente = *z.gameObject().getComponent<NavMeshAgent>();
  ASSERT_TRUE(hasta([&] { return z.objetivoActual() != nullptr; }, 1));
  const glm::vec3 desvio = z.offsetDesvio();
  EXPECT_EQ(desvio.y, 0);
  EXPECT_LE(std::abs(desvio.x), 3);
  EXPECT_LE(std::abs(desvio.z), 3);
  EXPECT_GT(glm::length(desvio), 0) << "with chance 1 the offset is not zero";
  const glm::vec3 esperado = casa.transform().position() + desvio;
  EXPECT_NEAR(agente.destination().x, esperado.x, 0.05f);
  EXPECT_NEAR(agente.destination().z, esperado.z, 0.05f);
  // Stays within the 3 s life of the offset. The further 0.6 s make 3.1 s and bring a new draw.
  durante(2.5);
  EXPECT_EQ(z.offsetDesvio(), desvio);
  durante(0.6);
  EXPECT_NE(z.offsetDesvio(), desvio);
}

TEST_F(ZombieMovementTest, WithoutCandidatesItWandersAndPicksANewPointOnlyNearTheEndOfThePath) {
  suelo();
  ZombieMovement& z = zombie({0, 0, 0});
  NavMeshAgent& agente = *z.gameObject().getComponent<NavMeshAgent>();
  world().step(0.1f);
  ASSERT_TRUE(agente.hasPath()) << "a wander point is set even before the first search";
  glm::vec3 destino = agente.destination();
  EXPECT_LE(glm::distance(destino, glm::vec3(0)), 12.f);
  int cambios = 0;
  for (int i = 0; i < 200; ++i) {
    // Read before the step, because the brain decides on the path as it stood then; afterwards the
    // agent may already follow a new one.
    const bool lejos = agente.hasPath() && agente.remainingDistance() >= 0.5f;
    world().step(0.1f);
    if (agente.destination() != destino) {
      EXPECT_FALSE(lejos) << "a new point while still " << agente.remainingDistance() << " from the end";
      destino = agente.destination();
      ++cambios;
    }
  }
  // The 200 frames cover 20 s, and at least two changes show that the check in the loop was really
  // put to use.
  EXPECT_GE(cambios, 2);
  EXPECT_EQ(z.objetivoActual(), nullptr);
}

TEST_F(ZombieMovementTest, WalkingIsShownWhileTheAgentMoves) {
  suelo();
  objetivo("Casa", {8, 0, 0}, kCapaCasasZ);
  std::string error;
  Asset<AnimatorController> controlador = world().service<AssetStore>().load<AnimatorController>("animation/ejemplo_zombie.json", error);
  ASSERT_TRUE(controlador) << error;
  Animator* anim = nullptr;
  ZombieMovement& z = zombie({-8, 0, 0}, [&](ZombieMovement& m) {
    m.capasYPrioridades1 = {capa(kCapaCasasZ, 1)};
    m.radioBusqueda = 30;
    // Added inside the adjustment, so the animator and its controller are present when the brain
    // starts.
    anim = &m.gameObject().addComponent<Animator>();
    anim->setController(controlador);
    m.zombieAnimator = handleOf(anim);
  });
  ASSERT_TRUE(hasta([&] { return anim->getBool("isWalking"); }, 3));
  ASSERT_TRUE(hasta([&] { return z.ataqueEnCurso(); }, 10));
  // The wait allows 4 s for a bite that lasts 3.
  ASSERT_TRUE(hasta([&] { return !z.ataqueEnCurso(); }, 4));
  EXPECT_FALSE(anim->getBool("isWalking")) << "set from the agent's speed as the bite ends";
  EXPECT_EQ(world().log().countCaptured(LogLevel::Warning, "Animator"), 0);
}

TEST_F(ZombieMovementTest, WithoutAnAgentItReportsItAndDoesNothing) {
  GameObject& presa = objetivo("Presa", {1, 0, 0}, kCapaAliadosZ);
  // Built by hand because the fixture's zombie() always adds an agent.
  GameObject& z = world().createDetached("SinAgente");
  auto& m = z.addComponent<ZombieMovement>();
  m.capasYPrioridades1 = {capa(kCapaAliadosZ, 1)};
  m.capasConSalud = LayerMask::of(kCapaAliadosZ);
  world().enter(z);
  // Long enough for a search and a bite with damage at 1.5 s. Over these 40 frames the warning may
  // appear only once.
  durante(4);
  EXPECT_EQ(world().log().countCaptured(LogLevel::Warning, "ZombieMovement en 'SinAgente': no hay NavMeshAgent"), 1);
  EXPECT_FLOAT_EQ(vida(presa), 100);
  EXPECT_NE(z.getComponent<AudioSource>(), nullptr) << "its audio source is still set up";
}

}  // namespace
}  // namespace savia::test
