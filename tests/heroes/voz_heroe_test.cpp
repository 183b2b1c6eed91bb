/*
 * Checks the helpers that play a hero's voice clips. One plays a clip on a temporary object named
 * by its style and returns that object, or null when there is nothing to play; the other returns
 * one of the given sources with its volume set. The fixture lends a hero component, and the tests
 * step the world to see when the temporary object goes away.
 */
#include <gtest/gtest.h>

#include "combat/combat_fixture.h"
#include "heroes/voz_heroe.h"

namespace savia::test {
namespace {

class VozHeroeTest : public CombatTest {
 public:
  Component& heroe() {
    GameObject& o = world().createObject("Heroe");
    o.transform().setPosition({4, 0, 2});
    return o.addComponent<AudioSource>();  // any component of the hero will do
  }
};

TEST_F(VozHeroeTest, TheStyleNamesTheObjectAndClampsTheVolume) {
  struct Caso {
    EstiloVoz estilo;
    float volumen;
    float esperado;
  };
  // A style without limits passes the volume through, even -1; with limits 0 and 2, a volume of 5
  // becomes 2 and -1 becomes 0.
  const Caso casos[] = {
      {{"AudioTemp"}, 1.5f, 1.5f},
      {{"TempAudio"}, -1, -1},
      {{"AudioExtraTemp", 0, 2}, 5, 2},
      {{"AudioExtraTemp", 0, 2}, -1, 0},
  };
  Component& h = heroe();
  frames(1);
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.estilo.nombreObjeto) + " " + std::to_string(c.volumen));
    GameObject* temporal = reproducirVoz(h, {clipDePrueba("voz", 0.5f)}, c.volumen, c.estilo);
    ASSERT_NE(temporal, nullptr);
    EXPECT_EQ(temporal->name(), c.estilo.nombreObjeto);
    AudioSource* fuente = temporal->getComponent<AudioSource>();
    ASSERT_NE(fuente, nullptr);
    EXPECT_FLOAT_EQ(fuente->volume, c.esperado);
    EXPECT_EQ(fuente->spatialBlend, 0) << "heard the same wherever the camera is";
  }
}

// The clip lasts 0.5 s, so removal is due at about 0.6 s, between the two checks.
TEST_F(VozHeroeTest, TheTemporaryObjectGoesATenthAfterTheClip) {
  Component& h = heroe();
  frames(1);
  reproducirVoz(h, {clipDePrueba("voz", 0.5f)}, 1, {"AudioExtra"});
  frames(27, 0.02f);  // 0.54 s
  EXPECT_EQ(vivos("AudioExtra"), 1);
  frames(5, 0.02f);  // 0.64 s
  EXPECT_EQ(vivos("AudioExtra"), 0);
}

TEST_F(VozHeroeTest, NothingForAnEmptyListOrAMissingClip) {
  Component& h = heroe();
  frames(1);
  EXPECT_EQ(reproducirVoz(h, {}, 1, {"AudioTemp"}), nullptr);
  EXPECT_EQ(reproducirVoz(h, {Asset<AudioClip>()}, 1, {"AudioTemp"}), nullptr);
  EXPECT_EQ(vivos("AudioTemp"), 0);
}

TEST_F(VozHeroeTest, ARandomSourceSkipsAMissingEntry) {
  Component& h = heroe();
  frames(1);
  EXPECT_EQ(reproducirUnaAlAzar(world(), {}, 1), nullptr);
  EXPECT_EQ(reproducirUnaAlAzar(world(), {Handle<AudioSource>()}, 1), nullptr);
  // The downcast is valid because heroe() adds an AudioSource and returns it as its base.
  AudioSource* fuente = reproducirUnaAlAzar(world(), {handleOf(static_cast<AudioSource*>(&h))}, 0.25f);
  ASSERT_EQ(fuente, &h);
  EXPECT_FLOAT_EQ(fuente->volume, 0.25f);
}

}  // namespace
}  // namespace savia::test
