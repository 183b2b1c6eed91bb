// Small fixed scenes drawn off-screen at 160×120, checked at known pixels.
#include "platform/gfx/scene_renderer.h"

#include <gtest/gtest.h>

#include <ostream>

#include <filesystem>
#include <algorithm>
#include <fstream>
#include <map>

#include "support/gl_fixture.h"
#include "platform/gfx/palette.h"
#include "platform/gfx/screenshot.h"
#include "platform/ui/ui.h"

namespace savia::test {
namespace {

float luminance(const glm::vec3& c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }
glm::vec3 rgb(const Color& c) { return {c.r, c.g, c.b}; }

class SceneRendererTest : public GlTest {
 public:
  Camera& mainCamera() { return *Camera::main(world()); }
  glm::vec3 pixelOf(const Picture& p, const glm::vec3& worldPoint) {
    return p.atScreen(glm::vec2(mainCamera().worldToScreenPoint(worldPoint)));
  }
};

TEST_F(SceneRendererTest, RedBoxInTheCentreUnderTheSkyGradient) {
  Environment& env = world().service<RenderSettings>().environment();
  env.skyTopColor = {0.1f, 0.2f, 0.9f, 1};
  env.skyHorizonColor = {0.9f, 0.9f, 0.8f, 1};
  env.skyBottomColor = {0.3f, 0.25f, 0.2f, 1};
  camera({0, 0, -5});
  sun({50, 30, 0});
  shape("Caja", MeshKind::Box, {0, 0, 0}, Color::red());
  frames(1);
  const Picture p = render();
  const glm::vec3 centre = p.at(kWidth / 2, kHeight / 2);
  EXPECT_GT(centre.r, 0.5f);
  EXPECT_LT(centre.g, 0.05f);
  EXPECT_LT(centre.b, 0.05f);
  // 30° above the horizon the gradient has reached the top colour, 30°
  // below the bottom one; the horizon sits in the middle.
  EXPECT_LT(glm::length(p.at(kWidth / 2, 0) - rgb(env.skyTopColor)), 0.02f);
  EXPECT_LT(glm::length(p.at(kWidth / 2, kHeight - 1) - rgb(env.skyBottomColor)), 0.02f);
  EXPECT_LT(glm::length(p.at(3, kHeight / 2) - rgb(env.skyHorizonColor)), 0.05f);
  EXPECT_EQ(renderer().stats().objects, 1);
}

TEST_F(SceneRendererTest, NoCameraDrawsBlackAndSkipsTheScene) {
  shape("Caja", MeshKind::Box, {0, 0, 0}, Color::red());
  frames(1);
  const Picture p = render();
  EXPECT_EQ(p.count({0, 0, 0}, 0.001f), kWidth * kHeight);
  EXPECT_EQ(renderer().stats().cameras, 0);
}

struct ShadowCase {
  const char* name;
  LightShadows light;
  ShadowQuality quality;
  bool casts, receives;
  bool shadowed;
};
// Readable in test names and failure messages (not a byte dump).
void PrintTo(const ShadowCase& c, std::ostream* os) { *os << c.name; }


class ShadowTest : public SceneRendererTest, public ::testing::WithParamInterface<ShadowCase> {};

// The sun straight overhead, a box floating above a white floor: the floor
// right under it is in shadow only when every part of the chain allows it.
TEST_P(ShadowTest, ShadowUnderTheBoxOnlyWhenShadowsAreOn) {
  const ShadowCase& c = GetParam();
  world().service<QualitySettings>().setShadows(c.quality);
  camera({0, 6, -6}, {45, 0, 0});
  sun({90, 0, 0}, c.light);
  GameObject& floor = shape("Suelo", MeshKind::Plane, {0, 0, 0}, Color::white());
  floor.getComponent<Renderer>()->receiveShadows = c.receives;
  GameObject& box = shape("Caja", MeshKind::Box, {0, 2.5f, 0}, Color::white());
  box.getComponent<Renderer>()->castShadows = c.casts;
  frames(2);
  const Picture p = render();
  const float under = luminance(pixelOf(p, {0, 0, 0}));
  const float open = luminance(pixelOf(p, {3, 0, 0}));
  ASSERT_GT(open, 0.5f) << "the floor is lit";
  if (c.shadowed) {
    EXPECT_LT(under, open * 0.6f) << c.name;
    EXPECT_TRUE(renderer().stats().shadows);
  } else {
    EXPECT_GT(under, open * 0.97f) << c.name;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShadowTest,
    ::testing::Values(ShadowCase{"hard", LightShadows::Hard, ShadowQuality::All, true, true, true},
                      ShadowCase{"soft", LightShadows::Soft, ShadowQuality::All, true, true, true},
                      ShadowCase{"soft drawn hard", LightShadows::Soft, ShadowQuality::HardOnly, true, true, true},
                      ShadowCase{"quality off", LightShadows::Soft, ShadowQuality::Disable, true, true, false},
                      ShadowCase{"light without shadows", LightShadows::None, ShadowQuality::All, true, true, false},
                      ShadowCase{"box casts none", LightShadows::Hard, ShadowQuality::All, false, true, false},
                      ShadowCase{"floor receives none", LightShadows::Hard, ShadowQuality::All, true, false, false}),
    [](const auto& info) {
      std::string n = info.param.name;
      for (char& ch : n)
        if (ch == ' ') ch = '_';
      return n;
    });

struct CasterCase {
  const char* name;
  glm::vec3 box;       // where a 1 m box floats
  glm::vec3 sunEuler;  // the sun's rotation (the way its light travels)
  bool boxSeen;        // drawn in the view
  bool casts;          // drawn into the shadow map
  glm::vec3 shadowAt;  // a floor point its shadow covers, when it casts
};
void PrintTo(const CasterCase& c, std::ostream* os) { *os << c.name; }

class CasterCullingTest : public SceneRendererTest, public ::testing::WithParamInterface<CasterCase> {};

// The camera looks down at the floor ahead of it, whose nearest visible
// point is about 1.6 m ahead; a box casts into the shadow map only when its
// shadow can land on what the camera shows, seen or not.
TEST_P(CasterCullingTest, ABoxCastsOnlyWhenItsShadowCanBeSeen) {
  const CasterCase& c = GetParam();
  camera({0, 6, -6}, {45, 0, 0});
  sun(c.sunEuler, LightShadows::Hard);
  shape("Suelo", MeshKind::Plane, {0, 0, 0}, Color::white(), glm::vec3(6, 1, 6));
  shape("Caja", MeshKind::Box, c.box, Color::white());
  frames(2);
  const Picture p = render();
  EXPECT_EQ(renderer().stats().objects, c.boxSeen ? 2 : 1) << "the floor, and the box when in view";
  EXPECT_EQ(renderer().stats().shadowCasters, c.casts ? 1 : 0);
  if (c.casts) {
    const float under = luminance(pixelOf(p, c.shadowAt));
    const float open = luminance(pixelOf(p, c.shadowAt + glm::vec3(3, 0, 0)));
    EXPECT_LT(under, open * 0.6f) << "its shadow shows on the floor";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CasterCullingTest,
    ::testing::Values(CasterCase{"in view under a high sun", {0, 1.5f, 2}, {90, 0, 0}, true, true, {0, 0, 2}},
                      CasterCase{"behind the camera under a high sun", {0, 1.5f, -12}, {90, 0, 0}, false, false, {}},
                      // Light going ahead and down 20°: from 3 m up, 9 m
                      // behind, the shadow reaches the floor ahead.
                      CasterCase{"behind the camera, long shadow ahead", {0, 3, -9}, {20, 0, 0}, false, true, {0, 0, -1}},
                      // The same light from 30 m behind: the shadow meets
                      // the floor before the view begins.
                      CasterCase{"far behind, shadow ends before the view", {0, 1.5f, -30}, {20, 0, 0}, false, false, {}},
                      CasterCase{"beside the view, shadow falling away", {-14, 1.5f, 4}, {40, -90, 0}, false, false, {}}),
    [](const auto& info) {
      std::string n = info.param.name;
      for (char& ch : n)
        if (ch == ' ' || ch == ',') ch = '_';
      return n;
    });

// Hundreds of unlit boxes, each its own colour, seen by a render-texture
// camera and then by the screen camera, two frames running: every instance
// keeps its own colour and place (the frame's instance data outgrows its
// first buffer on the way).
TEST_F(SceneRendererTest, EveryInstanceKeepsItsColourAcrossViewsAndFrames) {
  constexpr int kColumns = 24, kRows = 18;
  constexpr float kStep = 0.6f;
  camera({0, 0, -10});
  auto colourOf = [](int col, int row) {
    return glm::vec3(static_cast<float>(col) / (kColumns - 1), static_cast<float>(row) / (kRows - 1), (col + row) % 2);
  };
  auto centreOf = [&](int col, int row) {
    return glm::vec3((static_cast<float>(col) - (kColumns - 1) * 0.5f) * kStep, (static_cast<float>(row) - (kRows - 1) * 0.5f) * kStep, 0);
  };
  for (int row = 0; row < kRows; ++row)
    for (int col = 0; col < kColumns; ++col) {
      const glm::vec3 c = colourOf(col, row);
      GameObject& b = shape("Caja", MeshKind::Box, centreOf(col, row), {c.r, c.g, c.b, 1}, glm::vec3(0.3f));
      b.getComponent<Renderer>()->material.setFloat("_Unlit", 1);
    }
  GameObject& other = world().createObject("CamaraMapa");
  other.transform().setPosition({0, 0, -10});
  other.addComponent<Camera>().targetTexture = RenderTexture::create(64, 64, "Mapa");
  for (int frame = 0; frame < 2; ++frame) {
    frames(1);
    const Picture p = render();
    ASSERT_EQ(renderer().stats().cameras, 2);
    int wrong = 0;
    for (int row = 0; row < kRows; ++row)
      for (int col = 0; col < kColumns; ++col)
        if (glm::length(pixelOf(p, centreOf(col, row)) - colourOf(col, row)) > 0.02f) ++wrong;
    EXPECT_EQ(wrong, 0) << "frame " << frame;
  }
}

// The zones lay a terrain 4 mm above a ground mesh of the same size: the
// mesh never shows through, and what stands on the terrain still does.
TEST_F(SceneRendererTest, AGroundMeshUnderATerrainNeverShowsThroughIt) {
  camera({0, 3, -6}, {25, 0, 0});
  sun({50, 30, 0});
  GameObject& field = world().createObject("Cesped");
  field.transform().setPosition({-20, 0.004f, -20});
  Terrain& t = field.addComponent<Terrain>();
  t.size = {40, 1, 40};
  t.detailObjectDensity = 0;  // no grass: the ground alone
  shape("Caja", MeshKind::Box, {0, 0.5f, 2}, {0, 0, 1, 1});
  frames(1);
  const Picture terrainOnly = render();
  shape("Suelo", MeshKind::Box, {0, -0.5f, 0}, Color::red(), glm::vec3(40, 1, 40));
  frames(1);
  const Picture both = render();
  int differ = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      if (glm::length(both.at(x, y) - terrainOnly.at(x, y)) > 0.02f) ++differ;
  EXPECT_EQ(differ, 0);
  EXPECT_GT(pixelOf(both, {0, 0.5f, 1.5f}).b, 0.3f) << "the box on the terrain";
  const glm::vec3 ground = pixelOf(both, {4, 0, 6});
  EXPECT_LT(ground.r, ground.g) << "terrain green, not the red mesh";
}

TEST_F(SceneRendererTest, CamerasPickWhatIsSeen) {
  camera({0, 0, -5});
  sun({50, 30, 0});
  GameObject& red = shape("Roja", MeshKind::Box, {0, 0, 0}, Color::red());
  red.setLayer(5);
  frames(1);
  // A layer the camera leaves out is not drawn.
  mainCamera().cullingMask = LayerMask{~LayerMask::of(5).bits};
  Picture p = render();
  EXPECT_LT(p.at(80, 60).r - p.at(80, 60).b, 0.3f) << "sky, not the red box";

  // A second screen camera with a higher depth replaces the main one.
  mainCamera().cullingMask = LayerMask::everything();
  shape("Verde", MeshKind::Box, {20, 0, 0}, {0, 1, 0, 1});
  GameObject& cut = world().createObject("CamaraCorte");
  cut.transform().setPosition({20, 0, -5});
  cut.addComponent<Camera>().depth = 1;
  frames(1);
  p = render();
  EXPECT_GT(p.at(80, 60).g, 0.5f);
  EXPECT_LT(p.at(80, 60).r, 0.1f);
  cut.getComponent<Camera>()->setEnabled(false);
  frames(1);
  p = render();
  EXPECT_GT(p.at(80, 60).r, 0.5f) << "back to the main camera";
}

TEST_F(SceneRendererTest, RenderTextureCameraFeedsAnImageByItsName) {
  camera({0, 50, -5});  // looks at nothing but sky
  sun({50, 30, 0});
  shape("Verde", MeshKind::Box, {20, 0, 0}, {0, 1, 0, 1});
  GameObject& cam = world().createObject("CamaraMapa");
  cam.transform().setPosition({20, 0, -3});
  cam.addComponent<Camera>().targetTexture = RenderTexture::create(32, 32, "Mapa");
  GameObject& ui = canvas();
  element(ui, "Imagen", {0, 0}, {1, 1}).addComponent<UiImage>().sprite = "Mapa";
  frames(1);
  const Picture p = render();
  EXPECT_GT(p.at(80, 60).g, 0.5f);
  EXPECT_LT(p.at(80, 60).r, 0.2f);
  EXPECT_EQ(renderer().stats().cameras, 2);
}

// A water plane mixing in what a reflection camera below it sees: the box
// above the water shows where its mirror image would be.
TEST_F(SceneRendererTest, WaterShowsTheReflectionCamerasPicture) {
  camera({0, 2, -6}, {15, 0, 0});
  GameObject& water = shape("Agua", MeshKind::Plane, {0, 0, 0}, {0, 0, 1, 1});
  Renderer& w = *water.getComponent<Renderer>();
  w.material.setFloat("_Unlit", 1);
  GameObject& box = shape("Caja", MeshKind::Box, {0, 1.5f, 2}, Color::red());
  box.getComponent<Renderer>()->material.setFloat("_Unlit", 1);
  frames(1);
  const glm::vec3 mirrored(0, 0, -6 + 8 * 2.f / 3.5f);  // where the line to the box's image crosses the water
  const glm::vec3 plainWater = pixelOf(render(), mirrored);
  EXPECT_LT(glm::length(plainWater - glm::vec3(0, 0, 1)), 0.02f) << "no reflection yet";

  w.material.setFloat("_Reflection", 1);
  GameObject& rc = world().createObject("CamaraReflejo");
  rc.transform().setPosition({0, -2, -6});
  const glm::vec3 f = mainCamera().transform().forward(), u = mainCamera().transform().up();
  rc.transform().lookAt(rc.transform().position() + glm::vec3(f.x, -f.y, f.z), {u.x, -u.y, u.z});
  Camera& reflection = rc.addComponent<Camera>();
  reflection.reflection = true;
  reflection.targetTexture = RenderTexture::create(128, 128, "Reflejo");
  frames(1);
  const Picture p = render();
  EXPECT_EQ(renderer().stats().cameras, 2);
  const glm::vec3 reflected = pixelOf(p, mirrored);
  EXPECT_GT(reflected.r, 0.8f);
  EXPECT_LT(reflected.b, 0.2f);
  EXPECT_GT(pixelOf(p, {3, 0, -2}).b, reflected.b + 0.2f) << "beside the image: the sky's reflection, not red";
}

TEST_F(SceneRendererTest, FogHidesFarThingsInTheFogColour) {
  Environment& env = world().service<RenderSettings>().environment();
  env.fog = true;
  env.fogMode = FogMode::Linear;
  env.fogStartDistance = 1;
  env.fogEndDistance = 10;
  env.fogColor = {0.2f, 0.6f, 0.9f, 1};
  camera({0, 0, -5});
  sun({50, 30, 0});
  shape("Cerca", MeshKind::Box, {-0.6f, 0, -3}, Color::red(), glm::vec3(0.5f));
  shape("Lejos", MeshKind::Box, {0.6f, 0, 20}, Color::red(), glm::vec3(4));
  frames(1);
  const Picture p = render();
  EXPECT_LT(glm::length(pixelOf(p, {0.6f, 0, 18}) - rgb(env.fogColor)), 0.02f);
  const glm::vec3 near = pixelOf(p, {-0.6f, 0, -3.25f});
  EXPECT_GT(near.r, near.b) << "close by, mostly the box's own red";
}

TEST_F(SceneRendererTest, ParticlesAndLinesAreDrawn) {
  camera({0, 0, -5});
  GameObject& beam = world().createObject("Rayo");
  LineRenderer& line = beam.addComponent<LineRenderer>();
  line.setPositions({{-3, -1, 0}, {3, -1, 0}});
  line.width = 0.3f;
  line.color = {1, 0, 1, 1};
  GameObject& fx = world().createObject("Chispas");
  fx.transform().setPosition({0, 1, 0});
  ParticleSystem& ps = fx.addComponent<ParticleSystem>();
  ps.rateOverTime = 0;  // only the one emitted below
  ps.startSpeed = FloatRange(0);
  ps.startSize = FloatRange(1.5f);
  ps.startColor = {1, 1, 0, 1};
  frames(1);
  ps.emit(1);
  frames(1);
  const Picture p = render();
  EXPECT_LT(glm::length(pixelOf(p, {0, -1, 0}) - glm::vec3(1, 0, 1)), 0.02f);
  const glm::vec3 spark = pixelOf(p, {0, 1, 0});
  EXPECT_GT(spark.r, 0.9f);
  EXPECT_GT(spark.g, 0.9f);
  EXPECT_LT(spark.b, 0.3f);
  EXPECT_EQ(renderer().stats().particles, 1);
  line.setEnabled(false);
  const Picture hidden = render();
  EXPECT_GT(glm::length(pixelOf(hidden, {0, -1, 0}) - glm::vec3(1, 0, 1)), 0.3f);
}

TEST_F(SceneRendererTest, GrassFollowsDensityAndStopsWaving) {
  camera({0, 3, -2}, {35, 0, 0});
  sun({60, 0, 0});
  GameObject& field = world().createObject("Terreno");
  field.transform().setPosition({-20, 0, -5});
  Terrain& t = field.addComponent<Terrain>();
  t.size = {40, 10, 40};
  t.detailObjectDensity = 1;
  t.detailObjectDistance = 40;
  frames(1);
  auto grassPixels = [](const Picture& p) {
    // The ground itself is one flat colour, the commonest one; anything else
    // on it is grass.
    std::map<int, int> colours;
    for (int y = p.height / 2; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x) {
        const glm::ivec3 q(p.at(x, y) * 255.f + 0.5f);
        ++colours[(q.r << 16) | (q.g << 8) | q.b];
      }
    const int top = std::max_element(colours.begin(), colours.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
    const glm::vec3 ground(static_cast<float>((top >> 16) & 255) / 255.f, static_cast<float>((top >> 8) & 255) / 255.f,
                           static_cast<float>(top & 255) / 255.f);
    int n = 0;
    for (int y = p.height / 2; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x)
        if (glm::length(p.at(x, y) - ground) > 0.08f) ++n;
    return n;
  };
  const Picture dense = render();
  const int blades = renderer().stats().grassBlades;
  EXPECT_GT(blades, 500);
  EXPECT_GT(grassPixels(dense), 300);

  world().service<QualitySettings>().setTerrainDetailDensityScale(0.25f);
  frames(1);
  render();
  EXPECT_LT(renderer().stats().grassBlades, blades / 2);
  EXPECT_GT(renderer().stats().grassBlades, 0);

  world().service<QualitySettings>().setTerrainDetailDensityScale(0);
  frames(1);
  const Picture bare = render();
  EXPECT_EQ(renderer().stats().grassBlades, 0);
  EXPECT_EQ(grassPixels(bare), 0);

  // Waving moves the blade tips as time goes on; with no strength they hold.
  world().service<QualitySettings>().setTerrainDetailDensityScale(1);
  frames(1);
  const Picture a = render();
  frames(20);
  const Picture b = render();
  EXPECT_NE(a.rgba, b.rgba);
  t.wavingGrassStrength = 0;
  frames(1);
  const Picture still1 = render();
  frames(20);
  const Picture still2 = render();
  EXPECT_EQ(still1.rgba, still2.rgba);
}

TEST_F(SceneRendererTest, DefaultWhiteTakesThePaletteColourOfTheLayer) {
  world().layers().set(9, "Zombies");
  camera({0, 0, -5});
  GameObject& z = shape("Zombie", MeshKind::Box, {0, 0, 0}, Color::white());
  z.setLayer(9);
  Renderer& r = *z.getComponent<Renderer>();
  r.material.setFloat("_Unlit", 1);
  frames(1);
  EXPECT_LT(glm::length(render().at(80, 60) - rgb(palette::kZombie)), 0.02f);
  r.color = {0, 0, 1, 1};  // a chosen colour wins
  EXPECT_LT(glm::length(render().at(80, 60) - glm::vec3(0, 0, 1)), 0.02f);
  r.material.setColor("_EmissionColor", {1, 0, 0, 1});
  EXPECT_LT(glm::length(render().at(80, 60) - glm::vec3(1, 0, 1)), 0.02f);
}

class ModelAndSpriteTest : public SceneRendererTest {
 public:
  WorldOptions options() override {
    WorldOptions o = SceneRendererTest::options();
    std::filesystem::create_directories(tempDir() / "assets" / "sprites");
    std::filesystem::create_directories(tempDir() / "assets" / "models");
    o.assetsDir = tempDir() / "assets";
    return o;
  }
};

TEST_F(ModelAndSpriteTest, GltfModelIsDrawnInItsBaseColour) {
  std::ofstream(tempDir() / "assets" / "models" / "tri.gltf") << R"({"asset": {"version": "2.0"},
    "scenes": [{"nodes": [0]}], "nodes": [{"mesh": 0}],
    "meshes": [{"primitives": [{"attributes": {"POSITION": 0}, "material": 0}]}],
    "materials": [{"pbrMetallicRoughness": {"baseColorFactor": [0, 0, 1, 1]}}],
    "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3", "min": [-1, -1, 0], "max": [1, 1, 0]}],
    "bufferViews": [{"buffer": 0, "byteLength": 36}],
    "buffers": [{"byteLength": 36, "uri": "data:application/octet-stream;base64,AACAvwAAgL8AAAAAAAAAAAAAgD8AAAAAAACAPwAAgL8AAAAA"}]})";
  camera({0, 0, -3});
  GameObject& o = world().createObject("Modelo");
  o.setActive(false);  // the model file is looked up when the renderer wakes
  Renderer& r = o.addComponent<Renderer>();
  r.mesh = MeshKind::Model;
  r.model = "models/tri.gltf";
  r.material.setFloat("_Unlit", 1);
  o.setActive(true);
  frames(1);
  const Picture p = render();
  EXPECT_LT(glm::length(p.at(80, 62) - glm::vec3(0, 0, 1)), 0.02f);
  EXPECT_GT(glm::length(p.at(2, 2) - glm::vec3(0, 0, 1)), 0.3f) << "outside the triangle";
}

TEST_F(ModelAndSpriteTest, TextureMipmapLimitSkipsTheTopLevels) {
  // A 2×2 red and blue checker: its second level is their purple average.
  const std::vector<std::uint8_t> checker = {255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255, 255, 0, 0, 255};
  std::string error;
  ASSERT_TRUE(writePng(tempDir() / "assets" / "sprites" / "ajedrez.png", 2, 2, checker, error)) << error;
  GameObject& ui = canvas();
  element(ui, "Imagen", {0, 0}, {1, 1}).addComponent<UiImage>().sprite = "ajedrez";
  frames(1);
  const glm::vec3 sharp = render().at(kWidth / 4, kHeight / 4);
  EXPECT_GT(std::abs(sharp.r - sharp.b), 0.8f) << "full resolution: one pure colour per quarter";
  world().service<QualitySettings>().setGlobalTextureMipmapLimit(1);
  frames(1);
  const glm::vec3 reduced = render().at(kWidth / 4, kHeight / 4);
  EXPECT_LT(std::abs(reduced.r - reduced.b), 0.05f);
  EXPECT_GT(reduced.r, 0.4f);
  // A limit beyond the last level keeps the last one.
  world().service<QualitySettings>().setGlobalTextureMipmapLimit(3);
  frames(1);
  EXPECT_LT(glm::length(render().at(kWidth / 4, kHeight / 4) - reduced), 0.01f);
}

TEST_F(ModelAndSpriteTest, MissingSpriteIsWarnedOnceAndDrawnPlain) {
  GameObject& ui = canvas();
  UiImage& img = element(ui, "Imagen", {0, 0}, {1, 1}).addComponent<UiImage>();
  img.sprite = "no_existe";
  img.color = {0, 1, 0, 1};
  frames(1);
  EXPECT_LT(glm::length(render().at(80, 60) - glm::vec3(0, 1, 0)), 0.02f);
  render();
  EXPECT_EQ(world().log().countCaptured(LogLevel::Warning, "no_existe"), 1);
}

}  // namespace
}  // namespace savia::test
