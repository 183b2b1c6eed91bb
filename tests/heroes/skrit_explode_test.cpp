/*
 * Drives the SkritExplode ability through its key, its button and a direct call, and checks the
 * bomb it throws, the cooldown that follows and the icon that shows it. The fixture wires one hero
 * with a bomb template, exit point, layers and button, then runs a frame before handing the
 * ability over. The tests step frames until enCooldown drops, reading the bomb, the listener's
 * count or the image along the way.
 */
#include <gtest/gtest.h>

#include "heroes/explosivos_fixture.h"
#include "heroes/skrit_explode.h"
#include "heroes/skrit_explosion.h"

namespace savia::test {
namespace {

class SkritExplodeTest : public ExplosivosTest {
 public:
  SkritExplode& habilidad(bool conIcono = true) {
    GameObject& h = lanzador({0, 0, 0}, 90);
    auto& s = h.addComponent<SkritExplode>();
    plantilla = bomba(true);
    s.quibberPrefab = plantilla;
    s.puntoSalida = salidaRef();
    s.zombieContadorLayer = LayerMask::of(kCapaZombies);
    s.saludEntidadLayer = LayerMask::of(kCapaAliados);
    if (conIcono) {
      img = &icono();
      s.imagenCooldown = handleOf(img);
    }
    GameObject& canvas = world().createObject("CanvasBoton");
    canvas.addComponent<UiCanvas>();
    boton = &world().createObject("Boton", &canvas.transform()).addComponent<UiButton>();
    s.botonActivacion = handleOf(boton);
    // The fields are wired before this first frame, so start-up code finds the template, icon and
    // button already in place.
    frames(1);
    return s;
  }
  // Down for one frame and up for the next, so that a later call counts as a new press.
  void pulsarQ() {
    world().service<Input>().keyEvent("Q", true);
    frames(1);
    world().service<Input>().keyEvent("Q", false);
    frames(1);
  }
  Template plantilla;
  UiImage* img = nullptr;
  UiButton* boton = nullptr;
};

TEST_F(SkritExplodeTest, TheKeyAndTheButtonThrowUnlessCoolingDownOrBlocked) {
  SkritExplode& s = habilidad();
  int lanzadas = 0;
  const ListenerId id = s.AddOnSkritExpelled([&] { ++lanzadas; });
  pulsarQ();
  EXPECT_EQ(bombas(), 1);
  EXPECT_EQ(lanzadas, 1);
  GameObject* b = ultimaBomba();
  ASSERT_NE(b, nullptr);
  ASSERT_NE(b->getComponent<SkritExplosion>(), nullptr);
  EXPECT_TRUE(b->getComponent<SkritExplosion>()->mechaEncendida());
  auto* rb = b->getComponent<RigidBody>();
  EXPECT_EQ(rb->angularDrag, 0.1f) << "the template's own angular damping";
  EXPECT_EQ(rb->drag, 2);
  EXPECT_EQ(rb->mass, 1);
  EXPECT_TRUE(rb->useGravity);
  EXPECT_GT(rb->velocity().x, 9) << "thrown along the hero's facing (damped over the frame since)";
  EXPECT_LE(rb->velocity().x, 10);
  EXPECT_NEAR(rb->velocity().z, 0, 1e-4f);

  pulsarQ();
  // A click that returns true shows the button still accepts presses, so the refusal comes from
  // the ability itself.
  ASSERT_TRUE(boton->click());
  s.ActivarHabilidad();
  EXPECT_EQ(lanzadas, 1) << "nothing while cooling down, whoever asks";

  while (s.enCooldown) frames(1);
  s.bloqueadoPorIA = true;
  pulsarQ();
  s.ActivarHabilidad();
  EXPECT_EQ(lanzadas, 1) << "nothing while blocked, not even a direct call";
  s.bloqueadoPorIA = false;
  ASSERT_TRUE(boton->click());
  EXPECT_EQ(lanzadas, 2) << "the button";
  s.RemoveOnSkritExpelled(id);
  while (s.enCooldown) frames(1);
  s.ActivarHabilidad();
  EXPECT_EQ(lanzadas, 2) << "removed listener";
  EXPECT_TRUE(s.enCooldown);
}

TEST_F(SkritExplodeTest, TheIconEmptiesWithTheCooldownBlinksToItsOwnColourAndPopsFromItsRestingSize) {
  SkritExplode& s = habilidad();
  const Color original{0.5f, 1, 0.25f, 0.8f};
  // The original times 0.4 with alpha kept: 0.5, 1 and 0.25 become 0.2, 0.4 and 0.1, while 0.8
  // stays.
  const Color gris{0.2f, 0.4f, 0.1f, 0.8f};
  EXPECT_EQ(img->fillAmount(), 0) << "at rest";
  EXPECT_TRUE(mismoColor(s.ColorGris(), gris));
  const glm::vec3 reposo = img->transform().localScale();
  // Over 4 s the fill falls by a quarter per second: 0.75 after 1 s, 0.5 after 2 s.
  s.cooldown = 4;

  s.ActivarHabilidad();
  const double t0 = s.tiempoUltimaQuibber;
  EXPECT_EQ(img->fillAmount(), 1);
  EXPECT_TRUE(s.parpadeando());
  float mayor = 0, mayorRojo = 0;
  while (s.enCooldown) {
    frames(1);
    mayor = std::max(mayor, img->transform().localScale().x / reposo.x);
    // The frame that ends the cooldown has already put the icon back to rest, so it is not
    // measured against the falling curve.
    if (!s.enCooldown) break;
    const float esperado = std::clamp(1.f - static_cast<float>((ahora() - t0) / 4), 0.f, 1.f);
    ASSERT_NEAR(img->fillAmount(), esperado, 1e-4f) << "at " << ahora();
    mayorRojo = std::max(mayorRojo, img->color.r);
    ASSERT_LE(img->color.r, original.r + 1e-4f) << "blinks towards its own colour, not white";
  }
  EXPECT_NEAR(mayor, 1.1f, 1e-4f);
  // Red runs from 0.2 in the grey to 0.5 in the original, so passing 0.45 shows the blink comes
  // nearly all the way back.
  EXPECT_GT(mayorRojo, 0.45f);
  EXPECT_EQ(img->fillAmount(), 0) << "ready";
  EXPECT_TRUE(mismoColor(img->color, original));
  EXPECT_FALSE(s.parpadeando());
  frames(8);
  EXPECT_EQ(img->transform().localScale(), reposo);

  // The scale drifts (an animation, another script): pops still go from the
  // resting size taken before the first frame.
  img->transform().setLocalScale(reposo * 3.f);
  s.ActivarHabilidad();
  frames(8);
  EXPECT_EQ(img->transform().localScale(), reposo);
}

TEST_F(SkritExplodeTest, WithoutIconItStillCoolsDown) {
  SkritExplode& s = habilidad(false);
  s.ActivarHabilidad();
  EXPECT_TRUE(s.enCooldown);
  // A little over 20 s of frames, enough for the default cooldown and the bomb's fuse to run out.
  frames(static_cast<int>(20 / kDtExplosivos) + 2);
  EXPECT_FALSE(s.enCooldown);
  EXPECT_EQ(bombas(), 0) << "the bomb went off";
}

}  // namespace
}  // namespace savia::test
