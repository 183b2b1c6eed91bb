/*
 * Checks a healing orb that hangs still until a hero comes within range, then chases it, heals it
 * on touch and is used up. The fixture builds the orb as a trigger sphere that looks only at the
 * player layer, and the hero with a chosen health. Both then act on each other as frames of 0.01 s
 * pass.
 */
#include <gtest/gtest.h>

#include "combat/salud_entidad.h"
#include "plants/glimmas_curativos.h"
#include "plants/plants_fixture.h"

namespace savia::test {
namespace {

constexpr float kDt = 0.01f;

class GlimmasTest : public PlantsTest {
 public:
  GlimmasCurativos& orbe(const glm::vec3& donde) {
    GameObject& o = world().createDetached("Orbe");
    o.transform().setPosition(donde);
    auto& g = o.addComponent<GlimmasCurativos>();
    g.capaJugadores = LayerMask::of(kCapaJugador);
    auto& volumen = o.addComponent<SphereCollider>();
    volumen.radius = 0.2f;
    volumen.isTrigger = true;
    world().enter(o);
    return g;
  }
  GameObject& heroe(const glm::vec3& donde, float salud) {
    GameObject& h = amigo("Heroe", donde);
    h.setLayer(kCapaJugador);
    // An orb placed before this call lives through this frame as well and may already notice the
    // hero.
    frames(1, kDt);  // the health fills itself up when it starts
    h.getComponent<SaludEntidad>()->saludActual = salud;
    return h;
  }
  int orbes() { return vivos("Orbe"); }
};

TEST_F(GlimmasTest, HealsUpToTheMaximumAndIsUsedUpEvenOnAFullHero) {
  struct Caso {
    float antes;
    float despues;
  };
  // The orb gives 25, so 50 becomes 75, while 90 stops at 100. A full hero gains nothing and still
  // uses the orb up.
  for (const Caso c : {Caso{90, 100}, Caso{50, 75}, Caso{100, 100}}) {
    SCOPED_TRACE(c.antes);
    GameObject& h = heroe({0, 0, 0}, c.antes);
    int daños = 0;
    h.getComponent<SaludEntidad>()->OnDañoRecibido.connect([&] { ++daños; });
    orbe({0, 0, 3});
    // The orb covers 3 units per second, so 1.5 s is ample for the 3 units between them.
    frames(150, kDt);
    EXPECT_FLOAT_EQ(vidaDe(h), c.despues);
    EXPECT_EQ(orbes(), 0);
    EXPECT_EQ(daños, 0) << "healing raises no damage event";
    // The old hero must go, or the next orb could find it instead of the new one.
    world().destroy(h);
    frames(1, kDt);
  }
}

TEST_F(GlimmasTest, WaitsInTheAirUntilAHeroComesWithinRange) {
  GlimmasCurativos& g = orbe({0, 3, 0});
  // The distance is about 14.3 here, out of range, and about 9.5 after the move to z = 9, within
  // range.
  GameObject& h = heroe({0, 0, 14}, 50);
  frames(100, kDt);
  EXPECT_EQ(g.objetivo(), nullptr);
  EXPECT_EQ(g.transform().position(), glm::vec3(0, 3, 0));
  h.transform().setPosition({0, 0, 9});
  frames(1, kDt);
  EXPECT_EQ(g.objetivo(), &h.transform());
  EXPECT_EQ(g.transform().position(), glm::vec3(0, 3, 0)) << "no move in the frame it notices the hero";
}

TEST_F(GlimmasTest, KeepsChasingAWalkingHeroAtItsSpeed) {
  GlimmasCurativos& g = orbe({0, 0, 0});
  GameObject& h = heroe({0, 0, 5}, 50);
  frames(1, kDt);
  ASSERT_EQ(g.objetivo(), &h.transform());
  // The path is measured from here because the orb may already have moved during the first frames.
  const float desde = g.transform().position().z;
  h.transform().setPosition({0, 0, 30});  // far past the detection radius
  frames(100, kDt);
  EXPECT_NEAR(g.transform().position().z - desde, 3, 1e-3f) << "3 units in a second";
  EXPECT_EQ(g.objetivo(), &h.transform());
}

// The arm has the collider and the player layer, but the health sits on its parent. The orb looks
// for health on the touched object alone, so it heals nothing and stays.
TEST_F(GlimmasTest, AHealthOnTheTouchedObjectsParentIsNotHealed) {
  GameObject& padre = world().createObject("Padre");
  auto& salud = padre.addComponent<SaludEntidad>();
  GameObject& brazo = world().createObject("Brazo", &padre.transform());
  brazo.addComponent<SphereCollider>().radius = 0.5f;
  brazo.setLayer(kCapaJugador);
  frames(1, kDt);
  salud.saludActual = 40;
  orbe({0, 0, 2});
  frames(150, kDt);
  EXPECT_FLOAT_EQ(salud.saludActual, 40);
  EXPECT_EQ(orbes(), 1) << "an ignored contact does not use the orb up";
}

TEST_F(GlimmasTest, TheSoundPlaysOnAnObjectOfItsOwnForTheClipsLength) {
  GlimmasCurativos& g = orbe({0, 0, 1});
  g.sonidoCuracion = clipDePrueba("campanilla", 0.5f);
  heroe({0, 0, 0}, 50);
  frames(60, kDt);
  ASSERT_EQ(orbes(), 0);
  auto sonidos = world().findAll("AudioCuracion", true);
  ASSERT_EQ(sonidos.size(), 1u) << "it outlives the orb";
  EXPECT_TRUE(sonidos.front()->getComponent<AudioSource>()->isPlaying());
  // Another 0.6 s is longer than the 0.5 s clip, so the object carrying the sound must be gone.
  frames(60, kDt);
  EXPECT_EQ(vivos("AudioCuracion"), 0);
}

}  // namespace
}  // namespace savia::test
