/*
 * Checks materials, and renderers built from scene data. A Material keeps named floats and vectors
 * in separate tables, with colours readable as vectors, and a getter returns a fallback for a
 * missing name. RendererTest wraps a fields object in a one-object scene, loads it and, where
 * needed, enters the root into the world. Malformed material data refuses the load with an error
 * that names the place, while a missing model file lets the load succeed and is logged.
 */
#include "platform/render/renderer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/data/scene_loader.h"
#include "support/world_fixture.h"

namespace savia::test {
namespace {

TEST(MaterialTest, NamedPropertiesKeepTheirValuesAndFallBackWhenMissing) {
  Material m;
  EXPECT_FLOAT_EQ(m.getFloat("_Glossiness"), 0);
  // The second argument is used only when the name is missing; without it a float falls back to 0
  // and a colour to white.
  EXPECT_FLOAT_EQ(m.getFloat("_Glossiness", 0.5f), 0.5f);
  EXPECT_EQ(m.getColor("_EmissionColor"), Color::white());
  EXPECT_EQ(m.getVector("_Offset", glm::vec4(1, 2, 3, 4)), glm::vec4(1, 2, 3, 4));

  m.setFloat("_Glossiness", 0.8f);
  m.setFloat("_Glossiness", 0.25f);  // overwrites
  m.setFloat("_Metallic", 1);
  EXPECT_FLOAT_EQ(m.getFloat("_Glossiness"), 0.25f);
  EXPECT_FLOAT_EQ(m.getFloat("_Metallic"), 1);
  EXPECT_EQ(m.floats().size(), 2u);

  m.setColor("_EmissionColor", {1, 0.5f, 0, 0.25f});
  EXPECT_EQ(m.getColor("_EmissionColor"), (Color{1, 0.5f, 0, 0.25f}));
  EXPECT_EQ(m.getVector("_EmissionColor"), glm::vec4(1, 0.5f, 0, 0.25f)) << "colours are vectors to a shader";
  m.setVector("_Offset", {0, 1, 0, 0});
  EXPECT_EQ(m.getVector("_Offset"), glm::vec4(0, 1, 0, 0));
  EXPECT_TRUE(m.hasVector("_Offset"));
  EXPECT_FALSE(m.hasFloat("_Offset")) << "floats and vectors are separate tables";
}

class RendererTest : public WorldTest {
 public:
  WorldOptions options() override {
    WorldOptions o = WorldTest::options();
    o.assetsDir = tempDir_ / "assets";
    std::filesystem::create_directories(o.assetsDir / "models");
    // The model file holds only an empty JSON object, which is enough for modelFile() to be filled
    // in.
    std::ofstream(o.assetsDir / "models" / "casa.gltf") << "{}";
    return o;
  }
  // The caller passes the whole fields object, braces included, as JSON text.
  SceneLoadResult load(const std::string& fields) {
    return loadSceneText(world(),
                         R"({"objects": [{"id": "r", "name": "Casa", "components": [{"type": "Renderer", "fields": )" +
                             fields + "}]}]}",
                         "casa.json");
  }
};

TEST_F(RendererTest, LoadsFromDataAndClonesKeepTheirOwnMaterial) {
  auto r = load(R"({"mesh": "Model", "model": "models/casa.gltf", "color": "#ff8000",
                    "material": {"floats": {"_Glossiness": 0.3},
                                 "vectors": {"_Tiling": [2, 3], "_Wind": [1, 0, 0]},
                                 "colors": {"_EmissionColor": [0, 1, 0]}}})");
  ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0]);
  world().enter(*r.roots.at(0));
  auto* rend = r.roots[0]->getComponent<Renderer>();
  EXPECT_EQ(rend->mesh, MeshKind::Model);
  EXPECT_FALSE(rend->modelFile().empty());
  EXPECT_NEAR(rend->color.g, 128 / 255.f, 1e-6);
  EXPECT_FLOAT_EQ(rend->material.getFloat("_Glossiness"), 0.3f);
  // Missing parts of a vector are filled in by length: two numbers get z and w of 0, three numbers
  // get w of 1.
  EXPECT_EQ(rend->material.getVector("_Tiling"), glm::vec4(2, 3, 0, 0));
  EXPECT_EQ(rend->material.getVector("_Wind"), glm::vec4(1, 0, 0, 1));
  EXPECT_EQ(rend->material.getColor("_EmissionColor"), (Color{0, 1, 0, 1}));

  GameObject& copy = world().instantiate(*r.roots[0]);
  auto* other = copy.getComponent<Renderer>();
  other->material.setFloat("_Glossiness", 0.9f);
  EXPECT_FLOAT_EQ(rend->material.getFloat("_Glossiness"), 0.3f) << "each renderer has its own material";
  EXPECT_EQ(world().log().countCaptured(LogLevel::Error, "Renderer"), 0);
}

TEST_F(RendererTest, MalformedMaterialsAreReportedWithTheirPlace) {
  struct Case {
    const char* material;
    const char* where;
  };
  // The place can go down to one element: in [1, "x"] the second is wrong, so the error says
  // _Tiling/1. A vector of one number and a colour of two are too short.
  const std::vector<Case> cases = {
      {R"("brillante")", "material"},
      {R"({"texturas": {}})", "texturas"},
      {R"({"floats": {"_Glossiness": "alto"}})", "_Glossiness"},
      {R"({"vectors": {"_Tiling": [1]}})", "_Tiling"},
      {R"({"vectors": {"_Tiling": [1, "x"]}})", "_Tiling/1"},
      {R"({"colors": {"_Color": [1, 2]}})", "_Color"},
      {R"({"floats": []})", "floats"},
  };
  for (const Case& c : cases) {
    auto r = load(std::string(R"({"material": )") + c.material + "}");
    EXPECT_FALSE(r.ok) << c.material;
    ASSERT_EQ(r.errors.size(), 1u) << c.material;
    EXPECT_NE(r.errors[0].find(c.where), std::string::npos) << r.errors[0];
  }
}

TEST_F(RendererTest, ModelMeshWithoutAFileIsReportedOnce) {
  struct Case {
    const char* fields;
    int errors;
  };
  // A model with no path, an absent file and a path that climbs out of the assets folder each give
  // one error; a sphere needs no file.
  const std::vector<Case> cases = {
      {R"({"mesh": "Model"})", 1},
      {R"({"mesh": "Model", "model": "models/nada.gltf"})", 1},
      {R"({"mesh": "Model", "model": "../../etc/passwd"})", 1},
      {R"({"mesh": "Sphere"})", 0},
  };
  for (const Case& c : cases) {
    // Every case logs under the same object name, so the capture is emptied before each one.
    world().log().clearCapture();
    auto r = load(c.fields);
    ASSERT_TRUE(r.ok) << c.fields;
    world().enter(*r.roots.at(0));
    EXPECT_EQ(world().log().countCaptured(LogLevel::Error, "Casa"), c.errors) << c.fields;
    EXPECT_TRUE(r.roots[0]->getComponent<Renderer>()->modelFile().empty()) << c.fields;
  }
}

}  // namespace
}  // namespace savia::test
