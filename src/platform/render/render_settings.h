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
  bool fog = false;
  FogMode fogMode = FogMode::ExponentialSquared;
  Color fogColor{0.5f, 0.5f, 0.5f, 1};
  float fogDensity = 0.01f;          // exponential modes
  float fogStartDistance = 0;        // linear mode
  float fogEndDistance = 300;
  Color skyTopColor{0.25f, 0.45f, 0.8f, 1};
  Color skyHorizonColor{0.75f, 0.85f, 0.95f, 1};
  Color skyBottomColor{0.35f, 0.33f, 0.3f, 1};
  Color ambientLight{0.4f, 0.4f, 0.45f, 1};
  float ambientIntensity = 1;

  static void reflect(Reflect<Environment>& r);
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
  Environment environment;
  static void reflect(Reflect<SceneEnvironment>& r);
  void onEnable() override;
};

}  // namespace savia
