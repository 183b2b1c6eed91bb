/*
 * Checks that a display setting lives in two states: requested() takes a value as soon as a setter
 * is called, and applied() catches up on the next frame. Accepted requests also go into a history
 * with the setting name, the value as text, the frame and the unscaled time, while applied changes
 * raise a revision number. The tests call setters on the world's QualitySettings service, compare
 * both states, step frames and compare again. Further tests cover bad values, quality levels that
 * set several values together, and a window that reports a size other than the one asked for.
 */
#include "platform/render/quality_settings.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/render/camera.h"
#include "support/world_fixture.h"

namespace savia::test {
namespace {

class QualitySettingsTest : public WorldTest {
 public:
  QualitySettings& quality() { return world().service<QualitySettings>(); }
};

TEST_F(QualitySettingsTest, EveryRequestIsRecordedAndAppliedOnTheNextFrame) {
  struct Case {
    const char* setting;
    std::function<void(QualitySettings&)> request;
    std::string recorded;
    std::function<bool(const DisplayState&)> took;
  };
  // The cases run in order on one world, so each must ask for something not yet applied. Setting a
  // frame rate of 60 first makes the next case, 0 stored and recorded as -1, a visible change.
  const std::vector<Case> cases = {
      {"globalTextureMipmapLimit", [](auto& q) { q.setGlobalTextureMipmapLimit(3); }, "3",
       [](const DisplayState& s) { return s.globalTextureMipmapLimit == 3; }},
      {"shadows", [](auto& q) { q.setShadows(ShadowQuality::Disable); }, "Disable",
       [](const DisplayState& s) { return s.shadows == ShadowQuality::Disable; }},
      {"terrainDetailDensityScale", [](auto& q) { q.setTerrainDetailDensityScale(2); }, "2",
       [](const DisplayState& s) { return s.terrainDetailDensityScale == 2; }},
      {"vSyncCount", [](auto& q) { q.setVSyncCount(0); }, "0", [](const DisplayState& s) { return s.vSyncCount == 0; }},
      {"targetFrameRate", [](auto& q) { q.setTargetFrameRate(60); }, "60",
       [](const DisplayState& s) { return s.targetFrameRate == 60; }},
      {"targetFrameRate", [](auto& q) { q.setTargetFrameRate(0); }, "-1",
       [](const DisplayState& s) { return s.targetFrameRate == -1; }},
      {"qualityLevel", [](auto& q) { q.setQualityLevel(0); }, "0 (Muy bajo)",
       [](const DisplayState& s) { return s.qualityLevel == 0; }},
      {"resolution", [](auto& q) { q.setResolution(1400, 630, FullScreenMode::FullScreenWindow); },
       "1400x630 FullScreenWindow",
       [](const DisplayState& s) {
         return s.screenWidth == 1400 && s.screenHeight == 630 && s.fullScreenMode == FullScreenMode::FullScreenWindow;
       }},
      {"resolution", [](auto& q) { q.setResolution(1024, 576, false); }, "1024x576 Windowed",
       [](const DisplayState& s) { return s.screenWidth == 1024 && s.fullScreenMode == FullScreenMode::Windowed; }},
      {"fullScreenMode", [](auto& q) { q.setFullScreenMode(FullScreenMode::ExclusiveFullScreen); },
       "ExclusiveFullScreen", [](const DisplayState& s) { return s.fullScreenMode == FullScreenMode::ExclusiveFullScreen; }},
  };
  // Lets a frame pass first, so anything still pending from setup cannot add to the revision
  // counted below.
  frames(1);
  for (const Case& c : cases) {
    QualitySettings& q = quality();
    q.clearHistory();
    const auto revision = q.appliedRevision();
    c.request(q);
    ASSERT_EQ(q.history().size(), 1u) << c.setting;
    EXPECT_EQ(q.history()[0].setting, c.setting);
    EXPECT_EQ(q.history()[0].value, c.recorded) << c.setting;
    EXPECT_EQ(q.history()[0].frame, world().time().frameCount);
    EXPECT_TRUE(c.took(q.requested())) << c.setting << ": answered at once";
    EXPECT_FALSE(c.took(q.applied())) << c.setting << ": not applied during the frame";
    frames(1);
    EXPECT_TRUE(c.took(q.applied())) << c.setting << ": applied on the next frame";
    // One request counts as one revision, even a resolution, which changes width, height and mode
    // together.
    EXPECT_EQ(q.appliedRevision(), revision + 1) << c.setting;
  }
  EXPECT_EQ(world().log().countCaptured(LogLevel::Error, "QualitySettings"), 0);
}

TEST_F(QualitySettingsTest, ResolutionReachesTheScreenSizeOnTheNextFrame) {
  QualitySettings& q = quality();
  world().service<Input>().setScreenSize(1280, 720);
  q.setResolution(2000, 900, true);
  EXPECT_EQ(q.screenWidth(), 1280) << "the screen changes at the next frame";
  // The mode already answers from the request here, while screenWidth() still gives the old size.
  EXPECT_TRUE(q.fullScreen());
  frames(1);
  EXPECT_EQ(q.screenWidth(), 2000);
  EXPECT_EQ(q.screenHeight(), 900);
  EXPECT_EQ(world().service<Input>().screenWidth(), 2000);
  GameObject& o = world().createObject("cam");
  EXPECT_FLOAT_EQ(o.addComponent<Camera>().aspect(), 2000.f / 900.f);
}

TEST_F(QualitySettingsTest, RepeatedRequestsAreEachRecorded) {
  QualitySettings& q = quality();
  for (int i = 0; i < 10; ++i) {
    q.setResolution(1024, 576, FullScreenMode::FullScreenWindow);
    frames(6, 1.f / 60);
  }
  auto requests = q.historyOf("resolution");
  ASSERT_EQ(requests.size(), 10u);
  // Six frames of 1/60 s make 0.1 s per pass, and the first and tenth requests are nine passes
  // apart, so 0.9 s.
  EXPECT_NEAR(requests[9].unscaledTime - requests[0].unscaledTime, 9 * 0.1, 1e-4);
  EXPECT_TRUE(q.historyOf("vSyncCount").empty());
}

TEST_F(QualitySettingsTest, BadValuesAreReportedAndCorrectedOrIgnored) {
  QualitySettings& q = quality();
  q.setResolution(1400, 630, false);
  q.clearHistory();
  // A width or height that is not positive refuses the whole call: the true passed here must not
  // change the window mode either.
  q.setResolution(0, 600, true);
  q.setResolution(800, -1, false);
  EXPECT_EQ(q.requested().screenWidth, 1400);
  EXPECT_FALSE(q.fullScreen());
  EXPECT_TRUE(q.historyOf("resolution").empty()) << "refused requests are not requests";

  // Numbers out of range are pulled to the nearest limit: -2 becomes 0, 7 becomes 4 and -1 becomes
  // 0.
  q.setGlobalTextureMipmapLimit(-2);
  EXPECT_EQ(q.globalTextureMipmapLimit(), 0);
  q.setVSyncCount(7);
  EXPECT_EQ(q.vSyncCount(), 4);
  q.setTerrainDetailDensityScale(-1);
  EXPECT_FLOAT_EQ(q.terrainDetailDensityScale(), 0);
  const int level = q.qualityLevel();
  // A level outside the list is ignored instead of clamped, so the current level stays.
  q.setQualityLevel(99);
  q.setQualityLevel(-1);
  EXPECT_EQ(q.qualityLevel(), level);
  q.setLevels({});
  EXPECT_FALSE(q.names().empty());
  // Two resolutions, three clamped numbers, two levels and the empty level list give one error
  // each, eight in all.
  EXPECT_EQ(world().log().countCaptured(LogLevel::Error, "QualitySettings"), 8);
}

TEST_F(QualitySettingsTest, QualityLevelsApplyTheirValues) {
  QualitySettings& q = quality();
  EXPECT_EQ(q.qualityLevel(), static_cast<int>(q.names().size()) - 1) << "starts at the best level";
  // After the name come the mipmap limit, shadows, detail density and vSync count, as the checks
  // after setQualityLevel show.
  q.setLevels({{"Bajo", 2, ShadowQuality::Disable, 0.3f, 0}, {"Alto", 0, ShadowQuality::All, 1, 1}});
  EXPECT_EQ(q.names(), (std::vector<std::string>{"Bajo", "Alto"}));
  q.setQualityLevel(0, false);
  EXPECT_EQ(q.globalTextureMipmapLimit(), 2);
  EXPECT_EQ(q.shadows(), ShadowQuality::Disable);
  EXPECT_FLOAT_EQ(q.terrainDetailDensityScale(), 0.3f);
  EXPECT_EQ(q.vSyncCount(), 0);
  EXPECT_FALSE(q.requested().qualityExpensiveChanges);
  // Single settings changed after a level stay as set.
  q.setShadows(ShadowQuality::All);
  frames(1);
  EXPECT_EQ(q.applied().shadows, ShadowQuality::All);
  EXPECT_EQ(q.applied().qualityLevel, 0);
}

TEST_F(QualitySettingsTest, TheWindowReportsWhatItReallyGot) {
  QualitySettings& q = quality();
  q.setResolution(1920, 1080, FullScreenMode::ExclusiveFullScreen);
  frames(1);
  // The report changes the screen size without waiting for a frame and also rewrites the request;
  // otherwise the next frame would still find a difference to apply.
  q.reportActualDisplay(1600, 900, FullScreenMode::FullScreenWindow);
  EXPECT_EQ(q.screenWidth(), 1600);
  EXPECT_EQ(q.requested().fullScreenMode, FullScreenMode::FullScreenWindow);
  const auto revision = q.appliedRevision();
  frames(1);
  EXPECT_EQ(q.appliedRevision(), revision) << "nothing left to apply";
  // Only setResolution left an entry; the window's report is not a request.
  EXPECT_EQ(q.historyOf("resolution").size(), 1u);
}

}  // namespace
}  // namespace savia::test
