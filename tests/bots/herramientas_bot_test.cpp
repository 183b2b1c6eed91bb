/*
 * Checks the helper functions that bots share for picking a target, stopping, moving, escaping and
 * telling whether they walk. The selection tests pass hand-made collider lists or query the world
 * by radius and layer, and the rest drive a bare NavMeshAgent with no bot on it. A new agent gets
 * one frame before a helper is called on it. Many cases sit exactly on a limit, because strict
 * comparison and list order are part of what callers get.
 */
#include <gtest/gtest.h>

#include <vector>

#include "bots/bot_fixture.h"
#include "bots/herramientas_bot.h"
#include "combat/collider_mas_cercano.h"

namespace savia::test {
namespace {

class HerramientasBotTest : public BotTest {
 public:
  Collider* colliderEn(const glm::vec3& pos) { return zombi("Z", pos).getComponent<SphereCollider>(); }
  NavMeshAgent& agente(const glm::vec3& pos = {0, 0, 0}) {
    GameObject& o = world().createObject("Agente");
    o.transform().setPosition(pos);
    return o.addComponent<NavMeshAgent>();
  }
};

TEST_F(HerramientasBotTest, TheNearestColliderWinsAndTheFirstKeepsATie) {
  Collider* a = colliderEn({0, 0, 4});
  // Both a and b are exactly 4 from the origin, so only their order in the list decides between
  // them, and c at 3.9 beats both from the last place.
  Collider* b = colliderEn({4, 0, 0});  // as near as a
  Collider* c = colliderEn({0, 0, 3.9f});
  struct Caso {
    const char* nombre;
    std::vector<Collider*> lista;
    Collider* esperado;
  } casos[] = {
      {"empty", {}, nullptr},
      {"tie: the first", {a, b}, a},
      {"tie the other way round", {b, a}, b},
      {"a nearer one later", {a, b, c}, c},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    EXPECT_EQ(colliderMasCercano(caso.lista, {0, 0, 0}), caso.esperado);
  }
}

TEST_F(HerramientasBotTest, TheFirstTooCloseColliderGoesByListOrderAndIsStrict) {
  Collider* lejos = colliderEn({0, 0, 6});
  Collider* cerca = colliderEn({0, 0, 5});
  Collider* masCerca = colliderEn({0, 0, 2});
  const std::vector<Collider*> lista{lejos, cerca, masCerca};
  // With a limit of 6 the collider at 6 is passed over and the one at 5 is returned, although the
  // one at 2 is nearer. Raising the limit to 6.01 lets the first entry through.
  EXPECT_EQ(bot::primeroMasCercaQue(lista, {0, 0, 0}, 6), cerca) << "6 is not closer than 6";
  EXPECT_EQ(bot::primeroMasCercaQue(lista, {0, 0, 0}, 6.01f), lejos) << "list order, not the nearest";
  EXPECT_EQ(bot::primeroMasCercaQue(lista, {0, 0, 0}, 2), nullptr);
}

TEST_F(HerramientasBotTest, QueriesAreUnboundedAndTheFirstFoundIsNotTheNearest) {
  // The 70 zombies lie between 10 and about 11.7 away, all within the radius of 15. The one at
  // distance 1 is made after them, so a search that cut its results short could miss it.
  for (int i = 0; i < 70; ++i) colliderEn({10, 0, static_cast<float>(i % 7)});
  GameObject& ultimo = zombi("Ultimo", {0, 0, 1});
  const LayerMask capa = LayerMask::of(kCapaZombies);
  EXPECT_EQ(bot::buscarMasCercano(world(), {0, 0, 0}, 15, capa).get(), &ultimo.transform());
  EXPECT_NE(bot::buscarPrimero(world(), {0, 0, 0}, 15, capa).get(), &ultimo.transform());
  // The layer mask filters the query: nobody stands on the allies' layer, so the result is an
  // empty handle.
  EXPECT_FALSE(bot::buscarMasCercano(world(), {0, 0, 0}, 15, LayerMask::of(kCapaAliados)));
}

TEST_F(HerramientasBotTest, TheSoftStopLeavesAWalkingAgentOnlyWhenAsked) {
  struct Caso {
    const char* nombre;
    bool conRuta;
    bool completa;
    bot::Parada modo;
    bool parado;
  } casos[] = {
      {"always: a soft stop halts", true, false, bot::Parada::Siempre, true},
      {"arrived-or-no-path: walking, soft", true, false, bot::Parada::SoloLlegadoOSinRuta, false},
      {"arrived-or-no-path: walking, full", true, true, bot::Parada::SoloLlegadoOSinRuta, true},
      {"arrived-or-no-path: no path, soft", false, false, bot::Parada::SoloLlegadoOSinRuta, true},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    NavMeshAgent& a = agente();
    frames(1);
    if (caso.conRuta) {
      ASSERT_TRUE(a.setDestination({0, 0, 20}));
      // A few frames under way make sure the agent really has a path when the stop is asked for.
      // The case without a route skips this and counts as having nothing left to walk.
      frames(3);
    }
    bot::detener(&a, caso.completa, caso.modo);
    EXPECT_EQ(a.isStopped, caso.parado);
    world().destroy(a.gameObject());
    frames(1);
  }
}

TEST_F(HerramientasBotTest, MovingReleasesAStoppedAgentButNotADisabledOne) {
  NavMeshAgent& a = agente();
  frames(1);
  a.isStopped = true;
  bot::moverHacia(&a, {0, 0, 10});
  EXPECT_FALSE(a.isStopped);
  EXPECT_EQ(a.destination(), glm::vec3(0, 0, 10));
  a.setEnabled(false);
  bot::moverHacia(&a, {5, 0, 0});
  EXPECT_EQ(a.destination(), glm::vec3(0, 0, 10)) << "a disabled agent is left alone";
}

TEST_F(HerramientasBotTest, AnEscapeWithNoMeshNearUsesItsOwnSpeedWhenGiven) {
  NavMeshAgent& a = agente();
  GameObject& lejos = world().createObject("Lejos");  // far off the yard
  // The yard ends at 40, so a flee point 5 units beyond z = 100 finds no mesh.
  lejos.transform().setPosition({0, 0, 100});
  frames(1);
  const bot::ReglaEscape conMalla{5, 4.5f, std::nullopt};
  // The third value is the speed used when no mesh point is found. When it is empty, the escape
  // speed of 4.5 applies there too.
  const bot::ReglaEscape sinMalla{5, 4.5f, 3.f};
  bot::escapar(world(), lejos.transform(), &a, {0, 0, 98}, sinMalla);
  EXPECT_FLOAT_EQ(a.speed, 3);
  bot::escapar(world(), lejos.transform(), &a, {0, 0, 98}, conMalla);
  EXPECT_FLOAT_EQ(a.speed, 4.5f);
  // Here the escape starts from the agent itself, in the middle of the yard, so the same rule
  // finds a mesh point and the fallback speed of 3 is not used.
  bot::escapar(world(), a.transform(), &a, a.transform().position() + glm::vec3(0, 0, 1), sinMalla);
  EXPECT_FLOAT_EQ(a.speed, 4.5f) << "found on the mesh: the escape speed";
}

TEST_F(HerramientasBotTest, AnEscapeMayGiveTheRawFleePoint) {
  NavMeshAgent& a = agente({0, 0, 38});  // the yard ends at 40
  frames(1);
  const glm::vec3 yo = a.transform().position();
  bot::ReglaEscape regla{5, 4.5f, std::nullopt};
  // The threat is 2 units behind, so the flee point lies 5 further out, at about 43, past the edge
  // at 40. Snapping brings it back to the edge.
  bot::escapar(world(), a.transform(), &a, yo - glm::vec3(0, 0, 2), regla);
  EXPECT_LE(a.destination().z, 40.01f) << "snapped to the mesh";
  regla.ajustarAMalla = false;
  bot::escapar(world(), a.transform(), &a, yo - glm::vec3(0, 0, 2), regla);
  EXPECT_NEAR(a.destination().z, yo.z + 5, 1e-4f) << "the raw point, off the mesh";
  EXPECT_FLOAT_EQ(a.speed, 4.5f);
}

TEST_F(HerramientasBotTest, TheWalkingFlagCanAskForAnAgentUnderWay) {
  NavMeshAgent& a = agente();
  frames(1);
  a.setDestination({0, 0, 20});
  frames(20);
  ASSERT_GT(glm::length(a.velocity()), 0.5f);
  EXPECT_TRUE(bot::camina(&a, 0.01f, true));
  a.isStopped = true;
  EXPECT_FALSE(bot::camina(&a, 0.01f, true)) << "stopped: not walking, whatever it still drifts";
  // Without the under-way condition only the speed counts. The expected value is worked out from
  // the velocity, so the check holds whether or not the agent still drifts after the stop.
  EXPECT_EQ(bot::camina(&a, 0.01f, false), glm::length(a.velocity()) > 0.01f);
  EXPECT_FALSE(bot::camina(nullptr, 0.01f, false));
}

}  // namespace
}  // namespace savia::test
