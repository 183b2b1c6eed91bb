/*
 * Checks that runScoped keeps one value per world: what one call writes the next call reads, also
 * after a frame step, while a second world sees the default field values.
 */
#include "platform/core/run_scoped.h"

#include <gtest/gtest.h>

#include <string>

#include "support/world_fixture.h"

namespace savia::test {
namespace {

struct EleccionPrueba {
  int zona = 0;
  std::string heroe;
};

TEST_F(WorldTest, RunScopedValuesBelongToTheirWorldAndLastAcrossFrames) {
  runScoped<EleccionPrueba>(world()).zona = 3;
  runScoped<EleccionPrueba>(world()).heroe = "Durvik";
  EXPECT_EQ(runScoped<EleccionPrueba>(world()).zona, 3);

  World otra(options());
  otra.log().setConsole(false);
  EXPECT_EQ(runScoped<EleccionPrueba>(otra).zona, 0) << "a second world in the same process starts fresh";
  EXPECT_TRUE(runScoped<EleccionPrueba>(otra).heroe.empty());

  world().step(0.02f);
  EXPECT_EQ(runScoped<EleccionPrueba>(world()).heroe, "Durvik");
}

}  // namespace
}  // namespace savia::test
