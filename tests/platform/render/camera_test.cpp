/*
 * Checks the Camera component by comparing its rays, projections and matrices with directions
 * worked out by hand, and then its rules for choosing the main camera, cloning, copying and
 * repairing bad optics. The screen size lives in the world's Input service, not in the camera, so
 * tests that depend on the aspect set it before asking for rays or points. The fixture's helper
 * builds a posed object with a camera on it.
 */
#include "platform/render/camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/world_fixture.h"

namespace savia::test {
namespace {

// An absolute tolerance per component, wide enough for float rounding in the trigonometry and
// small next to the unit directions compared.
constexpr float kEps = 1e-4f;

void expectNear(const glm::vec3& got, const glm::vec3& want, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, kEps) << what;
  EXPECT_NEAR(got.y, want.y, kEps) << what;
  EXPECT_NEAR(got.z, want.z, kEps) << what;
}

class CameraTest : public WorldTest {
 public:
  // Angles are in degrees, as pitch, yaw and roll in x, y and z. The pose is set before the
  // component is added, so the camera starts out in place. The world owns the object; the
  // reference is valid until it is destroyed.
  Camera& camera(const std::string& name, const glm::vec3& position = {}, const glm::vec3& euler = {}) {
    GameObject& o = world().createObject(name);
    o.transform().setPosition(position);
    o.transform().setEulerAngles(euler);
    return o.addComponent<Camera>();
  }
};

TEST_F(CameraTest, ViewportRaysFollowTheCameraPoseFieldOfViewAndScreenAspect) {
  // Each component of a unit vector at 45 degrees between two axes, about 0.7071.
  const float s = std::sqrt(0.5f);
  struct Case {
    const char* name;
    glm::vec3 euler;
    float fov;
    int width, height;
    glm::vec3 viewport;
    glm::vec3 direction;
  };
  // Unrotated cameras look along +Z and viewport y grows upwards. The field of view is vertical:
  // at 90 degrees its half is 45, whose tangent is 1, so a square screen's edge lies one unit
  // aside per unit ahead. At 1600x800 the aspect 2 doubles only the sideways part, giving (2, 0,
  // 1). Pitch 30 with yaw 90 gives cos 30 = 0.866 along X and -sin 30 = -0.5 in Y.
  const std::vector<Case> cases = {
      {"unrotated centre", {0, 0, 0}, 60, 1280, 720, {0.5f, 0.5f, 0}, {0, 0, 1}},
      {"yaw 90 looks along +X", {0, 90, 0}, 60, 1280, 720, {0.5f, 0.5f, 0}, {1, 0, 0}},
      {"yaw -90 looks along -X", {0, -90, 0}, 60, 1280, 720, {0.5f, 0.5f, 0}, {-1, 0, 0}},
      {"yaw 180 looks back", {0, 180, 0}, 60, 1280, 720, {0.5f, 0.5f, 0}, {0, 0, -1}},
      {"pitch 90 looks down", {90, 0, 0}, 60, 1280, 720, {0.5f, 0.5f, 0}, {0, -1, 0}},
      {"pitch 30 then yaw 90", {30, 90, 0}, 60, 1280, 720, {0.5f, 0.5f, 0}, {0.8660254f, -0.5f, 0}},
      {"roll keeps the centre", {0, 0, 45}, 60, 1280, 720, {0.5f, 0.5f, 0}, {0, 0, 1}},
      {"right edge, square screen, 90 degrees", {0, 0, 0}, 90, 800, 800, {1, 0.5f, 0}, {s, 0, s}},
      {"top edge", {0, 0, 0}, 90, 800, 800, {0.5f, 1, 0}, {0, s, s}},
      {"right edge of a yawed camera", {0, 90, 0}, 90, 800, 800, {1, 0.5f, 0}, {s, 0, -s}},
      {"right edge widens with the aspect", {0, 0, 0}, 90, 1600, 800, {1, 0.5f, 0}, glm::normalize(glm::vec3(2, 0, 1))},
      {"rolled 90: viewport right is world up", {0, 0, 90}, 90, 800, 800, {1, 0.5f, 0}, {0, s, s}},
  };
  for (const Case& c : cases) {
    world().service<Input>().setScreenSize(c.width, c.height);
    Camera& cam = camera(c.name, {1, 2, 3}, c.euler);
    cam.fieldOfView = c.fov;
    Ray ray = cam.viewportPointToRay(c.viewport);
    expectNear(ray.direction, c.direction, c.name);
    EXPECT_NEAR(glm::length(ray.direction), 1, kEps) << c.name;
    // The origin lies on the near plane, on the ray through the camera's position.
    const float along = glm::dot(ray.origin - glm::vec3(1, 2, 3), cam.transform().forward());
    EXPECT_NEAR(along, cam.nearClipPlane, kEps) << c.name;
    // The origin must also be off the camera's position in the ray's own direction, which rules
    // out a near-plane point that belongs to another pixel.
    const glm::vec3 back = glm::normalize(ray.origin - glm::vec3(1, 2, 3));
    expectNear(back, c.direction, c.name);
  }
}

TEST_F(CameraTest, WorldAndScreenPointsRoundTrip) {
  world().service<Input>().setScreenSize(1000, 500);
  // Pitch and yaw together, so that a wrong rotation order or a swapped sign shows up in the round
  // trip.
  Camera& cam = camera("cam", {0, 1, -10}, {10, 20, 0});
  const std::vector<glm::vec3> points = {{0, 0, 0}, {3, -2, 5}, {-4, 6, 20}};
  for (const glm::vec3& p : points) {
    const glm::vec3 screen = cam.worldToScreenPoint(p);
    EXPECT_GT(screen.z, 0);
    // The ray through that pixel passes through the point at its depth.
    Ray ray = cam.screenPointToRay(screen);
    // The direction has unit length, so this dot product is the distance to the point of the ray
    // nearest to p; the comparison holds only if the ray really passes through p.
    const float t = glm::dot(p - ray.origin, ray.direction);
    expectNear(ray.point(t), p, "ray through the projected pixel");
    expectNear(cam.screenToWorldPoint(screen), p, "screen to world");
  }
  // Straight ahead is the centre of the screen, at its distance.
  const glm::vec3 ahead = cam.transform().position() + cam.transform().forward() * 7.f;
  // Half of 1000 by 500 gives pixel (500, 250), and z carries the distance along forward, here 7,
  // not a normalised depth.
  expectNear(cam.worldToScreenPoint(ahead), {500, 250, 7}, "straight ahead");
  // Behind the camera the depth is negative.
  EXPECT_LT(cam.worldToViewportPoint(cam.transform().position() - cam.transform().forward()).z, 0);
}

TEST_F(CameraTest, AspectComesFromTheTargetTextureWhenItHasOne) {
  world().service<Input>().setScreenSize(1600, 900);
  Camera& cam = camera("cam");
  EXPECT_FLOAT_EQ(cam.aspect(), 16.f / 9.f);
  // 512 / 256 = 2 replaces the screen's 16:9 while the texture is set.
  cam.targetTexture = RenderTexture::create(512, 256);
  EXPECT_FLOAT_EQ(cam.aspect(), 2.f);
  world().service<Input>().setScreenSize(0, 0);  // no screen: no division by zero
  // The texture has to go first, or the aspect would still come from it and the empty screen would
  // not be tested.
  cam.targetTexture = {};
  EXPECT_TRUE(std::isfinite(cam.aspect()));
  EXPECT_TRUE(std::isfinite(cam.viewportPointToRay({0.5f, 0.5f, 0}).direction.x));
}

TEST_F(CameraTest, MainCameraPrefersTheTaggedActiveEnabledOne) {
  // The defaults describe an ordinary usable camera, so a case spells out only what disqualifies
  // one.
  struct Cam {
    const char* tag;
    bool enabled = true;
    bool active = true;
    bool reflection = false;
  };
  struct Case {
    const char* name;
    std::vector<Cam> cams;
    int main;  // index, -1 = none
  };
  // The order in the list is the order of creation, which decides between equals. The fallback is
  // not tied to the "Untagged" tag: in the inactive-object case the camera tagged "Player" is
  // chosen, being the only one active and enabled.
  const std::vector<Case> cases = {
      {"no camera", {}, -1},
      {"only untagged: the first enabled", {{"Untagged", false}, {"Untagged"}, {"Untagged"}}, 1},
      {"tagged wins over an earlier untagged", {{"Untagged"}, {"MainCamera"}}, 1},
      {"tagged but disabled: fallback", {{"MainCamera", false}, {"Untagged"}}, 1},
      {"tagged on an inactive object: fallback", {{"Untagged", false}, {"MainCamera", true, false}, {"Player"}}, 2},
      {"first of two tagged", {{"MainCamera", false}, {"MainCamera"}, {"MainCamera"}}, 1},
      {"all disabled or inactive", {{"MainCamera", false}, {"Untagged", true, false}}, -1},
      {"a reflection camera is not a fallback", {{"Untagged", true, true, true}, {"Untagged"}}, 1},
      {"only a reflection camera", {{"Untagged", true, true, true}}, -1},
  };
  for (const Case& c : cases) {
    std::vector<Camera*> made;
    for (std::size_t i = 0; i < c.cams.size(); ++i) {
      Camera& cam = camera(std::string(c.name) + "/" + std::to_string(i));
      cam.gameObject().setTag(c.cams[i].tag);
      cam.setEnabled(c.cams[i].enabled);
      cam.reflection = c.cams[i].reflection;
      cam.gameObject().setActive(c.cams[i].active);
      made.push_back(&cam);
    }
    Camera* want = c.main < 0 ? nullptr : made[static_cast<std::size_t>(c.main)];
    EXPECT_EQ(Camera::main(world()), want) << c.name;
    for (Camera* cam : made) world().destroy(cam->gameObject());
    // The step lets the destruction take effect; cameras left over from this case could otherwise
    // be picked in the next one.
    world().step(0.02f);
    EXPECT_EQ(Camera::main(world()), nullptr) << c.name << ": destroyed cameras are gone";
  }
}

TEST_F(CameraTest, MainCameraFollowsEnableAndActivationChanges) {
  Camera& a = camera("a");
  Camera& b = camera("b");
  b.gameObject().setTag("MainCamera");
  EXPECT_EQ(Camera::main(world()), &b);
  b.setEnabled(false);
  // The choice is made anew at each call: with the tagged camera disabled the untagged one takes
  // over, and it gives way again once the tagged one is back.
  EXPECT_EQ(Camera::main(world()), &a);
  b.setEnabled(true);
  a.gameObject().setActive(false);
  EXPECT_EQ(Camera::main(world()), &b);
  b.gameObject().setActive(false);
  EXPECT_EQ(Camera::main(world()), nullptr);
  // The full list still holds both cameras although their objects are inactive, so code that walks
  // it has to check for activity itself.
  EXPECT_EQ(Camera::all(world()).size(), 2u);
}

TEST_F(CameraTest, CloneOfACameraIsAnotherCamera) {
  Camera& a = camera("a");
  a.fieldOfView = 40;
  GameObject& clone = world().instantiate(a.gameObject());
  Camera* c = clone.getComponent<Camera>();
  ASSERT_NE(c, nullptr);
  // 40 differs from the 60 that replaces a bad value, so it can only have come from the source
  // camera.
  EXPECT_FLOAT_EQ(c->fieldOfView, 40);
  EXPECT_EQ(Camera::all(world()).size(), 2u);
}

TEST_F(CameraTest, CopyFromTakesOpticsButKeepsPoseAndRole) {
  Camera& main = camera("main", {1, 2, 3}, {0, 45, 0});
  main.fieldOfView = 35;
  main.nearClipPlane = 0.1f;
  main.farClipPlane = 500;
  main.depth = 2;
  main.cullingMask = LayerMask::of(4);
  main.backgroundColor = Color::red();
  Camera& mirror = camera("mirror", {0, -5, 0});
  // Role and enabled state are set opposite to the source's before the copy, so copying either of
  // them by mistake would show below.
  mirror.reflection = true;
  mirror.setEnabled(false);
  mirror.copyFrom(main);
  EXPECT_FLOAT_EQ(mirror.fieldOfView, 35);
  EXPECT_FLOAT_EQ(mirror.nearClipPlane, 0.1f);
  EXPECT_FLOAT_EQ(mirror.farClipPlane, 500);
  EXPECT_FLOAT_EQ(mirror.depth, 2);
  EXPECT_EQ(mirror.cullingMask.bits, LayerMask::of(4).bits);
  EXPECT_EQ(mirror.backgroundColor, Color::red());
  expectNear(mirror.transform().position(), {0, -5, 0}, "pose kept");
  EXPECT_TRUE(mirror.reflection);
  EXPECT_FALSE(mirror.enabled());
}

TEST_F(CameraTest, NonsenseOpticsAreReportedAndReplaced) {
  GameObject& o = world().createObject("bad");
  // Optics are checked when the camera wakes up. Kept inactive, the object lets the bad values be
  // in place by then.
  o.setActive(false);
  Camera& cam = o.addComponent<Camera>();
  cam.fieldOfView = 0;
  cam.nearClipPlane = 5;
  cam.farClipPlane = 1;
  o.setActive(true);  // wakes up now
  EXPECT_FLOAT_EQ(cam.fieldOfView, 60);
  EXPECT_LT(cam.nearClipPlane, cam.farClipPlane);
  // Two errors naming the object: one for the field of view of 0, one for a near plane (5) beyond
  // the far plane (1).
  EXPECT_EQ(world().log().countCaptured(LogLevel::Error, "bad"), 2);
}

TEST_F(CameraTest, MatricesAgreeWithTheViewportMapping) {
  world().service<Input>().setScreenSize(1000, 500);
  Camera& cam = camera("cam", {2, 1, -4}, {15, -30, 0});
  const glm::vec3 p{1, 0, 6};
  const glm::vec4 clip = cam.projectionMatrix() * cam.viewMatrix() * glm::vec4(p, 1);
  // Dividing by w gives coordinates from -1 to 1; (n + 1) / 2 maps them to the viewport's 0 to 1,
  // so 0 becomes the centre, 0.5. Depth is not compared.
  const glm::vec2 ndc = glm::vec2(clip) / clip.w;
  const glm::vec3 vp = cam.worldToViewportPoint(p);
  EXPECT_NEAR((ndc.x + 1) / 2, vp.x, kEps);
  EXPECT_NEAR((ndc.y + 1) / 2, vp.y, kEps);
}

}  // namespace
}  // namespace savia::test
