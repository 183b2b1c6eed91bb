/*
 * Keeps two copies of the quality and display state. Setters check a value, store it in requested_
 * and log it through record, while beginFrame copies the whole of requested_ into applied_ once a
 * frame. Several setters called in one frame therefore arrive together as a single change.
 * Selecting a level works the same way but fills several fields at once from levels_.
 * reportActualDisplay bypasses this path and writes both copies directly.
 */
#include "platform/render/quality_settings.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "platform/core/world.h"
#include "platform/input/input.h"

namespace savia {

namespace {
constexpr std::size_t kHistoryLimit = 4096;
constexpr int kMaxScreenSide = 16384;

// Uses the enum value directly as an index into its name table, so it must be a declared
// enumerator. setShadows checks the range before calling this.
std::string enumText(auto e) { return std::string(enumNames(e)[static_cast<std::size_t>(e)]); }

// The constructor starts from the last entry, so the list must not be empty and the level meant as
// the starting one belongs at the end.
std::vector<QualityLevel> defaultLevels() {
  return {
      {"Muy bajo", 1, ShadowQuality::Disable, 0.25f, 0},
      {"Bajo", 0, ShadowQuality::Disable, 0.5f, 0},
      {"Medio", 0, ShadowQuality::HardOnly, 0.75f, 1},
      {"Alto", 0, ShadowQuality::All, 1, 1},
      {"Muy alto", 0, ShadowQuality::All, 1, 1},
      {"Ultra", 0, ShadowQuality::All, 1, 1},
  };
}
}  // namespace

QualitySettings::QualitySettings(World& world) : Service(world, ServiceStage::Devices), levels_(defaultLevels()) {
  const QualityLevel& top = levels_.back();
  // With the six default levels this is index 5, "Ultra". The fields are set directly rather than
  // through setQualityLevel, so the history starts empty.
  requested_.qualityLevel = static_cast<int>(levels_.size()) - 1;
  requested_.globalTextureMipmapLimit = top.globalTextureMipmapLimit;
  requested_.shadows = top.shadows;
  requested_.terrainDetailDensityScale = top.terrainDetailDensityScale;
  requested_.vSyncCount = top.vSyncCount;
  Input& input = world.service<Input>();
  requested_.screenWidth = std::max(1, input.screenWidth());
  requested_.screenHeight = std::max(1, input.screenHeight());
  // Starting with equal copies means the first beginFrame finds nothing to apply unless a setter
  // has run before it.
  applied_ = requested_;
}

// Callers pass the value after any correction, so setVSyncCount(7) is stored as "4". Once 4096
// entries are held, adding one drops the oldest.
void QualitySettings::record(std::string setting, std::string value) {
  const Time& t = world().time();
  history_.push_back({t.frameCount, t.unscaledTime, std::move(setting), std::move(value)});
  while (history_.size() > kHistoryLimit) history_.pop_front();
}

void QualitySettings::setGlobalTextureMipmapLimit(int levels) {
  if (levels < 0) {
    world().log().error("QualitySettings: globalTextureMipmapLimit negativo ({0}); se usa 0", levels);
    levels = 0;
  }
  requested_.globalTextureMipmapLimit = levels;
  record("globalTextureMipmapLimit", std::to_string(levels));
}

void QualitySettings::setShadows(ShadowQuality q) {
  const int n = static_cast<int>(q);
  // An unknown value has no name to record and no nearest valid choice, so the previous setting
  // stays and nothing enters the history.
  if (n < 0 || n >= static_cast<int>(enumNames(q).size())) {
    world().log().error("QualitySettings: calidad de sombras desconocida ({0})", n);
    return;
  }
  requested_.shadows = q;
  record("shadows", enumText(q));
}

void QualitySettings::setTerrainDetailDensityScale(float scale) {
  // Written as a negated test so that NaN fails it too and becomes 0. A NaN in requested_ would
  // never compare equal to applied_, and beginFrame would then see a change every frame.
  if (!(scale >= 0)) {
    world().log().error("QualitySettings: terrainDetailDensityScale no válido ({0}); se usa 0", scale);
    scale = 0;
  }
  requested_.terrainDetailDensityScale = scale;
  record("terrainDetailDensityScale", fmt::format("{}", scale));
}

void QualitySettings::setVSyncCount(int count) {
  if (count < 0 || count > 4) {
    const int fixed = std::clamp(count, 0, 4);
    world().log().error("QualitySettings: vSyncCount {0} fuera de 0..4; se usa {1}", count, fixed);
    count = fixed;
  }
  requested_.vSyncCount = count;
  record("vSyncCount", std::to_string(count));
}

void QualitySettings::setTargetFrameRate(int fps) {
  if (fps <= 0) fps = -1;
  requested_.targetFrameRate = fps;
  record("targetFrameRate", std::to_string(fps));
}

std::vector<std::string> QualitySettings::names() const {
  std::vector<std::string> out;
  for (auto& l : levels_) out.push_back(l.name);
  return out;
}

void QualitySettings::setLevels(std::vector<QualityLevel> levels) {
  if (levels.empty()) {
    world().log().error("QualitySettings: la lista de niveles de calidad no puede estar vacía");
    return;
  }
  levels_ = std::move(levels);
  // Keeps the index inside the new list: level 5 with a new list of three becomes 2. Only the
  // index moves; the other requested values stay as they were until a level is selected.
  requested_.qualityLevel = std::clamp(requested_.qualityLevel, 0, static_cast<int>(levels_.size()) - 1);
}

void QualitySettings::setQualityLevel(int index, bool applyExpensiveChanges) {
  if (index < 0 || index >= static_cast<int>(levels_.size())) {
    world().log().error("QualitySettings: el nivel de calidad {0} no existe (hay {1})", index, levels_.size());
    return;
  }
  // This reference points into levels_, so the list must not be replaced before the last use of l
  // below.
  const QualityLevel& l = levels_[static_cast<std::size_t>(index)];
  requested_.qualityLevel = index;
  requested_.qualityExpensiveChanges = applyExpensiveChanges;
  // Levels supplied through setLevels are not checked there, so their numbers are brought into
  // range here, without a log entry. With 0.f as the first argument, std::max also turns a NaN
  // density scale into 0.
  requested_.globalTextureMipmapLimit = std::max(0, l.globalTextureMipmapLimit);
  requested_.shadows = l.shadows;
  requested_.terrainDetailDensityScale = std::max(0.f, l.terrainDetailDensityScale);
  requested_.vSyncCount = std::clamp(l.vSyncCount, 0, 4);
  record("qualityLevel", fmt::format("{} ({})", index, l.name));
}

void QualitySettings::setResolution(int width, int height, FullScreenMode mode) {
  // Both sides must lie in 1..16384. One bad side rejects the whole request, including the mode,
  // so size and mode never change by halves.
  if (width < 1 || height < 1 || width > kMaxScreenSide || height > kMaxScreenSide) {
    world().log().error("QualitySettings: resolución {0}x{1} no válida; se mantiene {2}x{3}", width, height,
                        requested_.screenWidth, requested_.screenHeight);
    return;
  }
  requested_.screenWidth = width;
  requested_.screenHeight = height;
  requested_.fullScreenMode = mode;
  record("resolution", fmt::format("{}x{} {}", width, height, enumText(mode)));
}

void QualitySettings::setResolution(int width, int height, bool fullScreen) {
  setResolution(width, height, fullScreen ? FullScreenMode::FullScreenWindow : FullScreenMode::Windowed);
}

void QualitySettings::setFullScreenMode(FullScreenMode mode) {
  requested_.fullScreenMode = mode;
  record("fullScreenMode", enumText(mode));
}

void QualitySettings::reportActualDisplay(int width, int height, FullScreenMode mode) {
  if (width < 1 || height < 1) return;
  // Writing both copies keeps beginFrame from taking the reported size for a pending request, or
  // from putting the old size back. Other pending settings, such as shadows, still wait for the
  // next frame.
  for (DisplayState* s : {&requested_, &applied_}) {
    s->screenWidth = width;
    s->screenHeight = height;
    s->fullScreenMode = mode;
  }
  ++revision_;
}

std::vector<DisplayRequest> QualitySettings::historyOf(std::string_view setting) const {
  std::vector<DisplayRequest> out;
  for (auto& r : history_)
    if (r.setting == setting) out.push_back(r);
  return out;
}

void QualitySettings::beginFrame() {
  // Compares the end results, not the number of calls: vSyncCount going from 1 to 0 and back to 1
  // within a frame applies nothing and leaves revision_ alone.
  if (requested_ == applied_) return;
  // Must be worked out before the assignment below, which makes both sizes equal.
  const bool resized = requested_.screenWidth != applied_.screenWidth || requested_.screenHeight != applied_.screenHeight;
  applied_ = requested_;
  ++revision_;
  if (resized) world().service<Input>().setScreenSize(applied_.screenWidth, applied_.screenHeight);
}

}  // namespace savia
