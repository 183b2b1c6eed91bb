#pragma once
#include <array>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/signal.h"
#include "platform/data/codecs.h"

namespace savia {

enum class DirectorWrapMode { Hold, Loop, None };
constexpr std::array<std::string_view, 3> enumNames(DirectorWrapMode) { return {"Hold", "Loop", "None"}; }

enum class PlayState { Paused, Playing };

// A timeline player stand-in: a clock of `duration` seconds with a playback
// graph. The graph exists from play() until stop(), releaseGraph() or, with
// the None wrap mode, the end of the timeline (which also rewinds it).
// Advanced once per frame, after every update(), by the AnimationService.
class PlayableDirector : public Component {
  SAVIA_COMPONENT(PlayableDirector)
 public:
  SAVIA_FIELD(float, duration) = 1;
  SAVIA_FIELD(bool, playOnAwake) = true;
  SAVIA_FIELD(DirectorWrapMode, wrapMode) = DirectorWrapMode::Hold;
  SAVIA_FIELD(float, initialTime) = 0;
  SAVIA_FIELD(bool, unscaledTime) = false;

  void play();    // builds the graph if needed and runs from the current time
  void pause();   // keeps the graph and the time
  void resume();  // same as play() on a paused director
  void stop();    // releases the graph, rewinds to initialTime
  PlayState state() const { return state_; }
  double time() const { return time_; }
  void setTime(double t);

  bool graphValid() const { return graphValid_; }
  void releaseGraph();  // stops evaluating; time is kept

  Signal<PlayableDirector&> played;
  Signal<PlayableDirector&> stopped;  // stop(), releaseGraph() or the end with wrap None

  void evaluate(float seconds);

  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  double time_ = 0;
  PlayState state_ = PlayState::Paused;
  bool graphValid_ = false;
  bool autoPlayed_ = false;
  bool registered_ = false;
};

}  // namespace savia
