/*
 * Checks the mine that goes off when something on its target layers comes within 3 units. Each
 * frame an armed mine searches around itself; once a target is found it hurts both kinds of health
 * in range, leaves its effect and sound behind and removes itself. The tests place targets, run
 * one frame and read the remaining health, which drops by 100 per collider unless a test changes
 * the damage.
 */
#include "heroes/pp.h"

#include <gtest/gtest.h>

#include "combat/combat_fixture.h"
#include "platform/audio/audio_source.h"

namespace savia::test {
namespace {

constexpr float kDt = 1.f / 32.f;

class PPTest : public CombatTest {
 public:
  // An armed mine at `posicion`, set off by zombies and allies.
  PP& mina(const glm::vec3& posicion = {0, 0, 0}) {
    GameObject& m = world().createObject("Mina");
    m.transform().setPosition(posicion);
    PP& pp = m.addComponent<PP>();
    // Each helper mask holds one layer, so the two are joined by their bits.
    pp.capaDeObjetivos = LayerMask{LayerMask::of(kCapaZombies).bits | LayerMask::of(kCapaAliados).bits};
    return pp;
  }
  // Enters the world already inactive, so only its clones are ever seen active.
  GameObject& plantillaInactiva(const char* nombre) {
    GameObject& p = world().createDetached(nombre);
    p.setActive(false);
    world().enter(p);
    return p;
  }
};

TEST_F(PPTest, AnArmedMineWaitsThenHurtsEveryoneInItsRadiusOnceAndGoes) {
  PP& pp = mina();
  GameObject& lejos = zombie("Lejos", {5, 0, 0}, 250);
  GameObject& fuera = amigo("Fuera", {0, 0, 5}, 250);
  frames(10, kDt);
  EXPECT_FALSE(pp.HaExplotado()) << "nothing within 3";
  ASSERT_NE(world().find("Mina"), nullptr);

  GameObject& z = zombie("Z", {2, 0, 0}, 250);
  GameObject& a = amigo("A", {0, 0, -2}, 250);
  // The mine explodes and is destroyed in this frame, so pp must not be used after it.
  frames(1, kDt);
  EXPECT_EQ(saludDe(z), 150);
  EXPECT_EQ(vidaDe(a), 150) << "friendly health is hurt alike";
  EXPECT_EQ(saludDe(lejos), 250);
  EXPECT_EQ(vidaDe(fuera), 250);
  EXPECT_EQ(world().find("Mina"), nullptr) << "the mine removes itself";
  frames(5, kDt);
  EXPECT_EQ(saludDe(z), 150) << "one explosion";
}

TEST_F(PPTest, OnlyTheTargetLayersSetItOff) {
  PP& pp = mina();
  obstaculo("Roca", {1, 0, 0}, {1, 1, 1});
  GameObject& heroe = cuerpo("Heroe", {0, 0, 1}, false);  // on the player layer
  // Keeps the object in the world at zero health, so that its health can still be read after the
  // blast.
  heroe.addComponent<SaludEntidad>().destruirAlMorir = false;
  frames(5, kDt);
  EXPECT_FALSE(pp.HaExplotado());

  // The mask is changed on a mine already armed and takes effect at its next search.
  pp.capaDeObjetivos = LayerMask{pp.capaDeObjetivos.bits | LayerMask::of(kCapaJugador).bits};
  frames(1, kDt);
  EXPECT_EQ(vidaDe(heroe), 0) << "a hero on a target layer takes danioSaludEntidad";
}

TEST_F(PPTest, EachColliderCountsAndBothHealthKindsAreHurt) {
  mina();
  GameObject& doble = zombie("Doble", {1, 0, 0}, 500);
  doble.addComponent<SphereCollider>().radius = 0.3f;
  // A health held by the parent of the struck collider, and an object with both kinds.
  GameObject& padre = world().createObject("Padre");
  padre.addComponent<ZombieContador>().saludMaxima = 500;
  GameObject& hijo = world().createObject("Hijo", &padre.transform());
  hijo.setLayer(kCapaZombies);
  hijo.transform().setPosition({-1, 0, 0});
  hijo.addComponent<SphereCollider>().radius = 0.5f;
  // One collider but two health components: each loses 100, from 500 to 400.
  GameObject& ambos = amigo("Ambos", {0, 0, 1}, 500);
  ambos.addComponent<ZombieContador>().saludMaxima = 500;
  frames(1, kDt);

  EXPECT_EQ(saludDe(doble), 300) << "two colliders, two hits";
  EXPECT_EQ(padre.getComponent<ZombieContador>()->salud, 400) << "found on the parent";
  EXPECT_EQ(vidaDe(ambos), 400);
  EXPECT_EQ(ambos.getComponent<ZombieContador>()->salud, 400);
}

// There are four more targets than the buffer holds, spaced evenly on a circle of radius 2. At 30
// damage a single hit leaves 70, so a zombie missed would show 100 and one struck twice 40.
TEST_F(PPTest, ACrowdLargerThanTheSearchBufferIsHurtWhole) {
  PP& pp = mina();
  pp.danioZombieContador = 30;
  std::vector<GameObject*> zombis;
  for (int i = 0; i < PP::kTamanoBuffer + 4; ++i) {
    const float angulo = 6.2831853f * static_cast<float>(i) / (PP::kTamanoBuffer + 4);
    zombis.push_back(&zombie("Z" + std::to_string(i), {2 * std::cos(angulo), 0, 2 * std::sin(angulo)}, 100, 0.2f));
  }
  frames(1, kDt);
  for (GameObject* z : zombis) EXPECT_EQ(saludDe(*z), 70) << z->name();
}

TEST_F(PPTest, TheEffectStaysThreeSecondsAndTheSoundAsLongAsItsClip) {
  struct Caso {
    bool conClip;
    int framesVida;  // how long the sound object lives
  };
  // A 0.5 s clip keeps the sound for 16 frames; with no clip it stays 96 frames, or 3 s, like the
  // effect.
  for (const Caso& caso : {Caso{true, 16}, Caso{false, 96}}) {
    SCOPED_TRACE(caso.conClip);
    // The flag counts as 1 or 0, which puts the two cases 20 units apart.
    const glm::vec3 donde{0, 0, 20.f * caso.conClip};
    PP& pp = mina(donde);  // gone once it explodes
    GameObject& efecto = plantillaInactiva("Efecto");
    GameObject& sonido = plantillaInactiva("Sonido");
    if (caso.conClip) {
      auto& fuente = sonido.addComponent<AudioSource>();
      fuente.playOnAwake = false;
      fuente.clip = clipDePrueba("bum", 0.5f);
    }
    pp.efectoExplosion.object = efecto.handle();
    pp.sonidoExplosion.object = sonido.handle();
    GameObject& z = zombie("Z", donde + glm::vec3(1, 0, 0), 500);  // survives the blast
    frames(1, kDt);
    GameObject* e = world().find("Efecto(Clone)");
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->activeSelf());
    EXPECT_EQ(e->transform().position(), donde);
    ASSERT_NE(world().find("Sonido(Clone)"), nullptr);
    // The sound is checked 2 frames before its end and again 1 frame after it, which leaves room
    // for the frame in which the removal happens.
    frames(caso.framesVida - 2, kDt);
    EXPECT_NE(world().find("Sonido(Clone)"), nullptr);
    frames(3, kDt);
    EXPECT_EQ(world().find("Sonido(Clone)"), nullptr);
    // Both cases reach 97 frames after the explosion, for example 14 + 3 + 80 with the clip, just
    // past the effect's 96.
    frames(96 - caso.framesVida, kDt);
    EXPECT_EQ(world().find("Efecto(Clone)"), nullptr) << "3 s after the explosion";
    // The next case reuses these names, so the leftovers are destroyed and a frame is run before
    // it begins.
    world().destroy(z);
    world().destroy(efecto);
    world().destroy(sonido);
    frames(1, kDt);
  }
}

}  // namespace
}  // namespace savia::test
