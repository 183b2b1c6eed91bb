/*
 * Gives each test a fresh world and a temporary folder of its own, and removes both afterwards.
 * Derived fixtures adjust the world by overriding options().
 */
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "platform/engine.h"

namespace savia::test {

// A world with its own empty preferences folder, seeded, headless.
class WorldTest : public ::testing::Test {
 public:
  // Suite, test name and process id keep parallel runs apart; clearing the folder first drops
  // leftovers of an earlier SetUp.
  void SetUp() override {
    auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    tempDir_ = std::filesystem::temp_directory_path() /
               (std::string("savia-test-") + info->test_suite_name() + "-" + info->name() + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(tempDir_);
    std::filesystem::create_directories(tempDir_);
    // The folder must exist by now, since overrides of options() create subfolders in it.
    world_ = std::make_unique<World>(options());
    world_->log().setConsole(false);
  }
  void TearDown() override {
    // The world goes before the folder it uses. A second call does no harm: both steps accept
    // having nothing to remove.
    world_.reset();
    std::filesystem::remove_all(tempDir_);
  }
  virtual WorldOptions options() {
    WorldOptions o;
    o.prefsDir = tempDir_ / "prefs";
    o.seed = 7;
    return o;
  }
  World& world() { return *world_; }
  void frames(int n, float dt = 1.f / 60.f) {
    for (int i = 0; i < n; ++i) world_->step(dt);
  }
  const std::filesystem::path& tempDir() const { return tempDir_; }

  std::filesystem::path tempDir_;
  std::unique_ptr<World> world_;
};

}  // namespace savia::test
