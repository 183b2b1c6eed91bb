/*
 * Checks what cloning does to a tree of objects, whether the per-layer lists of active objects
 * stay right, and how objects are found by name or path. makeTree() builds the source tree for the
 * clone tests, with references that point inside it, outside it and nowhere, and enters it into
 * the world last. A PruebaEnlaces that awakes appends its path to the fixture's vector through the
 * global gWoken, so tests can tell which components woke and in what order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "support/world_fixture.h"

namespace savia::test {
namespace {

std::vector<std::string>* gWoken = nullptr;

struct PruebaRegistroEnlace {
  SAVIA_RECORD(PruebaRegistroEnlace)
  SAVIA_FIELD(Handle<GameObject>, objetivo);
  SAVIA_FIELD(int, peso) = 0;
};

// Every kind of reference a field can hold.
class PruebaEnlaces : public Component {
  SAVIA_COMPONENT(PruebaEnlaces)
 public:
  SAVIA_FIELD(Handle<GameObject>, objeto);
  SAVIA_FIELD(Handle<Transform>, transformada);
  SAVIA_FIELD(Handle<PruebaEnlaces>, componente);
  SAVIA_FIELD(std::vector<Handle<GameObject>>, lista);
  SAVIA_FIELD(Template, plantilla);
  SAVIA_FIELD(PruebaRegistroEnlace, registro);
  SAVIA_FIELD(float, valor) = 1;
  int noDeclarado = 0;  // plain state: not copied into clones
  void awake() override {
    if (gWoken) gWoken->push_back(gameObject().path());
  }
};
SAVIA_REGISTER(PruebaEnlaces)

class WorldObjectsTest : public WorldTest {
 public:
  void SetUp() override {
    WorldTest::SetUp();
    gWoken = &woken;
  }
  void TearDown() override {
    // The base class tears down first, while gWoken still points at a live vector; the pointer is
    // cleared before the fixture and its vector are destroyed.
    WorldTest::TearDown();
    gWoken = nullptr;
  }
  std::vector<std::string> woken;
};

// Root R (PruebaEnlaces) with child C (PruebaEnlaces) and grandchild G; X
// lives outside the tree.
struct Tree {
  GameObject* root;
  GameObject* child;
  GameObject* grandchild;
  GameObject* outside;
  PruebaEnlaces* rootLinks;
  PruebaEnlaces* childLinks;
};

// Everything is set on detached objects and enter() comes last, so with rootActive false no
// component has woken by the time this returns. X is created straight in the world, since it must
// be a target outside the tree.
Tree makeTree(World& w, bool rootActive) {
  Tree t{};
  t.outside = &w.createObject("X");
  t.root = &w.createDetached("R");
  t.root->setActive(rootActive);
  t.root->setTag("Enemigo");
  t.root->setLayer(9);
  t.root->transform().setLocalScale({2, 2, 2});
  t.child = &w.createDetached("C");
  t.child->transform().setParent(&t.root->transform(), false);
  t.child->transform().setLocalPosition({0, 1, 0});
  t.grandchild = &w.createDetached("G");
  t.grandchild->transform().setParent(&t.child->transform(), false);
  t.rootLinks = &t.root->addComponent<PruebaEnlaces>();
  t.childLinks = &t.child->addComponent<PruebaEnlaces>();
  auto& r = *t.rootLinks;
  r.objeto = t.child->handle();
  r.transformada = Handle<Transform>(&t.grandchild->transform(), t.grandchild->lifeToken());
  r.componente = handleOf(t.childLinks);
  // Four cases in one list: the tree's own root, an object outside, a deeper object, and an empty
  // handle that must stay empty.
  r.lista = {t.root->handle(), t.outside->handle(), t.grandchild->handle(), {}};
  r.plantilla.object = t.child->handle();
  r.registro.objetivo = t.grandchild->handle();
  r.registro.peso = 7;
  r.valor = 3.5f;
  r.noDeclarado = 42;
  auto& c = *t.childLinks;
  c.objeto = t.outside->handle();
  // Root and child components name each other, so whichever is copied first refers to one whose
  // copy comes later; both must still end up pointing inside the clone.
  c.componente = handleOf(t.rootLinks);
  c.transformada = Handle<Transform>(&t.outside->transform(), t.outside->lifeToken());
  c.setEnabled(false);
  w.enter(*t.root);
  return t;
}

TEST_F(WorldObjectsTest, CloningRemapsReferencesIntoTheTreeAndKeepsTheOthers) {
  Tree t = makeTree(world(), true);
  GameObject& clone = world().instantiate(*t.root, {5, 0, 0}, quatFromEuler({0, 90, 0}));
  ASSERT_EQ(clone.transform().children().size(), 1u);
  GameObject& cc = clone.transform().children()[0]->gameObject();
  ASSERT_EQ(cc.transform().children().size(), 1u);
  GameObject& cg = cc.transform().children()[0]->gameObject();
  auto* r = clone.getComponent<PruebaEnlaces>();
  auto* c = cc.getComponent<PruebaEnlaces>();
  ASSERT_TRUE(r && c);

  struct Expect {
    const char* field;
    const void* got;
    const void* want;
  };
  const std::vector<Expect> expectations = {
      {"root.objeto -> clone of C", r->objeto.get(), &cc},
      {"root.transformada -> clone of G's transform", r->transformada.get(), &cg.transform()},
      {"root.componente -> clone of C's component", r->componente.get(), c},
      {"root.lista[0] (the root itself) -> the clone", r->lista[0].get(), &clone},
      {"root.lista[1] (outside) kept", r->lista[1].get(), t.outside},
      {"root.lista[2] -> clone of G", r->lista[2].get(), &cg},
      {"root.lista[3] stays empty", r->lista[3].get(), nullptr},
      {"root.plantilla -> clone of C", r->plantilla.get(), &cc},
      {"root.registro.objetivo (inside a record) -> clone of G", r->registro.objetivo.get(), &cg},
      {"child.objeto (outside) kept", c->objeto.get(), t.outside},
      {"child.transformada (outside) kept", c->transformada.get(), &t.outside->transform()},
      {"child.componente -> clone of the root's component", c->componente.get(), r},
  };
  for (const auto& e : expectations) EXPECT_EQ(e.got, e.want) << e.field;

  EXPECT_EQ(r->registro.peso, 7);
  EXPECT_EQ(r->valor, 3.5f);
  EXPECT_EQ(r->noDeclarado, 0) << "only declared fields are copied";
  // Only the clone's root takes the suffix; C keeps its name, so the child's path reads
  // "R(Clone)/C".
  EXPECT_EQ(clone.name(), "R(Clone)");
  EXPECT_EQ(cc.name(), "C");
  EXPECT_EQ(clone.tag(), "Enemigo");
  EXPECT_EQ(clone.layer(), 9);
  EXPECT_FALSE(c->enabled()) << "enabled flags are copied";
  EXPECT_NEAR(clone.transform().position().x, 5, 1e-5);
  EXPECT_NEAR(clone.transform().eulerAngles().y, 90, 1e-3);
  // The call gives position and rotation only, so the scale of 2 must come from the source.
  EXPECT_EQ(clone.transform().localScale(), glm::vec3(2));
  EXPECT_EQ(cc.transform().localPosition(), glm::vec3(0, 1, 0));
  // The source is untouched.
  EXPECT_EQ(t.rootLinks->objeto.get(), t.child);
  EXPECT_EQ(t.childLinks->componente.get(), t.rootLinks);
  // Only R was put on layer 9, so the count is the source's root and the clone's root; C and G do
  // not add to it.
  EXPECT_EQ(world().activeCountOnLayer(9), 2);
}

TEST_F(WorldObjectsTest, ClonesOfAnInactiveLiveObjectStartInactiveUnlessAskedOtherwise) {
  Tree t = makeTree(world(), false);
  EXPECT_TRUE(woken.empty());
  GameObject& sleeping = world().instantiate(*t.root);
  EXPECT_FALSE(sleeping.activeSelf());
  EXPECT_FALSE(sleeping.activeInHierarchy());
  EXPECT_TRUE(woken.empty()) << "no awake before activation";
  EXPECT_EQ(world().activeCountOnLayer(9), 0);
  sleeping.setActive(true);
  // Parents wake before children, and C is listed although its component is disabled: waking
  // follows the object's activity, not the enabled flag.
  EXPECT_EQ(woken, (std::vector<std::string>{"R(Clone)", "R(Clone)/C"}));
  woken.clear();

  GameObject& awake = world().instantiate(*t.root, {0, 0, 0}, glm::quat(1, 0, 0, 0), nullptr, true);
  EXPECT_TRUE(awake.activeInHierarchy());
  EXPECT_EQ(woken, (std::vector<std::string>{"R(Clone)", "R(Clone)/C"}));
  EXPECT_FALSE(t.root->activeSelf()) << "the source stays inactive";
  // The two clones, both active by now; the inactive source is not counted.
  EXPECT_EQ(world().activeCountOnLayer(9), 2);
}

TEST_F(WorldObjectsTest, AClonerMayAskForAnInactiveCloneOfAnActiveObject) {
  Tree t = makeTree(world(), true);
  // Entering the active source woke its own components, so their paths are dropped before the
  // clone is made.
  woken.clear();
  GameObject& clone = world().instantiate(*t.root, {0, 0, 0}, glm::quat(1, 0, 0, 0), nullptr, false);
  EXPECT_FALSE(clone.activeSelf());
  EXPECT_TRUE(woken.empty());
  world().step(0.02f);
  EXPECT_FALSE(clone.getComponent<PruebaEnlaces>()->isActiveAndEnabled());
  EXPECT_EQ(world().activeCountOnLayer(9), 1) << "only the source";
  clone.setActive(true);
  EXPECT_EQ(woken, (std::vector<std::string>{"R(Clone)", "R(Clone)/C"}));
}

TEST_F(WorldObjectsTest, ACloneUnderAParentTakesTheGivenWorldPoseAndTheParentsActivity) {
  Tree t = makeTree(world(), true);
  GameObject& holder = world().createObject("Contenedor");
  holder.transform().setPosition({10, 0, 0});
  holder.setActive(false);
  // The pose is a world pose even with a parent: x 12 under a holder at x 10 gives local x 2.
  GameObject& clone = world().instantiate(*t.root, {12, 1, 0}, glm::quat(1, 0, 0, 0), &holder.transform());
  EXPECT_EQ(clone.transform().parent(), &holder.transform());
  EXPECT_NEAR(clone.transform().position().x, 12, 1e-5);
  EXPECT_NEAR(clone.transform().localPosition().x, 2, 1e-5);
  EXPECT_TRUE(clone.activeSelf());
  EXPECT_FALSE(clone.activeInHierarchy());
  EXPECT_EQ(clone.path(), "Contenedor/R(Clone)");
}

TEST_F(WorldObjectsTest, ACloneGivenOnlyAParentKeepsTheSourcesLocalPose) {
  Tree t = makeTree(world(), true);
  t.root->transform().setPosition({3, 0, 0});
  GameObject& holder = world().createObject("Contenedor");
  holder.transform().setPosition({10, 0, 0});
  // Without a pose the source's local position is reused as it is: local x 3 under a holder at x
  // 10 gives world x 13.
  GameObject& clone = world().instantiate(*t.root, &holder.transform());
  EXPECT_NEAR(clone.transform().localPosition().x, 3, 1e-5);
  EXPECT_NEAR(clone.transform().position().x, 13, 1e-5);
}

TEST_F(WorldObjectsTest, InstantiatingAnEmptyTemplateIsLoggedAndReturnsNothing) {
  Template empty;
  EXPECT_EQ(world().instantiate(empty, {0, 0, 0}, glm::quat(1, 0, 0, 0)), nullptr);
  EXPECT_EQ(world().log().countCaptured(LogLevel::Error, "No se puede instanciar una plantilla vacía"), 1);
}

// The per-layer lists against a full scan, after a random sequence of
// activations, layer changes, parenting and destruction.
TEST_F(WorldObjectsTest, ActiveCountsPerLayerMatchAFullScanAfterRandomChanges) {
  // A fixed seed repeats the same moves, so the step number in a failure can be reached again.
  Random rng(12345);
  // Rebuilds the expected sets by walking the world's objects, then compares them with its lists.
  // Comparing as sets leaves list order free; the count is checked too because a set would merge a
  // repeated entry.
  auto check = [&](int step) {
    std::array<std::set<GameObject*>, kLayerCount> scan;
    for (GameObject* o : world().objects())
      if (o->activeInHierarchy()) scan[o->layer()].insert(o);
    for (int l = 0; l < kLayerCount; ++l) {
      ASSERT_EQ(world().activeCountOnLayer(l), static_cast<int>(scan[l].size())) << "layer " << l << " step " << step;
      const auto& list = world().activeObjectsOnLayer(l);
      ASSERT_EQ(std::set<GameObject*>(list.begin(), list.end()), scan[l]) << "layer " << l << " step " << step;
    }
    // A random mask mixes layers: with layers 1 and 3 in it holding 2 and 5 active objects, the
    // expected count is 7.
    LayerMask mask{rng.nextU32()};
    int expected = 0;
    for (int l = 0; l < kLayerCount; ++l)
      if (mask.contains(l)) expected += static_cast<int>(scan[l].size());
    ASSERT_EQ(world().activeCountOnLayers(mask), expected) << "step " << step;
  };
  std::vector<Handle<GameObject>> all;
  // Dead handles are dropped first, so the result is a live object, or null when none is left.
  // Indexing with range() needs its upper bound to be excluded, which is also why op below runs
  // from 0 to 8.
  auto pick = [&]() -> GameObject* {
    std::erase_if(all, [](auto& h) { return !h; });
    if (all.empty()) return nullptr;
    return all[rng.range(0, static_cast<int>(all.size()))].get();
  };
  for (int step = 0; step < 3000; ++step) {
    const int op = rng.range(0, 9);
    GameObject* a = pick();
    GameObject* b = pick();
    switch (op) {
      case 0:
      case 1: {
        GameObject& o = world().createDetached("o" + std::to_string(step));
        o.setLayer(rng.range(0, 6));
        o.setActive(rng.range(0, 4) != 0);
        world().enter(o, a && rng.range(0, 2) ? &a->transform() : nullptr);
        all.push_back(o.handle());
        break;
      }
      case 2:
        if (a) a->setActive(!a->activeSelf());
        break;
      case 3:
        if (a) a->setLayer(rng.range(0, 6));
        break;
      case 4:
        // Keeps an object from being hung below its own descendant, which would close a loop in
        // the tree.
        if (a && b && !b->transform().isChildOf(a->transform())) a->transform().setParent(&b->transform());
        break;
      case 5:
        if (a) a->transform().setParent(nullptr);
        break;
      case 6:
        if (a && rng.range(0, 3) == 0) world().destroy(*a, rng.range(0, 2) ? 0.f : 0.05f);
        break;
      case 7:
        // Only the clone's root is added to all; its descendants are still counted by check(),
        // which walks the world's own objects.
        if (a && rng.range(0, 4) == 0) all.push_back(world().instantiate(*a).handle());
        break;
      case 8:
        world().step(0.02f);
        break;
    }
    check(step);
    // A failed ASSERT inside the check lambda only leaves the lambda, so the loop has to stop here
    // itself.
    if (HasFatalFailure()) return;
  }
}

TEST_F(WorldObjectsTest, FindByNameOrPathWithOrWithoutInactiveObjects) {
  GameObject& a = world().createObject("Casa");
  GameObject& door = world().createObject("Puerta", &a.transform());
  GameObject& hidden = world().createObject("Puerta");
  hidden.setActive(false);
  EXPECT_EQ(world().find("Puerta"), &door);
  EXPECT_EQ(world().find("Casa/Puerta"), &door);
  EXPECT_EQ(world().find("Casa/Ventana"), nullptr);
  a.setActive(false);
  EXPECT_EQ(world().find("Puerta"), nullptr);
  // Two objects match once inactive ones count, and the one created first is expected.
  EXPECT_EQ(world().find("Puerta", true), &door);
  EXPECT_EQ(world().findAll("Puerta", true).size(), 2u);
  EXPECT_TRUE(world().findAll("Puerta").empty());
  world().destroy(door);
  world().step(0.02f);
  EXPECT_EQ(world().find("Casa/Puerta", true), nullptr);
}

}  // namespace
}  // namespace savia::test
