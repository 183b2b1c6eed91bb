/*
 * Writes small glTF files to a temporary folder and checks what the model loader makes of them:
 * geometry with the node's transform applied, base colour, facing, and errors that name the file.
 * The texts share one embedded triangle and differ in the node and the primitive mode, so a
 * difference in the result comes from those.
 */
#include "platform/gfx/model_data.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace savia::test {
namespace {

namespace fs = std::filesystem;

// One triangle (-1,-1,0), (0,1,0), (1,-1,0) as 36 bytes of floats.
constexpr const char* kTriangleBuffer = "data:application/octet-stream;base64,AACAvwAAgL8AAAAAAAAAAAAAgD8AAAAAAACAPwAAgL8AAAAA";

// Both arguments are pasted in as raw JSON: mode is empty or starts with its own comma, as in ",
// \"mode\": 0", and node is a complete object.
std::string gltf(const std::string& mode, const std::string& node) {
  return std::string(R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}], "nodes": [)") + node +
         R"(], "meshes": [{"primitives": [{"attributes": {"POSITION": 0}, "material": 0)" + mode +
         R"(}]}], "materials": [{"pbrMetallicRoughness": {"baseColorFactor": [0.9, 0.1, 0.2, 1]}, "doubleSided": true}],
  "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3", "min": [-1, -1, 0], "max": [1, 1, 0]}],
  "bufferViews": [{"buffer": 0, "byteLength": 36}],
  "buffers": [{"byteLength": 36, "uri": ")" + kTriangleBuffer + R"("}]})";
}

class ModelDataTest : public ::testing::Test {
 public:
  void SetUp() override {
    // The process id keeps test programs running at the same time out of each other's folder.
    dir = fs::temp_directory_path() / ("savia-model-" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path write(const std::string& name, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the file is complete before its
    // path is returned.
    std::ofstream(dir / name) << text;
    return dir / name;
  }
  fs::path dir;
};

TEST_F(ModelDataTest, ReadsTrianglesWithTheNodeTransformAndTheBaseColour) {
  ModelData model;
  std::string error;
  ASSERT_TRUE(loadGltfModel(write("tri.gltf", gltf("", R"({"mesh": 0, "translation": [0, 2, 0], "scale": [2, 2, 2]})")), model, error))
      << error;
  ASSERT_EQ(model.parts.size(), 1u);
  const ModelPart& p = model.parts[0];
  ASSERT_EQ(p.mesh.triangleCount(), 1u);
  // Scale applies before translation: y runs from -1 to 1, doubles to -2 to 2, then moves up 2 to
  // give 0 to 4.
  EXPECT_EQ(p.mesh.boundsMin(), glm::vec3(-2, 0, 0));
  EXPECT_EQ(p.mesh.boundsMax(), glm::vec3(2, 4, 0));
  EXPECT_FLOAT_EQ(p.baseColor.r, 0.9f);
  EXPECT_FLOAT_EQ(p.baseColor.b, 0.2f);
  EXPECT_TRUE(p.doubleSided);
  EXPECT_TRUE(p.texture.empty());
}

TEST_F(ModelDataTest, MirroringNodeKeepsTheFacesOutward) {
  ModelData plain, mirrored;
  std::string error;
  ASSERT_TRUE(loadGltfModel(write("a.gltf", gltf("", R"({"mesh": 0})")), plain, error)) << error;
  // A scale of -1 on one axis reverses the winding, so the loader has to swap it back to keep the
  // normal's direction.
  ASSERT_TRUE(loadGltfModel(write("b.gltf", gltf("", R"({"mesh": 0, "scale": [-1, 1, 1]})")), mirrored, error)) << error;
  // Mirrored in x, the triangle must still face the same way along z.
  EXPECT_NEAR(plain.parts[0].mesh.faceNormal(0).z, mirrored.parts[0].mesh.faceNormal(0).z, 1e-5f);
}

TEST_F(ModelDataTest, UnusableFilesAreRefusedNamingTheFile) {
  struct Case {
    const char* name;
    std::string text;
    const char* why;
  };
  const Case cases[] = {
      {"broken.gltf", "{\"asset\": ", "no es un modelo glTF legible"},
      {"points.gltf", gltf(", \"mode\": 0", R"({"mesh": 0})"), "no tiene triángulos"},
  };
  for (const Case& c : cases) {
    ModelData model;
    std::string error;
    EXPECT_FALSE(loadGltfModel(write(c.name, c.text), model, error)) << c.name;
    EXPECT_NE(error.find(c.name), std::string::npos) << error;
    EXPECT_NE(error.find(c.why), std::string::npos) << error;
    EXPECT_TRUE(model.parts.empty());
  }
  ModelData model;
  std::string error;
  EXPECT_FALSE(loadGltfModel(dir / "missing.glb", model, error));
  EXPECT_NE(error.find("missing.glb"), std::string::npos) << error;
}

}  // namespace
}  // namespace savia::test
