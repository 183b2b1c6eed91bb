/*
 * Sets off single bombs among objects on chosen layers and checks who loses health, and how much.
 * The mecha helper makes a configured bomb and pieza makes the targets; the tests then run frames
 * past the fuse and read the two kinds of health, the whole-number counter and the float one.
 * Targets stand well inside the blast radius, so layer and components decide the outcome, not
 * distance.
 */
#include <gtest/gtest.h>

#include "heroes/explosivos_fixture.h"
#include "heroes/skrit_explosion.h"

namespace savia::test {
namespace {

constexpr int kCapaOtras = 10;
constexpr int kCapaFuera = 14;

class SkritExplosionTest : public ExplosivosTest {
 public:
  SkritExplosion& mecha(const glm::vec3& pos, float danio, float radio = 5, float tiempo = 0.5f) {
    GameObject& b = world().createObject("Bomba(Clone)");
    b.transform().setPosition(pos);
    auto& s = b.addComponent<SkritExplosion>();
    s.Configurar(danio, radio, efecto(), tiempo, LayerMask::of(kCapaZombies), LayerMask::of(kCapaAliados),
                 LayerMask::of(kCapaOtras));
    return s;
  }
  // An object on `capa` with a sphere collider, optionally carrying both kinds
  // of health, or having them on its parent.
  GameObject& pieza(const std::string& nombre, const glm::vec3& pos, int capa, bool contador, bool salud,
                    bool enPadre = false) {
    // Built detached and entered at the end, so the object joins the world with its layer,
    // collider and health complete.
    GameObject& raiz = world().createDetached(nombre);
    raiz.transform().setPosition(pos);
    GameObject* conSalud = &raiz;
    GameObject* conCollider = &raiz;
    if (enPadre) {
      conCollider = &world().createDetached(nombre + "Hijo");
      conCollider->transform().setParent(&raiz.transform(), false);
    }
    // The layer goes on the object with the collider; with enPadre that is the child, and the
    // parent holding the health keeps its default layer.
    conCollider->setLayer(capa);
    conCollider->addComponent<SphereCollider>();
    if (contador) conSalud->addComponent<ZombieContador>();
    if (salud) {
      auto& s = conSalud->addComponent<SaludEntidad>();
      // Keeps the object from being destroyed at zero health, so its value can still be read after
      // the blast.
      s.destruirAlMorir = false;
    }
    world().enter(raiz);
    return raiz;
  }
  // Both readers dereference the component directly, so pass only objects built with that kind of
  // health.
  static int contador(GameObject& o) { return o.getComponent<ZombieContador>()->salud; }
  static float salud(GameObject& o) { return o.getComponent<SaludEntidad>()->saludActual; }
};

TEST_F(SkritExplosionTest, HurtsByLayerZombiesByWholeNumbersFriendsByTheExactAmount) {
  GameObject& zombi = pieza("Zombi", {2, 1, 0}, kCapaZombies, true, false);
  GameObject& heroe = pieza("Heroe", {-2, 1, 0}, kCapaAliados, false, true);
  GameObject& brazo = pieza("ZombiConBrazo", {0, 1, 2}, kCapaZombies, true, false, true);
  GameObject& casa = pieza("Casa", {0, 1, -2}, kCapaAliados, false, true, true);
  // This layer is in the bomb's third mask, so the blast finds the rock but has no damage rule for
  // it.
  GameObject& roca = pieza("Roca", {1, 1, 1}, kCapaOtras, true, true);
  GameObject& fuera = pieza("Fuera", {-1, 1, -1}, kCapaFuera, true, true);
  GameObject& zombiConSalud = pieza("ZombiConSalud", {1, 1, -1}, kCapaZombies, false, true);
  mecha({0, 1, 0}, 50.9f);
  frames(20);

  // The fraction is cut, not rounded: 100 - 50 leaves 50, where rounding to 51 would leave 49.
  EXPECT_EQ(contador(zombi), 50) << "50.9 removes 50 from a counter";
  EXPECT_FLOAT_EQ(salud(heroe), 100 - 50.9f) << "and 50.9 from a hero";
  EXPECT_EQ(contador(brazo), 50) << "the counter on the parent";
  EXPECT_FLOAT_EQ(salud(casa), 100 - 50.9f) << "the health on the parent";
  EXPECT_EQ(contador(roca), 100) << "the other layers take nothing";
  EXPECT_FLOAT_EQ(salud(roca), 100);
  EXPECT_EQ(contador(fuera), 100) << "not in the query at all";
  EXPECT_FLOAT_EQ(salud(fuera), 100);
  EXPECT_FLOAT_EQ(salud(zombiConSalud), 100) << "a zombie-layer collider is done after the counter look-up";
  EXPECT_EQ(bombas(), 0);
  EXPECT_EQ(efectos(), 1);
}

TEST_F(SkritExplosionTest, CountersWinWhenTheMasksOverlap) {
  GameObject& ambos = pieza("Ambos", {2, 1, 0}, kCapaZombies, true, true);
  GameObject& b = world().createObject("Bomba(Clone)");
  // One layer fills both damage masks, so the object qualifies twice; only the counter pays, 100 -
  // 30 = 70. The empty effect template must not stop the damage.
  b.addComponent<SkritExplosion>().Configurar(30, 5, Template{}, 0.25f, LayerMask::of(kCapaZombies),
                                              LayerMask::of(kCapaZombies), LayerMask{});
  frames(20);
  EXPECT_EQ(contador(ambos), 70);
  EXPECT_FLOAT_EQ(salud(ambos), 100);
}

}  // namespace
}  // namespace savia::test
