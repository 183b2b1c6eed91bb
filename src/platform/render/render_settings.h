#pragma once
#include <array>
#include <string>
#include <string_view>

#include "platform/core/color.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/service.h"
#include "platform/core/signal.h"
#include "platform/data/codecs.h"

namespace savia {

enum class FogMode { Linear, Exponential, ExponentialSquared };
constexpr std::array<std::string_view, 3> enumNames(FogMode) { return {"Linear", "Exponential", "ExponentialSquared"}; }

// The look of a scene's surroundings: fog, sky gradient and ambient light.
struct Environment {
  SAVIA_RECORD(Environment)
  SAVIA_FIELD(bool, fog) = false;
  SAVIA_FIELD(FogMode, fogMode) = FogMode::ExponentialSquared;
  SAVIA_FIELD(Color, fogColor){0.5f, 0.5f, 0.5f, 1};
  SAVIA_FIELD(float, fogDensity) = 0.01f;          // exponential modes
  SAVIA_FIELD(float, fogStartDistance) = 0;        // linear mode
  SAVIA_FIELD(float, fogEndDistance) = 300;
  SAVIA_FIELD(Color, skyTopColor){0.25f, 0.45f, 0.8f, 1};
  SAVIA_FIELD(Color, skyHorizonColor){0.75f, 0.85f, 0.95f, 1};
  SAVIA_FIELD(Color, skyBottomColor){0.35f, 0.33f, 0.3f, 1};
  SAVIA_FIELD(Color, ambientLight){0.4f, 0.4f, 0.45f, 1};
  SAVIA_FIELD(float, ambientIntensity) = 1;

  friend bool operator==(const Environment&, const Environment&) = default;
};

// The environment the renderer draws with. Each single (replacing) scene load
// starts again from the defaults, then takes the scene's SceneEnvironment if it
// has one; game code may change it any time through environment().
class RenderSettings : public Service {
 public:
  explicit RenderSettings(World& world);

  Environment& environment() { return env_; }
  const Environment& environment() const { return env_; }
  void setEnvironment(const Environment& e) { env_ = e; }
  void reset() { env_ = Environment{}; }

  // Fog factor at a distance from the camera: 1 = no fog, 0 = all fog.
  float fogFactor(float distance) const;

 private:
  Environment env_;
  LifeToken life_;
};

// Puts its scene's environment into RenderSettings when it becomes active.
class SceneEnvironment : public Component {
  SAVIA_COMPONENT(SceneEnvironment)
 public:
  SAVIA_FIELD(Environment, environment);
  void onEnable() override;
};

}  // namespace savia
