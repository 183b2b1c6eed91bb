#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/clone_check.h"
#include "support/world_fixture.h"

namespace savia::test {
namespace {

// The program registers every engine and game component: each one, started,
// must keep all its fields (tuning and state) in a clone.
using ComponentFieldsTest = WorldTest;

TEST_F(ComponentFieldsTest, EveryComponentOfTheGameKeepsItsFieldsInAClone) {
  EXPECT_THAT(cloneMismatchesOfAllTypes(world()), ::testing::IsEmpty());
}

}  // namespace
}  // namespace savia::test
