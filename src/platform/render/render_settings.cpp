#include "platform/render/render_settings.h"

#include <algorithm>
#include <cmath>

#include "platform/core/world.h"
#include "platform/scene/scene_service.h"

namespace savia {

RenderSettings::RenderSettings(World& world) : Service(world) {
  // A replacing load brings its own surroundings; an additive one keeps the
  // current ones. The scene's objects are awake by now, so its
  // SceneEnvironment (if any) is already there to be taken.
  world.service<SceneService>().onSceneLoaded().connect(life_, [this](const std::string&, LoadSceneMode mode) {
    if (mode != LoadSceneMode::Single) return;
    reset();
    if (auto* scene = this->world().findObjectOfType<SceneEnvironment>()) env_ = scene->environment;
  });
}

float RenderSettings::fogFactor(float distance) const {
  if (!env_.fog) return 1;
  distance = std::max(distance, 0.f);
  switch (env_.fogMode) {
    case FogMode::Linear: {
      const float span = env_.fogEndDistance - env_.fogStartDistance;
      if (span <= 0) return distance < env_.fogEndDistance ? 1.f : 0.f;
      return std::clamp((env_.fogEndDistance - distance) / span, 0.f, 1.f);
    }
    case FogMode::Exponential: return std::clamp(std::exp(-env_.fogDensity * distance), 0.f, 1.f);
    case FogMode::ExponentialSquared: {
      const float k = env_.fogDensity * distance;
      return std::clamp(std::exp(-k * k), 0.f, 1.f);
    }
  }
  return 1;
}

SAVIA_REGISTER(SceneEnvironment)

void SceneEnvironment::onEnable() { world().service<RenderSettings>().setEnvironment(environment); }

}  // namespace savia
