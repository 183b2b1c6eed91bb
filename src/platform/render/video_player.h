#pragma once
#include <string>

#include "platform/core/component.h"
#include "platform/core/signal.h"
#include "platform/data/codecs.h"

namespace savia {

class VideoPlayer;

// Plays a clip for its length (no pictures are decoded yet). Preparation
// completes one frame after it is asked for; play() without preparation
// prepares first and starts once ready. Time runs unscaled unless
// `useGameTime`, so a paused game does not stop a cut-scene.
class VideoPlayer : public Component {
  SAVIA_COMPONENT(VideoPlayer)
 public:
  SAVIA_FIELD(std::string, clip);          // assets-relative path, informative for now
  SAVIA_FIELD(float, clipDuration) = 0;    // seconds
  SAVIA_FIELD(bool, playOnAwake) = true;
  SAVIA_FIELD(bool, isLooping) = false;
  SAVIA_FIELD(float, playbackSpeed) = 1;
  SAVIA_FIELD(bool, useGameTime) = false;

  void prepare();
  // Not while inactive or disabled (a warning). Unprepared: isPlaying() turns
  // true once preparation completes, the next frame.
  void play();
  void pause();
  void stop();  // back to the start; preparation is kept

  bool isPrepared() const;
  bool isPlaying() const { return playing_; }
  bool isPaused() const { return paused_; }
  double time() const { return time_; }  // seconds into the clip

  Signal<VideoPlayer&> prepareCompleted;
  // Raised each time the end of the clip is reached (every lap when looping).
  Signal<VideoPlayer&> loopPointReached;

  void onEnable() override;
  void onDisable() override;
  void update() override;

 private:
  bool preparing_ = false;
  long prepareFrame_ = 0;
  bool prepared_ = false;
  bool playRequested_ = false;  // play once preparation completes
  bool playing_ = false;
  bool paused_ = false;
  long startFrame_ = 0;          // time runs from the frame after play()
  double time_ = 0;
};

}  // namespace savia
