/*
 * Checks that a handle follows its target through upcasts, casts and comparisons, and reads empty
 * once the target is gone. Destruction takes two stages: destroy() leaves the handle valid, and
 * the end of the next step() empties it along with the handles converted from it. In debug builds,
 * dereferencing an empty handle must stop the program.
 */
#include <gtest/gtest.h>

#include "support/world_fixture.h"

namespace savia::test {
namespace {

class PruebaBase : public Component {
  SAVIA_COMPONENT(PruebaBase)
 public:
};
SAVIA_REGISTER(PruebaBase)

class PruebaDerivada : public PruebaBase {
  SAVIA_COMPONENT(PruebaDerivada)
 public:
};
SAVIA_REGISTER(PruebaDerivada)

using HandleTest = WorldTest;

TEST_F(HandleTest, HandlesNameTheSameTargetUntilItIsReallyDestroyed) {
  GameObject& o = world().createObject("o");
  auto& d = o.addComponent<PruebaDerivada>();
  Handle<PruebaDerivada> derived = handleOf(&d);
  Handle<Component> asComponent = derived;  // upcast keeps the target
  Handle<PruebaBase> asBase = derived;
  EXPECT_EQ(asComponent.get(), &d);
  EXPECT_TRUE(asBase == &d);
  EXPECT_TRUE(Handle<GameObject>() == Handle<GameObject>());
  EXPECT_FALSE(o.handle() == Handle<GameObject>());

  EXPECT_EQ(handle_cast<PruebaDerivada>(asComponent).get(), &d);
  EXPECT_EQ(handle_cast<PruebaBase>(asComponent).get(), &d);
  // A live component of the base type, so the cast below fails because of the type and not because
  // the handle is empty.
  auto& plain = o.addComponent<PruebaBase>();
  EXPECT_FALSE(handle_cast<PruebaDerivada>(handleOf<Component>(&plain))) << "not that type: empty";

  world().destroy(o);
  EXPECT_TRUE(derived) << "still there until the end of the frame";
  world().step(0.02f);
  EXPECT_FALSE(derived);
  EXPECT_FALSE(asComponent);
  EXPECT_FALSE(handle_cast<PruebaDerivada>(asComponent)) << "a cast of an empty handle is empty";
  EXPECT_TRUE(derived == Handle<PruebaDerivada>()) << "empty handles compare equal";
}

#ifndef NDEBUG
// Debug builds stop at the dereference of an empty handle instead of reading
// through null somewhere later.
TEST_F(WorldTest, DereferencingAnEmptyHandleStopsDebugBuilds) {
  // This style runs the child process from a fresh start of the test program instead of continuing
  // from a bare fork, which matters if other threads exist.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  Handle<GameObject> gone = world().createObject("Efimero").handle();
  // The handle is still valid here; it is the step below that empties it.
  world().destroy(*gone);
  world().step(0.02f);
  EXPECT_DEATH((void)(*gone).name(), "dereferenced an empty handle");
  // A handle that never had a target must stop in the same way as one that lost it.
  EXPECT_DEATH((void)*Handle<GameObject>(), "dereferenced an empty handle");
}
#endif

}  // namespace
}  // namespace savia::test
