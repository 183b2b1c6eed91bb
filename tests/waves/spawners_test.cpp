// ZSpawner and ZombieSpawner: what they share runs for both, then their differences.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/physics/physics.h"
#include "support/world_fixture.h"
#include "waves/z_spawner.h"
#include "waves/zombie_spawner.h"

namespace savia::test {
namespace {

constexpr int kIgnoreRaycast = 2;
constexpr int kZombies = 9;

// An intro zombie: after a few frames it hands over to a new object and
// switches itself off, as the intro clones of the levels do.
class RelevoDeIntro : public Component {
  SAVIA_COMPONENT(RelevoDeIntro)
 public:
  SAVIA_FIELD(int, tras) = -1;  // frames before handing over; -1: never
  void update() override {
    // The count drops before it is tested: tras = 1 hands over in this very update, tras = 3 in
    // the third. A negative value returns before the decrement, so the default never creeps
    // towards a hand-over.
    if (tras < 0 || --tras > 0) return;
    GameObject& relevo = world().createObject("Relevo");
    relevo.setLayer(kZombies);
    relevo.transform().setPosition(transform().position());
    gameObject().setActive(false);
  }
};
SAVIA_REGISTER(RelevoDeIntro)

class SpawnerFixture : public WorldTest {
 public:
  void SetUp() override {
    WorldTest::SetUp();
    GameObject& suelo = world().createObject("Suelo");
    // The box is 1 high and centred at -0.5, so the ground's top lies at y = 0, the height
    // expected of dropped copies. It reaches 30 to each side in x and z.
    suelo.transform().setPosition({0, -0.5f, 0});
    suelo.addComponent<BoxCollider>().size = {60, 1, 60};
    plantilla = &world().createObject("Zombie");
    plantilla->setLayer(kZombies);
    // Copies carry this component with tras at -1, so they stay as they are until a test sets tras
    // on one of them.
    plantilla->addComponent<RelevoDeIntro>();
    plantilla->setActive(false);
  }
  // A spawn volume the ray goes through (as level spawn areas are), over the
  // ground or, far away, over nothing.
  Transform& superficie(glm::vec3 centro, glm::vec3 tamano = {10, 2, 10}) {
    GameObject& o = world().createObject("Superficie");
    o.setLayer(kIgnoreRaycast);
    o.transform().setPosition(centro);
    auto& b = o.addComponent<BoxCollider>();
    b.size = tamano;
    b.isTrigger = true;
    return o.transform();
  }
  static Handle<Transform> h(Transform& t) { return Handle<Transform>(&t, t.gameObject().lifeToken()); }
  std::vector<GameObject*> clones() { return world().findAll("Zombie(Clone)", true); }
  // The added 0.5 rounds to the nearest frame count. In doubles 0.3 / 0.1 falls just short of 3,
  // and the bare cast would cut it to 2.
  void seconds(double s) { frames(static_cast<int>(s / 0.1 + 0.5), 0.1f); }
  GameObject* plantilla = nullptr;
};

template <class S>
class SpawnerTest : public SpawnerFixture {
 public:
  // A null surface or withTemplate = false leaves that field at its default, which is how the
  // missing-setup cases are made. The fields are filled in after the component is added but before
  // a frame runs, in time for the release in the first frame.
  S& spawner(Transform* surface, bool withTemplate = true) {
    auto& s = world().createObject("Spawner").addComponent<S>();
    if (withTemplate) s.zombiePrefabDesactivado = Template{plantilla->handle(), "", false};
    if (surface) {
      // The branch not taken is discarded when the template is instantiated, so neither spawner
      // type needs to have the other's surface field. A plain if would have to compile both.
      if constexpr (std::is_same_v<S, ZSpawner>)
        s.superficiesSpawn = {h(*surface)};
      else
        s.superficieSpawn = h(*surface);
    }
    return s;
  }
};

using Spawners = ::testing::Types<ZSpawner, ZombieSpawner>;
// Each TYPED_TEST below runs once per type in the list. Their bodies reach the fixture through
// this-> because its base class depends on the type parameter.
TYPED_TEST_SUITE(SpawnerTest, Spawners);

TYPED_TEST(SpawnerTest, ReleasesActiveCopiesOnTheSurfaceAtRandomIntervals) {
  auto& s = this->spawner(&this->superficie({0, 1, 0}));
  this->frames(1, 0.1f);
  ASSERT_EQ(s.zombiesGenerados, 1) << "the first release comes in the first frame";
  std::set<double> gaps;
  double last = this->world().time().time;
  // Four gaps are measured, between the first release and the fifth. The loop has no time limit of
  // its own and ends when the fifth copy is out.
  while (s.zombiesGenerados < 5) {
    const int before = s.zombiesGenerados;
    this->frames(1, 0.1f);
    if (s.zombiesGenerados != before) {
      const double gap = this->world().time().time - last;
      EXPECT_GE(gap, 1 - 1e-4);
      // Releases show only at frame ends, so the upper bound is 3 s plus one frame of 0.1 s.
      EXPECT_LE(gap, 3.1 + 1e-4);
      gaps.insert(gap);
      last = this->world().time().time;
    }
  }
  EXPECT_GT(gaps.size(), 1u) << "the intervals are drawn, not fixed";
  for (GameObject* z : this->clones()) {
    EXPECT_TRUE(z->activeSelf());
    const glm::vec3 p = z->transform().position();
    EXPECT_LE(std::abs(p.x), 5.f);
    EXPECT_LE(std::abs(p.z), 5.f);
    EXPECT_NEAR(p.y, 0, 1e-3) << "dropped onto the ground under the volume";
    // A quaternion and its negative are the same rotation, so |w| = 1 means the copy is not
    // rotated, whichever sign it has.
    EXPECT_NEAR(std::abs(z->transform().rotation().w), 1.f, 1e-6f);
  }
  EXPECT_FALSE(this->plantilla->activeSelf());
}

TYPED_TEST(SpawnerTest, OverEmptySpaceCopiesAppearAtTheBottomOfTheBounds) {
  // At 200 the volume is far past the ground, which ends at 30, so there is nothing below it to
  // land on. It is 2 high and centred at 5, which puts its bottom at 5 - 1 = 4.
  this->spawner(&this->superficie({200, 5, 200}));
  this->frames(1, 0.1f);
  auto made = this->clones();
  ASSERT_EQ(made.size(), 1u);
  EXPECT_NEAR(made[0]->transform().position().y, 4, 1e-4);
}

TYPED_TEST(SpawnerTest, AFullHouseWaitsAndAFreedSlotIsFilledInTheNextFrame) {
  auto& s = this->spawner(&this->superficie({0, 1, 0}));
  // Four gaps of at most 3.1 s take 12.4 s, so 30 s is ample to fill the house and let the timer
  // run out.
  this->seconds(30);
  ASSERT_EQ(s.zombiesGenerados, 5);
  EXPECT_EQ(s.zombiesActivos.size(), 5u);
  const float proximo = s.proximoSpawn;
  this->seconds(10);
  EXPECT_EQ(s.zombiesGenerados, 5) << "no release while five are alive";
  EXPECT_EQ(s.proximoSpawn, proximo) << "the timer is not renewed meanwhile";
  // One copy hands over to its next form and switches itself off.
  auto* intro = s.zombiesActivos[2]->template getComponent<RelevoDeIntro>();
  intro->tras = 1;
  this->frames(1, 0.1f);
  EXPECT_FALSE(intro->gameObject().activeSelf());
  EXPECT_NE(this->world().find("Relevo"), nullptr);
  // The count is read a frame after the hand-over, so the result does not hang on whether the
  // spawner or the copy updates first within a frame.
  this->frames(1, 0.1f);
  EXPECT_EQ(s.zombiesGenerados, 6) << "the slot is free at once; the hand-over object is not counted";
  EXPECT_EQ(s.zombiesActivos.size(), 5u);
  // A destroyed copy frees its slot too.
  this->seconds(5);
  this->world().destroy(*s.zombiesActivos[0]);
  this->frames(2, 0.1f);
  EXPECT_EQ(s.zombiesGenerados, 7);
}

TYPED_TEST(SpawnerTest, StopsForGoodAfterTheTotal) {
  auto& s = this->spawner(&this->superficie({0, 1, 0}));
  // With room for 100 at once, the total of 20 is the limit that is reached. Destroying the copies
  // afterwards empties the house, which shows that the stop does not come from a lack of free
  // slots.
  s.maxZombiesSimultaneos = 100;
  s.tiempoMinSpawn = s.tiempoMaxSpawn = 0.1f;
  this->seconds(5);
  ASSERT_EQ(s.zombiesGenerados, 20);
  for (GameObject* z : this->clones()) this->world().destroy(*z);
  this->seconds(5);
  EXPECT_EQ(s.zombiesGenerados, 20);
  EXPECT_TRUE(this->clones().empty());
}

TYPED_TEST(SpawnerTest, AMissingTemplateWarnsAtEveryAttemptAndReleasesNothing) {
  auto& s = this->spawner(&this->superficie({0, 1, 0}), false);
  // A fixed interval makes the attempts countable. In 35 frames there are four warnings, so a
  // failed attempt renews the timer too; otherwise a warning would come in each frame.
  s.tiempoMinSpawn = s.tiempoMaxSpawn = 1;
  this->seconds(3.5);  // attempts at about 0.1, 1.1, 2.1 and 3.1 s
  const char* line = std::is_same_v<TypeParam, ZSpawner> ? "No hay prefab o superficies asignadas."
                                                         : "No asignaste el prefab zombie desactivado.";
  EXPECT_EQ(this->world().log().countCaptured(LogLevel::Warning, line), 4);
  EXPECT_EQ(s.zombiesGenerados, 0);
  EXPECT_TRUE(this->clones().empty());
}

TYPED_TEST(SpawnerTest, ASurfaceWithoutColliderUsesItsOwnPosition) {
  GameObject& marca = this->world().createObject("Marca");
  // The marker stands 3 above the ground, so the exact match below shows that the copy is not
  // dropped in this case.
  marca.transform().setPosition({7, 3, -2});
  this->spawner(&marca.transform());
  this->frames(1, 0.1f);
  const char* line = std::is_same_v<TypeParam, ZSpawner> ? "Una de las superficies no tiene collider."
                                                         : "La superficie de spawn no tiene collider.";
  EXPECT_EQ(this->world().log().countCaptured(LogLevel::Warning, line), 1);
  auto made = this->clones();
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0]->transform().position(), glm::vec3(7, 3, -2));
}

// Where they differ --------------------------------------------------------------------

using SpawnerDiffTest = SpawnerFixture;

TEST_F(SpawnerDiffTest, WithoutASurface) {
  auto& z = world().createObject("Z").addComponent<ZSpawner>();
  z.zombiePrefabDesactivado = Template{plantilla->handle(), "", false};
  auto& u = world().createObject("U").addComponent<ZombieSpawner>();
  u.zombiePrefabDesactivado = Template{plantilla->handle(), "", false};
  frames(1, 0.1f);
  EXPECT_EQ(world().log().countCaptured(LogLevel::Warning, "No hay prefab o superficies asignadas."), 1);
  EXPECT_EQ(z.zombiesGenerados, 0);
  EXPECT_EQ(world().log().countCaptured(LogLevel::Warning, "No asignaste la superficie de spawn."), 1);
  ASSERT_EQ(u.zombiesGenerados, 1) << "the single-surface spawner still releases, at the origin";
  EXPECT_EQ(u.zombiesActivos[0]->transform().position(), glm::vec3(0));
}

TEST_F(SpawnerDiffTest, OnlyZSpawnerTakesItsCopiesWithItWhenDestroyed) {
  auto& z = world().createObject("Z").addComponent<ZSpawner>();
  z.zombiePrefabDesactivado = Template{plantilla->handle(), "", false};
  z.superficiesSpawn = {h(superficie({0, 1, 0}))};
  auto& u = world().createObject("U").addComponent<ZombieSpawner>();
  u.zombiePrefabDesactivado = Template{plantilla->handle(), "", false};
  u.superficieSpawn = h(superficie({0, 1, 0}));
  // Even with the longest gaps the third release comes by about 0.1 + 2 x 3.1 = 6.3 s, so 8 s
  // gives both spawners at least three copies.
  seconds(8);
  // The handles are copied out first because the spawners' own lists go away with them. A handle
  // tests false once its object is gone.
  std::vector<Handle<GameObject>> deZ(z.zombiesActivos), deU(u.zombiesActivos);
  ASSERT_GE(deZ.size(), 3u);
  ASSERT_GE(deU.size(), 3u);
  world().destroy(z.gameObject());
  world().destroy(u.gameObject());
  frames(1, 0.1f);
  for (auto& c : deZ) EXPECT_FALSE(c);
  for (auto& c : deU) EXPECT_TRUE(c);
}

TEST_F(SpawnerDiffTest, ZSpawnerUsesEverySurfaceAndSkipsEmptyEntries) {
  auto& z = world().createObject("Z").addComponent<ZSpawner>();
  z.zombiePrefabDesactivado = Template{plantilla->handle(), "", false};
  z.maxZombiesSimultaneos = 100;
  z.tiempoMinSpawn = z.tiempoMaxSpawn = 0.1f;
  // The volumes span x from -25 to -15 and from 15 to 25, so the sign of x tells which one a copy
  // came from. The empty entry between them has index 1, the number in the warning checked below.
  z.superficiesSpawn = {h(superficie({-20, 1, 0})), {}, h(superficie({20, 1, 0}))};
  seconds(6);
  EXPECT_EQ(z.zombiesGenerados, 20);
  int left = 0, right = 0;
  for (GameObject* c : clones()) (c->transform().position().x < 0 ? left : right)++;
  EXPECT_GT(left, 0);
  EXPECT_GT(right, 0);
  EXPECT_GT(world().log().countCaptured(LogLevel::Warning, "La superficie 1 de 'Z' no está asignada o ya no existe."), 0);
}

}  // namespace
}  // namespace savia::test
