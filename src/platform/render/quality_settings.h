#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/service.h"
#include "platform/data/codecs.h"

namespace savia {

enum class ShadowQuality { Disable, HardOnly, All };
constexpr std::array<std::string_view, 3> enumNames(ShadowQuality) { return {"Disable", "HardOnly", "All"}; }

enum class FullScreenMode { ExclusiveFullScreen, FullScreenWindow, Windowed };
constexpr std::array<std::string_view, 3> enumNames(FullScreenMode) {
  return {"ExclusiveFullScreen", "FullScreenWindow", "Windowed"};
}

// The values a quality level sets when it is selected.
struct QualityLevel {
  SAVIA_RECORD(QualityLevel)
  SAVIA_FIELD(std::string, name);
  SAVIA_FIELD(int, globalTextureMipmapLimit) = 0;
  SAVIA_FIELD(ShadowQuality, shadows) = ShadowQuality::All;
  SAVIA_FIELD(float, terrainDetailDensityScale) = 1;
  SAVIA_FIELD(int, vSyncCount) = 1;
};

// Everything the renderer and the window read for quality and display.
struct DisplayState {
  int globalTextureMipmapLimit = 0;  // top mipmap levels skipped
  ShadowQuality shadows = ShadowQuality::All;
  float terrainDetailDensityScale = 1;
  int vSyncCount = 1;                // 0 = off, n = every n-th refresh
  int qualityLevel = 0;
  bool qualityExpensiveChanges = true;  // of the last level change
  int targetFrameRate = -1;          // -1: the platform's default pace
  int screenWidth = 1280;
  int screenHeight = 720;
  FullScreenMode fullScreenMode = FullScreenMode::Windowed;
  friend bool operator==(const DisplayState&, const DisplayState&) = default;
};

// One request, as made (kept for the window, tools and tests).
struct DisplayRequest {
  long frame = 0;        // frame during which it was made
  double unscaledTime = 0;
  std::string setting;   // "globalTextureMipmapLimit", "shadows", "resolution", ...
  std::string value;     // "3", "All", "1400x630 FullScreenWindow", ...
};

// Quality and display settings. Setters record the request and return at
// once; getters answer the requested value right away, while `applied()`
// (what the renderer and the window use) takes the requests over at the start
// of the next frame. The screen size of Input follows the applied resolution.
//
// Bad values (negative limits, sizes below 1, unknown levels) are logged and
// corrected or ignored as each setter says.
class QualitySettings : public Service {
 public:
  explicit QualitySettings(World& world);

  // Negative values become 0.
  void setGlobalTextureMipmapLimit(int levels);
  int globalTextureMipmapLimit() const { return requested_.globalTextureMipmapLimit; }
  void setShadows(ShadowQuality q);
  ShadowQuality shadows() const { return requested_.shadows; }
  // Negative values become 0.
  void setTerrainDetailDensityScale(float scale);
  float terrainDetailDensityScale() const { return requested_.terrainDetailDensityScale; }
  // 0 to 4; others are clamped into that range.
  void setVSyncCount(int count);
  int vSyncCount() const { return requested_.vSyncCount; }
  // -1 or a positive rate; 0 and other negatives mean -1.
  void setTargetFrameRate(int fps);
  int targetFrameRate() const { return requested_.targetFrameRate; }

  // Quality levels: the list comes with sensible defaults ("Muy bajo" ...
  // "Ultra"); a project may replace it. Selecting a level applies its values;
  // an index outside the list is logged and ignored. `applyExpensiveChanges`
  // is recorded for the renderer (it may rebuild shadow maps etc.).
  const std::vector<QualityLevel>& levels() const { return levels_; }
  std::vector<std::string> names() const;
  void setLevels(std::vector<QualityLevel> levels);  // an empty list is refused
  void setQualityLevel(int index, bool applyExpensiveChanges = true);
  int qualityLevel() const { return requested_.qualityLevel; }

  // Widths and heights below 1 are logged and ignored. `fullScreen` true
  // means a borderless full-screen window.
  void setResolution(int width, int height, FullScreenMode mode);
  void setResolution(int width, int height, bool fullScreen);
  void setFullScreenMode(FullScreenMode mode);
  int screenWidth() const { return applied_.screenWidth; }  // as applied (next frame)
  int screenHeight() const { return applied_.screenHeight; }
  FullScreenMode fullScreenMode() const { return requested_.fullScreenMode; }
  bool fullScreen() const { return requested_.fullScreenMode != FullScreenMode::Windowed; }

  // The window tells what it really got (a refused mode, a user resize):
  // both views take it at once, and it is not a request.
  void reportActualDisplay(int width, int height, FullScreenMode mode);

  const DisplayState& requested() const { return requested_; }
  const DisplayState& applied() const { return applied_; }
  // Grows by one each time `applied()` changes, so the window can poll it.
  std::uint64_t appliedRevision() const { return revision_; }
  // The latest requests, oldest first (the most recent 4096 are kept).
  const std::deque<DisplayRequest>& history() const { return history_; }
  // Requests of one setting ("resolution", ...), oldest first.
  std::vector<DisplayRequest> historyOf(std::string_view setting) const;
  void clearHistory() { history_.clear(); }

  void beginFrame() override;

 private:
  void record(std::string setting, std::string value);

  DisplayState requested_, applied_;
  std::vector<QualityLevel> levels_;
  std::deque<DisplayRequest> history_;
  std::uint64_t revision_ = 0;
};

}  // namespace savia
