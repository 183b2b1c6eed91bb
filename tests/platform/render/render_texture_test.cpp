/*
 * Checks that scene data turns into working cameras, render textures, lights and terrains, and
 * that bad data yields one clear error. Texture files are written to a temporary assets folder;
 * load() builds a one-camera scene around a texture value and passes it to loadSceneText(), which
 * returns the roots and the errors. enter() then puts a root into the world.
 */
#include "platform/render/render_texture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/data/scene_loader.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/terrain.h"
#include "support/world_fixture.h"

namespace savia::test {
namespace {

class RenderTextureTest : public WorldTest {
 public:
  // Prepares one good texture, one with zero width, one with text for a number and one with its
  // closing brace missing. No falta.json is written, which gives a later case its absent file.
  WorldOptions options() override {
    WorldOptions o = WorldTest::options();
    o.assetsDir = tempDir_ / "assets";
    std::filesystem::create_directories(o.assetsDir / "textures");
    write(o.assetsDir / "textures" / "agua.json", R"({"width": 512, "height": 256})");
    write(o.assetsDir / "textures" / "cero.json", R"({"width": 0, "height": 256})");
    write(o.assetsDir / "textures" / "texto.json", R"({"width": "ancho"})");
    write(o.assetsDir / "textures" / "rota.json", R"({"width": 5)");
    return o;
  }
  static void write(const std::filesystem::path& p, const std::string& text) { std::ofstream(p) << text; }
  // Pastes the texture value into the JSON as it stands, so a path must bring its own quotes and a
  // bare 12 can serve as a value of the wrong type.
  SceneLoadResult load(const std::string& texture) {
    return loadSceneText(world(), R"({"objects": [{"id": "c", "name": "Reflejo", "components": [{"type": "Camera",
      "fields": {"reflection": true, "fieldOfView": 50, "targetTexture": )" + texture + "}}]}]}",
                         "agua_escena.json");
  }
};

TEST_F(RenderTextureTest, ReflectionCameraLoadsItsTargetTexture) {
  auto r = load(R"("textures/agua.json")");
  ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0]);
  world().enter(*r.roots.at(0));
  auto* cam = r.roots[0]->getComponent<Camera>();
  ASSERT_TRUE(cam->targetTexture);
  EXPECT_EQ(cam->targetTexture->width, 512);
  EXPECT_EQ(cam->targetTexture->height, 256);
  // The aspect comes from the texture, 512 / 256, not from the screen.
  EXPECT_FLOAT_EQ(cam->aspect(), 2);
  EXPECT_TRUE(cam->reflection);
  EXPECT_EQ(Camera::main(world()), nullptr) << "a reflection camera is nobody's main camera";
}

TEST_F(RenderTextureTest, BadTextureFilesAreReportedWithTheFile) {
  struct Case {
    const char* path;
    const char* mentions;
  };
  const std::vector<Case> cases = {
      {R"("textures/cero.json")", "width"},
      {R"("textures/texto.json")", "width"},
      {R"("textures/rota.json")", "rota.json"},
      {R"("textures/falta.json")", "falta.json"},
      {R"(12)", "targetTexture"},
  };
  for (const Case& c : cases) {
    auto r = load(c.path);
    EXPECT_FALSE(r.ok) << c.path;
    // Stops here on a different count, since the next line reads errors[0].
    ASSERT_EQ(r.errors.size(), 1u) << c.path;
    EXPECT_NE(r.errors[0].find(c.mentions), std::string::npos) << r.errors[0];
  }
  // Called from code, a size below 1 is raised instead of refused: width 0 becomes 1.
  EXPECT_EQ(RenderTexture::create(0, -5).get()->width, 1);
}

TEST_F(RenderTextureTest, LightsAndTerrainsReadTheirEnumsAndNumbers) {
  auto r = loadSceneText(world(), R"({"objects": [
    {"id": "sol", "name": "Sol", "components": [{"type": "Light", "fields": {"type": "Directional", "shadows": "Soft", "intensity": 1.5}}]},
    {"id": "t", "name": "Suelo", "components": [{"type": "Terrain", "fields": {"detailObjectDensity": 0.5, "detailObjectDistance": 60, "wavingGrassSpeed": 0.2}}]}]})",
                         "luces.json");
  ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0]);
  auto* sun = r.roots.at(0)->getComponent<Light>();
  // The field named type fills lightType; the type beside fields picks the component.
  EXPECT_EQ(sun->lightType, LightType::Directional);
  EXPECT_EQ(sun->shadows, LightShadows::Soft);
  EXPECT_FLOAT_EQ(sun->intensity, 1.5f);
  auto* ground = r.roots.at(1)->getComponent<Terrain>();
  EXPECT_FLOAT_EQ(ground->detailObjectDensity, 0.5f);
  EXPECT_FLOAT_EQ(ground->detailObjectDistance, 60);
  EXPECT_FLOAT_EQ(ground->wavingGrassSpeed, 0.2f);

  auto bad = loadSceneText(world(), R"({"objects": [{"id": "l", "name": "Foco",
    "components": [{"type": "Light", "fields": {"shadows": "Medium"}}]}]})", "mala.json");
  ASSERT_EQ(bad.errors.size(), 1u);
  // The error must quote the unknown word, so that it can be found in the scene file.
  EXPECT_NE(bad.errors[0].find("Medium"), std::string::npos) << bad.errors[0];
}

}  // namespace
}  // namespace savia::test
