/*
 * Throws bombs from a test hero and checks the clone's physics, the 20 s cooldown, the icon's
 * colours and size, and the error messages. habilidad builds the hero and runs one frame. A test
 * then throws through pulsarE, which respects the cooldown and the bot block, or through
 * ActivarHabilidad, which throws despite both. Time moves on through frames, so the expected
 * moments are worked out from ahora() and the throw time kept in tiempoUltimaQuibber.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "heroes/explosivos_fixture.h"
#include "heroes/quibber_bomb.h"
#include "heroes/quibber_explosion.h"
#include "player/input_fixture.h"

namespace savia::test {
namespace {

class QuibberBombTest : public ExplosivosTest {
 public:
  // The ability on a hero at the origin facing +X (exit point at 1, 1.5, 0),
  // its throw input bound to the E key when asked.
  QuibberBomb& habilidad(bool conIcono = true, bool conEntrada = false, bool cuerpoPropio = false) {
    // The hero stays detached until its fields and input are set, so its entry into the world and
    // its first frame find them in place.
    GameObject& h = world().createDetached("Heroe");
    h.transform().setEulerAngles({0, 90, 0});
    GameObject& s = world().createDetached("Salida");
    s.transform().setParent(&h.transform(), false);
    // The 90 degree yaw turns local +Z into world +X, so the local point (0, 1.5, 1) lands at (1,
    // 1.5, 0) in the world.
    s.transform().setLocalPosition({0, 1.5f, 1});
    auto& q = h.addComponent<QuibberBomb>();
    q.quibberPrefab = bomba(cuerpoPropio);
    q.puntoSalida = Handle<Transform>(&s.transform(), s.lifeToken());
    q.efectoExplosion = efecto();
    if (conIcono) {
      img = &icono();
      q.imagenCooldown = handleOf(img);
    }
    if (conEntrada) enlazarAcciones(world(), h, {{"Jugador/Interact", "OnLanzarQuibber"}});
    world().enter(h);
    frames(1);
    return q;
  }
  // A full press takes two frames, one with the key down and one with it up, so a second call
  // counts as a new press and not as a held key.
  void pulsarE() {
    world().service<Input>().keyEvent("E", true);
    frames(1);
    world().service<Input>().keyEvent("E", false);
    frames(1);
  }
  // Stays null when habilidad is called without an icon; the tests that read it ask for one.
  UiImage* img = nullptr;
};

TEST_F(QuibberBombTest, AThrowClonesTheBombOnAFallingBodyPushedAlongTheHerosFacing) {
  struct Caso {
    bool cuerpoPropio;
  } casos[] = {{false}, {true}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.cuerpoPropio ? "template with its own body" : "template without a body");
    QuibberBomb& q = habilidad(false, false, c.cuerpoPropio);
    q.ActivarHabilidad();
    GameObject* b = ultimaBomba();
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->activeInHierarchy());
    EXPECT_NEAR(glm::distance(b->transform().position(), glm::vec3(1, 1.5f, 0)), 0, 1e-4f) << "at the exit point";
    // A quaternion and its negative are the same rotation, hence the absolute value: 1 means equal
    // to the identity.
    EXPECT_NEAR(std::abs(glm::dot(b->transform().rotation(), glm::quat(1, 0, 0, 0))), 1, 1e-5f) << "no rotation";
    auto* rb = b->getComponent<RigidBody>();
    ASSERT_NE(rb, nullptr);
    // For the template that brings its own body, this catches a second one being added beside it.
    EXPECT_EQ(b->getComponents<RigidBody>().size(), 1u);
    EXPECT_TRUE(rb->useGravity);
    EXPECT_EQ(rb->mass, 1);
    EXPECT_EQ(rb->drag, 2);
    EXPECT_EQ(rb->angularDrag, 0.5f);
    EXPECT_NEAR(rb->velocity().x, 10, 1e-4f) << "whatever the template's mass";
    EXPECT_NEAR(rb->velocity().z, 0, 1e-4f);
    EXPECT_LE(glm::length(rb->angularVelocity()), 3 + 1e-4f);
    auto* fuse = b->getComponent<QuibberExplosion>();
    ASSERT_NE(fuse, nullptr);
    EXPECT_TRUE(fuse->mechaEncendida());

    frames(10);
    EXPECT_LT(rb->velocity().x, 10) << "damped";
    EXPECT_GT(b->transform().position().x, 1);
    world().destroy(q.gameObject());
    frames(1);
  }
}

TEST_F(QuibberBombTest, ThePlayersInputWaitsForTheCooldownAndForTheBotsBlock) {
  QuibberBomb& q = habilidad(false, true);
  EXPECT_TRUE(q.Lista()) << "the first throw is allowed at any time";
  pulsarE();
  EXPECT_EQ(bombas(), 1);
  const double primera = q.tiempoUltimaQuibber;
  EXPECT_TRUE(q.enCooldown);

  pulsarE();
  EXPECT_EQ(bombas(), 1) << "cooling down";

  while (ahora() < primera + 20 - 0.001) frames(1);
  // The loop above stops about a millisecond before the 20 s are over. The two frames of the next
  // press carry the clock past the end, so enCooldown is false afterwards although the press threw
  // nothing.
  q.bloqueadoPorIA = true;
  pulsarE();
  EXPECT_EQ(bombas(), 0) << "refused for the player while a bot drives the hero (the first bomb went off)";
  EXPECT_FALSE(q.enCooldown);

  q.ActivarHabilidad();  // the bot's own throw
  EXPECT_EQ(bombas(), 1) << "accepted for the bot";
  EXPECT_TRUE(q.enCooldown);

  while (!q.Lista()) frames(1);
  q.bloqueadoPorIA = false;
  pulsarE();
  EXPECT_EQ(bombas(), 1) << "the bot's bomb has gone off, the player's is new";
  EXPECT_GT(q.tiempoUltimaQuibber, primera + 20);
}

TEST_F(QuibberBombTest, TwoUncheckedThrowsMakeTwoBombsAndRestartTheCooldown) {
  QuibberBomb& q = habilidad();
  const glm::vec3 escala = img->transform().localScale();
  q.ActivarHabilidad();
  frames(2);
  q.ActivarHabilidad();
  // The second throw comes two frames after the first, while that cooldown still runs. The loop
  // below goes on to the moment the first throw's 20 s would end, so a leftover first timer
  // clearing enCooldown early would fail the assertion.
  const double segunda = q.tiempoUltimaQuibber;
  EXPECT_EQ(bombas(), 2);
  while (ahora() < segunda + 20 - 2 * kDtExplosivos) {
    frames(1);
    ASSERT_TRUE(q.enCooldown) << "at " << ahora();
  }
  // Three frames carry the clock past the second throw's own end, two frames away.
  frames(3);
  EXPECT_FALSE(q.enCooldown);
  frames(8);  // the ready pop
  EXPECT_EQ(img->transform().localScale(), escala) << "overlapping pops leave the icon at its own size";
}

TEST_F(QuibberBombTest, TheIconGreysPopsAndBlinksUntilReady) {
  QuibberBomb& q = habilidad();
  const Color original{0.5f, 1, 0.25f, 0.8f};
  // The grey is the original colour times 0.4 with alpha kept: 0.5, 1 and 0.25 become 0.2, 0.4 and
  // 0.1, and 0.8 stays.
  const Color gris{0.2f, 0.4f, 0.1f, 0.8f};
  EXPECT_TRUE(mismoColor(q.ColorOriginal(), original));
  EXPECT_TRUE(mismoColor(q.ColorGris(), gris));
  const glm::vec3 escala = img->transform().localScale();

  q.ActivarHabilidad();
  EXPECT_TRUE(q.parpadeando());
  float mayor = 0;
  for (int i = 0; i < 8; ++i) {
    frames(1);
    // Keeps the largest scale seen, because the pop grows and shrinks again within these eight
    // frames.
    mayor = std::max(mayor, img->transform().localScale().x / escala.x);
  }
  EXPECT_NEAR(mayor, 1.1f, 1e-4f) << "grows to 1.1 times";
  EXPECT_EQ(img->transform().localScale(), escala) << "and is back after 0.16 s";

  // The blink: from grey to white and back, once every 4/3 seconds.
  float masClaro = 0, masOscuro = 1;
  // Sixty-four frames are two seconds, one and a half blink periods, so both ends of the blend are
  // passed.
  for (int i = 0; i < 64; ++i) {
    frames(1);
    // A triangle wave on the world clock, not on the time since the throw. At 1 s, x is 1.5 and f
    // is 0.5, so red is 0.2 + 0.8 * 0.5 = 0.6 and alpha 0.9.
    const double x = std::fmod(1.5 * ahora(), 2.0);
    const float f = static_cast<float>(x <= 1 ? x : 2 - x);
    const Color esperado{gris.r + (1 - gris.r) * f, gris.g + (1 - gris.g) * f, gris.b + (1 - gris.b) * f,
                         gris.a + (1 - gris.a) * f};
    ASSERT_TRUE(mismoColor(img->color, esperado)) << "at " << ahora();
    masClaro = std::max(masClaro, img->color.r);
    masOscuro = std::min(masOscuro, img->color.r);
  }
  EXPECT_GT(masClaro, 0.95f) << "reaches white";
  EXPECT_LT(masOscuro, 0.25f) << "and grey again";

  while (q.enCooldown) frames(1);
  // Read in the same frame the cooldown ends: the blink must already be off and the original
  // colour back.
  EXPECT_FALSE(q.parpadeando());
  EXPECT_TRUE(mismoColor(img->color, original));
  mayor = 0;
  for (int i = 0; i < 8; ++i) {
    frames(1);
    mayor = std::max(mayor, img->transform().localScale().x / escala.x);
  }
  EXPECT_NEAR(mayor, 1.1f, 1e-4f) << "the ready pop";
  frames(40);
  EXPECT_TRUE(mismoColor(img->color, original)) << "no blink once ready";
  EXPECT_EQ(img->transform().localScale(), escala);
}

TEST_F(QuibberBombTest, WithoutIconTheCooldownStillRuns) {
  QuibberBomb& q = habilidad(false);
  q.ActivarHabilidad();
  EXPECT_TRUE(q.enCooldown);
  EXPECT_FALSE(q.parpadeando());
  // The cast drops a fraction of a frame; the two extra frames make up for it and pass the end.
  frames(static_cast<int>(20 / kDtExplosivos) + 2);
  EXPECT_FALSE(q.enCooldown);
}

TEST_F(QuibberBombTest, WithoutBombOrExitPointItSaysWhatIsMissing) {
  GameObject& h = lanzador();
  // Each of the two attempts lacks exactly one reference, so each error can be tied to its cause.
  auto& q = h.addComponent<QuibberBomb>();
  q.puntoSalida = salidaRef();
  frames(1);
  q.ActivarHabilidad();
  EXPECT_EQ(bombas(), 0);
  EXPECT_EQ(world().log().countCaptured(LogLevel::Error, "falta la plantilla de la bomba"), 1);
  q.quibberPrefab = bomba();
  q.puntoSalida = {};
  q.ActivarHabilidad();
  EXPECT_EQ(bombas(), 0);
  EXPECT_EQ(world().log().countCaptured(LogLevel::Error, "falta el punto de salida"), 1);
}

}  // namespace
}  // namespace savia::test
