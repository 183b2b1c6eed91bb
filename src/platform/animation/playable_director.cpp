/*
 * Advances a playback clock and emits signals when its graph starts or goes away. Enabling
 * registers the director with the AnimationService and may start playback; evaluate() then adds
 * seconds while the graph is valid and the state is Playing, and the wrap mode decides what
 * happens at the end. Positions set from outside are clamped between zero and the duration.
 */
#include "platform/animation/playable_director.h"

#include <algorithm>
#include <cmath>

#include "platform/animation/animation_service.h"
#include "platform/core/world.h"

namespace savia {

SAVIA_REGISTER(PlayableDirector)

void PlayableDirector::play() {
  if (!graphValid_) graphValid_ = true;
  // A call while already playing emits nothing, but restarting from pause emits played again.
  if (state_ == PlayState::Playing) return;
  state_ = PlayState::Playing;
  played.emit(*this);
}

void PlayableDirector::pause() {
  if (graphValid_) state_ = PlayState::Paused;
}

void PlayableDirector::resume() {
  if (graphValid_ && state_ == PlayState::Paused) play();
}

void PlayableDirector::stop() {
  const bool had = graphValid_;
  graphValid_ = false;
  state_ = PlayState::Paused;
  time_ = std::clamp(static_cast<double>(initialTime), 0.0, static_cast<double>(std::max(0.f, duration)));
  // Emitted last, so listeners see the rewound time and the released graph.
  if (had) stopped.emit(*this);
}

void PlayableDirector::releaseGraph() {
  if (!graphValid_) return;
  graphValid_ = false;
  state_ = PlayState::Paused;
  stopped.emit(*this);
}

void PlayableDirector::setTime(double t) { time_ = std::clamp(t, 0.0, static_cast<double>(std::max(0.f, duration))); }

void PlayableDirector::evaluate(float seconds) {
  if (!graphValid_ || state_ != PlayState::Playing) return;
  time_ += seconds;
  const double d = std::max(0.f, duration);
  if (time_ < d) return;
  switch (wrapMode) {
    case DirectorWrapMode::Hold: time_ = d; break;
    // With a duration of 2, a time of 4.5 wraps to 0.5; the zero case avoids fmod by zero, which
    // gives NaN.
    case DirectorWrapMode::Loop: time_ = d > 0 ? std::fmod(time_, d) : 0; break;
    case DirectorWrapMode::None: stop(); break;
  }
}

void PlayableDirector::awake() { time_ = std::clamp(static_cast<double>(initialTime), 0.0, static_cast<double>(std::max(0.f, duration))); }

void PlayableDirector::onEnable() {
  if (!registered_) {
    world().service<AnimationService>().add(*this);
    registered_ = true;
  }
  // autoPlayed_ stays set, so disabling and enabling again does not call play() a second time.
  if (playOnAwake && !autoPlayed_) {
    autoPlayed_ = true;
    play();
  }
}

void PlayableDirector::onDisable() {
  if (registered_) {
    if (auto* s = world().findService<AnimationService>()) s->remove(*this);
    registered_ = false;
  }
}

void PlayableDirector::onDestroy() { onDisable(); }

}  // namespace savia
