/*
 * Records the hooks of small services to check the order in which the world calls them: by stage
 * first, and by creation within a stage. It also checks a service created in the middle of a hook,
 * and that a requested scene is in place when another service ends the frame. The services write
 * to a shared list through a global pointer, which the fixture sets and clears around each test.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/world_fixture.h"

namespace savia::test {
namespace {

// The services are built by the world from the world alone, so they cannot be handed the list and
// reach it through this pointer.
std::vector<std::string>* gHooks = nullptr;

// Writes "NAME.hook" for the hooks the order depends on.
template <ServiceStage kStage, char kName>
class Anotador : public Service {
 public:
  // Stage and letter are template arguments, so each alias is a type of its own. That lets two
  // services of the same stage exist side by side in one world.
  explicit Anotador(World& world) : Service(world, kStage) {}
  void beginFrame() override { note("beginFrame"); }
  void afterUpdate() override { note("afterUpdate"); }
  void endFrame() override { note("endFrame"); }

 private:
  void note(const char* hook) { gHooks->push_back(std::string(1, kName) + "." + hook); }
};
using Sistema1 = Anotador<ServiceStage::Systems, 'a'>;
using Sistema2 = Anotador<ServiceStage::Systems, 'b'>;
using Lector = Anotador<ServiceStage::Readers, 'r'>;
using Dispositivo = Anotador<ServiceStage::Devices, 'd'>;

// A Systems service that, in its first beginFrame, creates a Readers one.
class CreaLector : public Service {
 public:
  using Service::Service;
  void beginFrame() override {
    // The look-up keeps later frames from asking for the service again; it is created during the
    // first beginFrame.
    if (!world().findService<Lector>()) world().service<Lector>();
  }
};

// A Systems service that notes, in endFrame, which scene is in.
class VigilaEscena : public Service {
 public:
  using Service::Service;
  void endFrame() override { gHooks->push_back("endFrame en \"" + world().service<SceneService>().activeSceneName() + "\""); }
};

class ServiceOrderTest : public WorldTest {
 public:
  void SetUp() override {
    WorldTest::SetUp();
    gHooks = &hooks;
  }
  void TearDown() override {
    // The base class tears down first, so a hook that ran during it would still find the list.
    WorldTest::TearDown();
    gHooks = nullptr;
  }
  WorldOptions options() override {
    WorldOptions o = WorldTest::options();
    o.assetsDir = tempDir() / "assets";
    std::filesystem::create_directories(o.assetsDir / "scenes");
    // The temporary stream closes at the end of this statement, so the scene is on disk before the
    // options are returned.
    std::ofstream(o.assetsDir / "scenes" / "Vacia.json") << R"({"objects": [{"name": "Suelo"}]})";
    return o;
  }
  // Hands over the entries and leaves the list empty, so each check sees just what was recorded
  // since the previous one.
  std::vector<std::string> take() { return std::exchange(hooks, {}); }
  std::vector<std::string> hooks;
};

TEST_F(ServiceOrderTest, HooksRunStageByStageThenInCreationOrder) {
  world().service<Sistema1>();
  world().service<Lector>();
  world().service<Sistema2>();
  // The devices service is made last and must still come first, which rules out plain creation
  // order.
  world().service<Dispositivo>();
  world().step(0.01f);
  EXPECT_EQ(take(), (std::vector<std::string>{"d.beginFrame", "r.beginFrame", "a.beginFrame", "b.beginFrame",
                                              "d.afterUpdate", "r.afterUpdate", "a.afterUpdate", "b.afterUpdate",
                                              "d.endFrame", "r.endFrame", "a.endFrame", "b.endFrame"}))
      << "the devices' state is in before its readers run, however late they were made";
}

TEST_F(ServiceOrderTest, AServiceMadeDuringAHookJoinsItsStageAtOnce) {
  world().service<CreaLector>();
  world().step(0.01f);
  EXPECT_EQ(take(), (std::vector<std::string>{"r.afterUpdate", "r.endFrame"}))
      << "its stage's beginFrame had already run this frame";
  world().step(0.01f);
  EXPECT_EQ(take().front(), "r.beginFrame");
}

TEST_F(ServiceOrderTest, TheSceneOfTheFrameIsInBeforeAnyOtherServiceEndsTheFrame) {
  world().service<VigilaEscena>();  // made before the scene service
  ASSERT_TRUE(world().service<SceneService>().loadScene("Vacia"));
  world().step(0.01f);
  EXPECT_EQ(take(), (std::vector<std::string>{"endFrame en \"Vacia\""}));
  EXPECT_NE(world().find("Suelo"), nullptr);
}

}  // namespace
}  // namespace savia::test
