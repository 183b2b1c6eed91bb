/*
 * Checks how visible things stay through fog, and when the world's current environment is
 * replaced. fogFactor() reads the shared environment and returns 1 for no fog down to 0 for full
 * fog. The other tests load small scenes written to a temporary folder: a replacing load resets
 * the environment to the scene's own or to the defaults, an additive load without one leaves it
 * alone, and an activated SceneEnvironment writes its values into it.
 */
#include "platform/render/render_settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "support/world_fixture.h"

namespace savia::test {
namespace {

TEST(FogTest, FactorFollowsTheFogMode) {
  World world;
  RenderSettings& rs = world.service<RenderSettings>();
  Environment& env = rs.environment();
  EXPECT_FLOAT_EQ(rs.fogFactor(1000), 1) << "no fog by default";
  struct Case {
    FogMode mode;
    float density, start, end, distance, factor;
  };
  // Linear fog falls from start to end: (110 - 60) / (110 - 10) = 0.5, held between 0 and 1.
  // Exponential is exp(-density * distance), and the squared mode squares that product first: 0.1
  // * 20 = 2 gives exp(-4). A negative distance counts as no fog, since exp(0.5) would exceed 1.
  const std::vector<Case> cases = {
      {FogMode::Linear, 0, 10, 110, 0, 1},
      {FogMode::Linear, 0, 10, 110, 60, 0.5f},
      {FogMode::Linear, 0, 10, 110, 500, 0},
      {FogMode::Linear, 0, 50, 50, 49, 1},  // no span: a wall at the end
      {FogMode::Linear, 0, 50, 50, 50, 0},
      {FogMode::Exponential, 0.1f, 0, 0, 10, std::exp(-1.f)},
      {FogMode::ExponentialSquared, 0.1f, 0, 0, 10, std::exp(-1.f)},
      {FogMode::ExponentialSquared, 0.1f, 0, 0, 20, std::exp(-4.f)},
      {FogMode::Exponential, 0.1f, 0, 0, -5, 1},
  };
  for (const Case& c : cases) {
    env.fog = true;
    env.fogMode = c.mode;
    env.fogDensity = c.density;
    env.fogStartDistance = c.start;
    env.fogEndDistance = c.end;
    EXPECT_NEAR(rs.fogFactor(c.distance), c.factor, 1e-5) << static_cast<int>(c.mode) << " at " << c.distance;
  }
}

class RenderSettingsTest : public WorldTest {
 public:
  WorldOptions options() override {
    WorldOptions o = WorldTest::options();
    o.assetsDir = tempDir_ / "assets";
    // The folder must exist first, because std::ofstream creates files but not folders and by
    // default fails without an exception.
    std::filesystem::create_directories(o.assetsDir / "scenes");
    write(o.assetsDir / "scenes" / "Niebla.json", R"({"objects": [{"id": "e", "name": "Ambiente",
      "components": [{"type": "SceneEnvironment", "fields": {"environment":
        {"fog": true, "fogMode": "Linear", "fogColor": [0.2, 0.3, 0.4], "fogEndDistance": 120,
         "skyTopColor": "#000080", "ambientIntensity": 0.5}}}]}]})");
    write(o.assetsDir / "scenes" / "Vacia.json", R"({"objects": [{"id": "a", "name": "Nada"}]})");
    return o;
  }
  // The temporary stream closes at the end of the statement, so the text is in the file when this
  // returns.
  static void write(const std::filesystem::path& p, const std::string& text) { std::ofstream(p) << text; }
};

TEST_F(RenderSettingsTest, EachReplacingSceneLoadBringsItsOwnEnvironment) {
  RenderSettings& rs = world().service<RenderSettings>();
  ASSERT_TRUE(world().service<SceneService>().loadSceneNow("Niebla"));
  EXPECT_TRUE(rs.environment().fog);
  EXPECT_EQ(rs.environment().fogMode, FogMode::Linear);
  EXPECT_FLOAT_EQ(rs.environment().fogEndDistance, 120);
  EXPECT_EQ(rs.environment().fogColor, (Color{0.2f, 0.3f, 0.4f, 1}));
  // #000080 has blue 0x80, which is 128 of 255.
  EXPECT_NEAR(rs.environment().skyTopColor.b, 128 / 255.f, 1e-6);
  EXPECT_FLOAT_EQ(rs.environment().ambientIntensity, 0.5f);

  // An additive load keeps the current surroundings, even changed by code.
  rs.environment().fogDensity = 0.2f;
  ASSERT_TRUE(world().service<SceneService>().loadSceneNow("Vacia", LoadSceneMode::Additive));
  EXPECT_TRUE(rs.environment().fog);
  EXPECT_FLOAT_EQ(rs.environment().fogDensity, 0.2f);

  // A replacing load without an environment starts from the defaults.
  ASSERT_TRUE(world().service<SceneService>().loadSceneNow("Vacia"));
  EXPECT_EQ(rs.environment(), Environment{});
}

TEST_F(RenderSettingsTest, AnEnvironmentObjectAppliesWhenActivated) {
  GameObject& o = world().createObject("Ambiente");
  // The object is off while its fields are set, so that activation finds fog and colour already
  // filled in.
  o.setActive(false);
  auto& scene = o.addComponent<SceneEnvironment>();
  scene.environment.fog = true;
  scene.environment.fogColor = Color::red();
  EXPECT_FALSE(world().service<RenderSettings>().environment().fog);
  o.setActive(true);
  EXPECT_EQ(world().service<RenderSettings>().environment().fogColor, Color::red());
}

}  // namespace
}  // namespace savia::test
