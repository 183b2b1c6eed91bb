/*
 * Checks the companion Vornak, a hero that can be handed to its bot and back to the player while
 * the game runs. companero() builds it on the player's layer and links it to the main player, and
 * ActivarIA switches the control. Once active, the bot's answers are checked in turn: fleeing a
 * zombie that is too close, firing along a clear line, looking for a better place, or else staying
 * near the main player. Several tests run a frame before activating, so that distances are
 * measured from where the agent has settled on the mesh.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "bots/bot_fixture.h"
#include "bots/vornak_ia.h"

namespace savia::test {
namespace {

constexpr float kDt = kDtBot;

// A companion Vornak on a 80 x 80 walkable yard at the origin facing +Z,
// handed to nobody yet; the main player stands where each test puts it.
class VornakIATest : public BotTest {
 public:
  struct Companero : VornakDeBot {
    VornakIA* ia = nullptr;
    CharacterController* controlador = nullptr;
  };

  // Leaves the bot built but not activated. With conJugador false the link to the main player
  // stays empty, which is the case in which an active bot must idle.
  Companero companero(const glm::vec3& pos = {0, 0, 0}, bool conJugador = true) {
    Companero c;
    static_cast<VornakDeBot&>(c) = vornakDeBot("Companero", pos, kCapaJugador);
    GameObject& o = *c.objeto;
    c.controlador = &o.addComponent<CharacterController>();
    c.ia = &o.addComponent<VornakIA>();
    c.ia->layerZombies = LayerMask::of(kCapaZombies);
    c.ia->layerObstaculos = LayerMask::of(kCapaObstaculo);
    // The handle carries the player's life token, so it refers to this particular player object
    // and not just to an address.
    if (conJugador) c.ia->jugadorPrincipal = Handle<Transform>(&jugador->transform(), jugador->lifeToken());
    world().enter(o);
    return c;
  }
};

TEST_F(VornakIATest, HandingTheHeroOverSwitchesAgentColliderShooterAndThrowBlock) {
  Companero c = companero();
  // The switch comes before the first frame, so the component's own start must not undo it. The
  // checks after the frame cover that.
  c.ia->ActivarIA(true);  // before anyone's first frame, as character switching may do
  frames(1);
  EXPECT_TRUE(c.ia->Activa());
  EXPECT_TRUE(c.agente->enabled());
  EXPECT_FALSE(c.controlador->enabled());
  EXPECT_FALSE(c.shoot->EsControladoPorJugador());
  EXPECT_TRUE(c.quibber->bloqueadoPorIA);

  // No frame runs between this call and the checks, so giving the hero back must take effect at
  // once.
  c.ia->ActivarIA(false);
  EXPECT_FALSE(c.agente->enabled());
  EXPECT_TRUE(c.controlador->enabled());
  EXPECT_TRUE(c.shoot->EsControladoPorJugador());
  EXPECT_FALSE(c.quibber->bloqueadoPorIA);
}

TEST_F(VornakIATest, IdleOrWithoutMainPlayerItUnblocksTheThrowAndStaysPut) {
  Companero c = companero({0, 0, 0}, false);
  frames(1);
  // The block is set by hand to show that an inactive bot clears it on its own frame, so the
  // player is not left unable to throw.
  c.quibber->bloqueadoPorIA = true;
  frames(1);
  EXPECT_FALSE(c.quibber->bloqueadoPorIA) << "not in control";
  c.ia->ActivarIA(true);
  EXPECT_TRUE(c.quibber->bloqueadoPorIA);
  // A zombie at 3 would make a working bot flee. Without a main player it sets no path and fires
  // no shot.
  zombi("Z", {0, 0, 3});
  frames(10);
  EXPECT_FALSE(c.quibber->bloqueadoPorIA) << "no main player: idle";
  EXPECT_FALSE(c.agente->hasPath());
  EXPECT_EQ(disparos(), 0);
}

TEST_F(VornakIATest, FleesTheFirstZombieCloserThanTheSafeDistanceNotTheNearest) {
  struct Caso {
    float distancia;
    bool huye;
  } casos[] = {{5.9f, true}, {6.0f, false}};
  for (const Caso& caso : casos) {
    SCOPED_TRACE(testing::Message() << "first zombie at " << caso.distancia);
    Companero c = companero();
    // First in the query (made first), but not the nearest.
    GameObject& primero = zombi("Primero", {caso.distancia, 0, 0});
    // In the first case this zombie is nearer, at 5.5 against 5.9, yet the first in the list sets
    // the direction. In the second case it stands at 6.5, so nobody is closer than 6 and the bot
    // may fire.
    GameObject& cercano = zombi("Cercano", {0, 0, caso.huye ? 5.5f : 6.5f});
    frames(1);
    c.ia->ActivarIA(true);
    frames(1);
    if (caso.huye) {
      EXPECT_EQ(c.ia->ObjetivoActual(), &cercano.transform()) << "the nearest is still the target";
      // The first zombie is along +X, so fleeing it leads to x = -4. Fleeing the nearest one,
      // along +Z, would have led to z = -4 instead.
      EXPECT_LT(horizontal(c.agente->destination(), {-4, 0, 0}), 0.3f) << "4 units away from the first, not the nearest";
      EXPECT_TRUE(c.anim->getBool("isWalking"));
      // The loop ends when the first zombie is 6 away, since firing is allowed again from there.
      // The limit of 20 frames keeps it from running on.
      for (int i = 0; i < 20 && glm::distance(c.objeto->transform().position(), primero.transform().position()) < 6; ++i) {
        ASSERT_EQ(disparos(), 0) << "no aiming or firing while fleeing";
        frames(1);
      }
      EXPECT_GT(c.objeto->transform().position().x, -0.1f - 4) << "walking off";
      EXPECT_LT(c.objeto->transform().position().x, -0.05f);
    } else {
      EXPECT_EQ(c.ia->ObjetivoActual(), &primero.transform());
      EXPECT_EQ(disparos(), 1) << "at 6 it stands and fires";
    }
    world().destroy(*c.objeto);
    world().destroy(primero);
    world().destroy(cercano);
    frames(1);
    DisparoContado::tiempos().clear();
  }
}

TEST_F(VornakIATest, WithALineOfFireInRangeItStandsAndFiresBurstsFromTheMuzzle) {
  Companero c = companero();
  frames(1);
  const glm::vec3 yo = c.objeto->transform().position();
  GameObject& z = zombi("Z", yo + glm::vec3(0, 0, 12));  // exactly the firing range
  // The bot is given somewhere to walk beforehand, so the missing path afterwards proves that it
  // dropped it in order to fire.
  c.agente->setDestination({5, 0, 0});
  c.ia->ActivarIA(true);
  frames(1);
  const double t1 = ahora();
  EXPECT_EQ(c.ia->ObjetivoActual(), &z.transform());
  EXPECT_EQ(disparos(), 1) << "fired at the edge of the range";
  EXPECT_FALSE(c.agente->hasPath()) << "stands while firing";

  while (ahora() < t1 + 3) frames(1);
  // Three shots at the shooter's interval, a refill one frame after the last,
  // and from then on one burst start per second at most.
  const double d = kDt;
  // The shots come in bursts of three, 0.25 s apart. The second burst starts two frames after the
  // third shot, once the magazine is refilled. Later bursts wait for the one-second limit: starts
  // at 0.5, 1.5 and 2.5 s, each plus two frames.
  const std::vector<double> esperados{t1,           t1 + 0.25,           t1 + 0.5,
                                      t1 + 0.5 + 2 * d, t1 + 0.75 + 2 * d, t1 + 1 + 2 * d,
                                      t1 + 1.5 + 2 * d, t1 + 1.75 + 2 * d, t1 + 2 + 2 * d,
                                      t1 + 2.5 + 2 * d, t1 + 2.75 + 2 * d, t1 + 3 + 2 * d};
  const auto& t = DisparoContado::tiempos();
  // Eleven of the expected times fall inside the 3 s window, the last at 2.75 s plus two frames.
  // The twelfth lies just beyond it and only keeps the lookup below within the list.
  ASSERT_GE(t.size(), 11u);
  for (std::size_t i = 0; i < t.size(); ++i) EXPECT_NEAR(t[i], esperados[i], 1e-6) << "shot " << i;
  EXPECT_LT(horizontal(c.objeto->transform().position(), yo), 0.05f) << "it never walked";
  EXPECT_NEAR(c.objeto->transform().forward().z, 1, 1e-4f) << "facing the target";
}

TEST_F(VornakIATest, BeyondRangeItWalksToTheTargetAndTurnsToFaceIt) {
  Companero c = companero();
  // 9 along each axis makes a distance of 9 times the square root of 2, about 12.7, just over the
  // firing range of 12. The direction to it has equal X and Z parts of about 0.71, as checked
  // below.
  GameObject& z = zombi("Z", {9, 0, 9});  // 12.7 away
  frames(1);
  c.ia->ActivarIA(true);
  frames(1);
  EXPECT_EQ(disparos(), 0);
  EXPECT_LT(horizontal(c.agente->destination(), z.transform().position()), 0.3f);
  const glm::vec3 f = c.objeto->transform().forward();
  EXPECT_NEAR(f.x, std::sqrt(0.5f), 0.05f);
  EXPECT_NEAR(f.z, std::sqrt(0.5f), 0.05f);
  EXPECT_NEAR(f.y, 0, 1e-4f) << "turned at its own height";
}

TEST_F(VornakIATest, AnyZombieInTheWayIsALineOfFireButAWallIsNot) {
  struct Caso {
    bool zombiEnMedio;
  } casos[] = {{true}, {false}};
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.zombiEnMedio ? "zombie in the way" : "wall in the way");
    Companero c = companero();
    GameObject& objetivo = zombi("Objetivo", {0, 0, 9});
    // Farther away by its position, but its body sits across the line.
    GameObject* enMedio = caso.zombiEnMedio ? &zombi("Grande", {0, 0, 14.5f}, {0, 1.5f, -10}) : nullptr;
    GameObject* pared = caso.zombiEnMedio ? nullptr : &muro({0, 1.5f, 4.5f}, {20, 3, 0.2f});
    frames(1);
    c.ia->ActivarIA(true);
    frames(1);
    EXPECT_EQ(c.ia->ObjetivoActual(), &objetivo.transform());
    EXPECT_EQ(disparos(), caso.zombiEnMedio ? 1 : 0);
    world().destroy(*c.objeto);
    world().destroy(objetivo);
    if (enMedio) world().destroy(*enMedio);
    if (pared) world().destroy(*pared);
    frames(1);
    DisparoContado::tiempos().clear();
  }
}

TEST_F(VornakIATest, WithoutALineOfFireItSideStepsToTheFirstClearSideOrWalksStraightAtTheTarget) {
  // The narrow wall reaches 0.5 to each side. From x = 2 the line to the target crosses z = 5 at x
  // = 1 and passes it. The wide wall reaches 15 to each side and blocks every side step, so the
  // destination is the target itself.
  struct Caso {
    const char* nombre;
    glm::vec3 muro;
    glm::vec3 destino;
  } casos[] = {
      {"narrow wall: the right side is clear", {1, 3, 0.2f}, {2, 0, 0}},
      {"wide wall: every side is blocked", {30, 3, 0.2f}, {0, 0, 10}},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    Companero c = companero();
    GameObject& objetivo = zombi("Objetivo", {0, 0, 10});
    GameObject& pared = muro({0, 1.5f, 5}, caso.muro);
    frames(1);
    c.ia->ActivarIA(true);
    frames(1);
    EXPECT_EQ(disparos(), 0);
    EXPECT_LT(horizontal(c.agente->destination(), caso.destino), 0.3f);
    world().destroy(*c.objeto);
    world().destroy(objetivo);
    world().destroy(pared);
    frames(1);
  }
}

TEST_F(VornakIATest, WithoutTargetItKeepsBetweenFiveAndTwelveUnitsOfTheMainPlayer) {
  Companero c = companero();
  frames(1);
  c.ia->ActivarIA(true);
  // 20 units is beyond the upper limit of 12, so the destination becomes the player's own
  // position.
  jugador->transform().setPosition({20, 0, 0});
  frames(1);
  EXPECT_LT(horizontal(c.agente->destination(), {20, 0, 0}), 0.3f) << "too far: walks back";
  frames(30);
  EXPECT_TRUE(c.anim->getBool("isWalking"));

  glm::vec3 yo = c.objeto->transform().position();
  jugador->transform().setPosition(yo + glm::vec3(0, 0, 3));
  frames(1);
  yo = c.objeto->transform().position();
  // The player is 3 ahead, and a step of 2 the other way brings the gap up to the lower limit of
  // 5.
  EXPECT_LT(horizontal(c.agente->destination(), yo + glm::vec3(0, 0, -2)), 0.3f) << "too near: steps away";

  jugador->transform().setPosition(yo + glm::vec3(0, 0, 8));
  const glm::vec3 anterior = c.agente->destination();
  frames(1);
  EXPECT_EQ(c.agente->destination(), anterior) << "in between: keeps its walk while it has a path";
  // Between the limits the bot picks a new point only when it has no path, so the path is removed
  // to bring that choice on.
  c.agente->resetPath();
  frames(1);
  yo = c.objeto->transform().position();
  const glm::vec3 paseo = c.agente->destination();
  // The bounds apply to each axis separately, so the wandering area is a square round the bot and
  // not a circle.
  EXPECT_LE(std::abs(paseo.x - yo.x), 3.3f);
  EXPECT_LE(std::abs(paseo.z - yo.z), 3.3f);
  EXPECT_NE(paseo, anterior) << "idle wandering once the path is done";
  frames(1);
  // The new walk has a path again, so the following frame must leave it alone.
  EXPECT_EQ(c.agente->destination(), paseo);
}

TEST_F(VornakIATest, AnEmptyMagazineIsReloadedBeforeTheBurst) {
  Companero c = companero();
  zombi("Z", {0, 0, 8});
  frames(1);
  // The magazine is emptied before the bot takes over, so its first decision with a zombie in
  // range has to be the reload.
  c.shoot->municionActual = 0;
  c.ia->ActivarIA(true);
  frames(1);
  EXPECT_TRUE(c.shoot->EstaRecargando());
  EXPECT_EQ(disparos(), 0);
  while (c.shoot->EstaRecargando()) {
    frames(1);
    ASSERT_EQ(disparos(), 0) << "no shot during the reload";
  }
  frames(2);
  EXPECT_EQ(disparos(), 1);
}

TEST_F(VornakIATest, ACrowdBeyondFiftyNeverHidesTheNearestOrTheTooCloseZombie) {
  Companero c = companero();
  std::vector<GameObject*> lejanos;
  // Steps of 0.1 radian spread 60 zombies almost all the way round at a distance of 14, beyond
  // both the firing range of 12 and the safe distance of 6.
  for (int i = 0; i < 60; ++i) {
    const float angulo = 0.1f * static_cast<float>(i);
    lejanos.push_back(&zombi("Lejano", {14 * std::sin(angulo), 0, 14 * std::cos(angulo)}));
  }
  // This one is both the nearest and the only one closer than 6, so a query that stopped at a
  // fixed number of results would lose the target and the reason to flee together. Fleeing it
  // leads 4 units the other way, to z = 4.
  GameObject& ultimo = zombi("Ultimo", {0, 0, -5});  // made last: the 61st in the query
  frames(1);
  c.ia->ActivarIA(true);
  frames(1);
  EXPECT_EQ(c.ia->ObjetivoActual(), &ultimo.transform());
  EXPECT_LT(horizontal(c.agente->destination(), {0, 0, 4}), 0.3f) << "flees the 61st zombie";
}

}  // namespace
}  // namespace savia::test
