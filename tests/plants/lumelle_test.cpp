/*
 * Checks a plant that sets out healing orbs in timed groups around itself and then removes itself.
 * Each plant is a clone of a fresh template that refers to one shared orb template. The tests let
 * time pass, count the clones by name and read the log for warnings and errors.
 */
#include <gtest/gtest.h>

#include "plants/glimmas_curativos.h"
#include "plants/lumelle.h"
#include "plants/plants_fixture.h"

namespace savia::test {
namespace {

class LumelleTest : public PlantsTest {
 public:
  void SetUp() override {
    PlantsTest::SetUp();
    orbe_ = &world().createDetached("Orbe");
    orbe_->setActive(false);
    orbe_->addComponent<GlimmasCurativos>().capaJugadores = LayerMask::of(kCapaJugador);
    world().enter(*orbe_);
  }
  // A plant placed as the table does: a clone of a plant template.
  GameObject& plantar(const glm::vec3& donde, bool conOrbe = true) {
    GameObject& molde = plantillaPlanta("Lumelle");
    auto& l = molde.addComponent<Lumelle>();
    if (conOrbe) l.objetoOriginal = plantilla(*orbe_);
    GameObject& planta = world().instantiate(molde, donde, glm::quat(1, 0, 0, 0));
    planta.setActive(true);
    return planta;
  }
  int orbes() { return vivos("Orbe(Clone)"); }

  GameObject* orbe_ = nullptr;
};

TEST_F(LumelleTest, GivesFourOrFiveGroupsOfThreeThenGoesAndItsOrbsStay) {
  struct Caso {
    float dt;
  };
  // The number of groups must not depend on the frame length, so steps from 0.013 s to 0.1 s are
  // tried.
  for (const Caso c : {Caso{1.f / 60}, Caso{1.f / 30}, Caso{0.013f}, Caso{0.1f}}) {
    SCOPED_TRACE(c.dt);
    world().log().clearCapture();
    // Orbs from earlier rounds stay in the world, so each round counts only what it adds.
    const int antes = orbes();
    GameObject& planta = plantar({0, 0, 0});
    frames(static_cast<int>(1.9f / c.dt), c.dt);
    EXPECT_EQ(orbes(), antes) << "the first group comes 2 s after the start";
    // This brings the total to about 10.9 s, enough for every group: 4 × 3 = 12 orbs or 5 × 3 =
    // 15.
    frames(static_cast<int>(9.f / c.dt), c.dt);
    const int hechos = orbes() - antes;
    EXPECT_TRUE(hechos == 12 || hechos == 15) << hechos;
    EXPECT_EQ(world().findAll("Lumelle(Clone)", true).size(), 0u) << "the plant is gone";
    EXPECT_EQ(erroresCriticos(), 0) << "its own removal is no misuse of its health";
    (void)planta;
  }
}

TEST_F(LumelleTest, OrbsAppearOnTheDiscAroundThePlantAtTheirHeight) {
  plantar({5, 1, -3});
  // Stops just after the first group at 2 s, so exactly three orbs exist.
  frames(2.05f * 60, 1.f / 60);
  auto creados = world().findAll("Orbe(Clone)", true);
  ASSERT_EQ(creados.size(), 3u);
  for (GameObject* o : creados) {
    const glm::vec3 p = o->transform().position();
    // The plant stands at x = 5 and z = -3, so these differences are the orb's offset from it, at
    // most 10 units.
    EXPECT_LE(glm::length(glm::vec2(p.x - 5, p.z + 3)), 10.f + 1e-4f);
    // The plant's height of 1 plus 2 gives 3, and one unit either way allows 2 to 4.
    EXPECT_GE(p.y, 1 + 2 - 1 - 1e-4f);
    EXPECT_LE(p.y, 1 + 2 + 1 + 1e-4f);
    EXPECT_EQ(o->transform().rotation(), glm::quat(1, 0, 0, 0));
  }
}

TEST_F(LumelleTest, WithoutAnOrbTemplateItWarnsOnceAndStaysInert) {
  plantar({0, 0, 0}, false);
  // In 12 s a plant with a template would have finished and gone. This one warns once, not once a
  // group, and remains.
  frames(12 * 30, 1.f / 30);
  EXPECT_EQ(avisos("⚠️ No se asignó el objeto original en el script Lumelle."), 1);
  EXPECT_EQ(world().findAll("Lumelle(Clone)", true).size(), 1u) << "it is not removed";
}

}  // namespace
}  // namespace savia::test
