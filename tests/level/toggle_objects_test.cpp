// SwapObj and ToggleObjects: groups that follow their object's active state.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "level/swap_obj.h"
#include "level/toggle_objects.h"
#include "support/world_fixture.h"

namespace savia::test {
namespace {

// Objects made by `obj` are in the world from the start, while `inactiveWith` builds the object
// under test outside it. Each test then fills in the lists and switches that object on itself.
class ToggleTest : public WorldTest {
 public:
  static constexpr int kArboles = 11;
  GameObject& obj(const std::string& name, bool active = true, int layer = 0) {
    GameObject& o = world().createObject(name);
    o.setLayer(layer);
    o.setActive(active);
    return o;
  }
  // A component that reacts to activation must be in place before it does.
  template <class T>
  T& inactiveWith(const std::string& name, int layer = 0) {
    // The object is switched off while still detached, so entering the world does not count as an
    // activation. Otherwise the component would react before its lists were filled.
    GameObject& o = world().createDetached(name);
    o.setActive(false);
    o.setLayer(layer);
    T& c = o.addComponent<T>();
    world().enter(o);
    return c;
  }
};

TEST_F(ToggleTest, SwapObjSwapsTheGroupsBackAndForthWithItsObject) {
  GameObject& a = obj("A");
  GameObject& b = obj("B", false);
  auto& s = inactiveWith<SwapObj>("Interruptor");
  // Each list also holds an empty handle, at the end of one and the start of the other. It must be
  // passed over without stopping the entries around it.
  s.objsDesactivar = {a.handle(), {}};
  s.objsActivar = {{}, b.handle()};
  // The second round shows that a swap back leaves the component ready to swap again.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    s.gameObject().setActive(true);
    EXPECT_FALSE(a.activeSelf());
    EXPECT_TRUE(b.activeSelf());
    frames(1);
    s.gameObject().setActive(false);
    EXPECT_TRUE(a.activeSelf());
    EXPECT_FALSE(b.activeSelf());
    frames(1);
  }
}

TEST_F(ToggleTest, SwapObjFollowsItsObjectNotAPauseOfItsComponent) {
  // A pause disables components, not objects: the groups must not flip.
  GameObject& a = obj("A");
  auto& s = inactiveWith<SwapObj>("Interruptor");
  s.objsDesactivar = {a.handle()};
  s.gameObject().setActive(true);
  // The component goes off and on while its object stays active. Neither step may flip the group,
  // so A stays hidden until the object itself goes off.
  s.setEnabled(false);
  EXPECT_FALSE(a.activeSelf());
  s.setEnabled(true);
  EXPECT_FALSE(a.activeSelf());
  s.gameObject().setActive(false);
  EXPECT_TRUE(a.activeSelf());
  // Removing only the component swaps back too.
  s.gameObject().setActive(true);
  EXPECT_FALSE(a.activeSelf());
  world().destroy(s);
  frames(1);
  EXPECT_TRUE(a.activeSelf());
}

TEST_F(ToggleTest, ToggleObjectsHidesListAndLayerAndRestoresEarlierFlags) {
  GameObject& visible = obj("Visible");
  GameObject& yaOculto = obj("YaOculto", false);
  GameObject& arbol = obj("Arbol", true, kArboles);
  GameObject& arbolApagado = obj("ArbolApagado", false, kArboles);
  GameObject& padre = obj("Bosque", true, kArboles);
  GameObject& hijo = world().createObject("Rama", &padre.transform());
  hijo.setLayer(kArboles);
  GameObject& otraCapa = obj("Casa", true, 3);

  auto& t = inactiveWith<ToggleObjects>("Cinematica", kArboles);  // on the hidden layer itself
  // One listed object is already inactive and one handle is empty. The first must not be switched
  // on at the end, the second must be skipped.
  t.objetosADesactivar = {visible.handle(), yaOculto.handle(), {}};
  t.layerADesactivar = LayerMask::of(kArboles);

  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    t.gameObject().setActive(true);
    EXPECT_TRUE(t.gameObject().activeInHierarchy()) << "never hides its own object";
    for (GameObject* o : {&visible, &yaOculto, &arbol, &arbolApagado, &padre}) EXPECT_FALSE(o->activeInHierarchy()) << o->name();
    EXPECT_FALSE(hijo.activeInHierarchy());
    EXPECT_TRUE(otraCapa.activeSelf());
    // Five objects sit on this layer: two trees, the parent, its child and the toggle. Four are
    // hidden, which leaves one.
    EXPECT_EQ(world().activeCountOnLayer(kArboles), 1);  // only the toggle's own object
    frames(2);
    t.gameObject().setActive(false);
    EXPECT_TRUE(visible.activeSelf());
    EXPECT_FALSE(yaOculto.activeSelf()) << "was inactive before, stays inactive";
    EXPECT_TRUE(arbol.activeSelf());
    EXPECT_FALSE(arbolApagado.activeSelf());
    EXPECT_TRUE(padre.activeSelf());
    // This needs both the child's own flag and its parent's to be back, as the two were on the
    // hidden layer.
    EXPECT_TRUE(hijo.activeInHierarchy());
    // The saved states are emptied on restoring, so the next round records the flags afresh.
    EXPECT_TRUE(t.estadosOriginales.empty());
    frames(1);
  }
}

TEST_F(ToggleTest, ToggleObjectsRestoresOnDestroyAndSkipsObjectsGoneMeanwhile) {
  GameObject& a = obj("A");
  GameObject& b = obj("B");
  auto& t = inactiveWith<ToggleObjects>("Cinematica");
  t.objetosADesactivar = {a.handle(), b.handle()};
  t.gameObject().setActive(true);
  // B goes while it is hidden, so its handle and saved state outlive it. Destroying the toggle
  // must still bring A back.
  world().destroy(b);
  frames(1);
  world().destroy(t.gameObject());
  frames(1);
  EXPECT_TRUE(a.activeSelf());
}

TEST_F(ToggleTest, ToggleObjectsKeepsThingsHiddenWhileOnlyItsComponentIsOff) {
  GameObject& a = obj("A");
  auto& t = inactiveWith<ToggleObjects>("Cinematica");
  t.objetosADesactivar = {a.handle()};
  t.gameObject().setActive(true);
  t.setEnabled(false);
  EXPECT_FALSE(a.activeSelf());
  t.setEnabled(true);
  // Only the object going inactive gives the hidden things back, even after the component was
  // paused.
  t.gameObject().setActive(false);
  EXPECT_TRUE(a.activeSelf());
}

}  // namespace
}  // namespace savia::test
