#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/signal.h"
#include "platform/data/codecs.h"
#include "platform/video/theora_decoder.h"

namespace savia {

class VideoPlayer;

// Plays an Ogg Theora clip for `clipDuration` seconds: that length, not the
// file's, drives the clock and the end of the clip, so a run without a
// window (which decodes no picture) keeps the same timing, and so does a
// clip that is missing or damaged (reported once, naming the file; the
// player then runs its length without a picture). Preparation opens the
// file and completes one frame after it is asked for; play() without
// preparation prepares first and starts once ready. Time runs unscaled
// unless `useGameTime`, so a paused game does not stop a cut-scene.
//
// While it plays (or holds a paused or finished picture) the renderer shows
// the picture over the whole screen, letterboxed, under the screen UI; the
// frames are decoded as the renderer asks for them.
class VideoPlayer : public Component {
  SAVIA_COMPONENT(VideoPlayer)
 public:
  SAVIA_FIELD(std::string, clip);          // assets-relative .ogv; empty: a clock without a picture
  SAVIA_FIELD(float, clipDuration) = 0;    // seconds
  SAVIA_FIELD(bool, playOnAwake) = true;
  SAVIA_FIELD(bool, isLooping) = false;
  SAVIA_FIELD(float, playbackSpeed) = 1;
  SAVIA_FIELD(bool, useGameTime) = false;

  // Every awake player, in the order they woke up.
  static std::vector<VideoPlayer*> all(World& world);

  void prepare();
  // Not while inactive or disabled (a warning). Unprepared: isPlaying() turns
  // true once preparation completes, the next frame.
  void play();
  void pause();
  void stop();  // back to the start, no picture; preparation is kept

  bool isPrepared() const;
  bool isPlaying() const { return playing_; }
  bool isPaused() const { return paused_; }
  double time() const { return time_; }  // seconds into the clip

  // The picture to show now, decoded up to time() on demand; null when
  // nothing is to be shown (not started, stopped, inactive, no clip, or the
  // clip could not be read). Stays valid until the next call.
  const VideoFrame* picture();
  // Goes up each time picture() hands out new pixels.
  long pictureVersion() const { return pictureVersion_; }

  Signal<VideoPlayer&> prepareCompleted;
  // Raised each time the end of the clip is reached (every lap when looping).
  Signal<VideoPlayer&> loopPointReached;

  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;
  void update() override;

 private:
  void openClip();
  void reportDecodeError(const std::string& error);

  bool preparing_ = false;
  long prepareFrame_ = 0;
  bool prepared_ = false;
  bool playRequested_ = false;  // play once preparation completes
  bool playing_ = false;
  bool paused_ = false;
  long startFrame_ = 0;          // time runs from the frame after play()
  double time_ = 0;

  std::unique_ptr<TheoraDecoder> decoder_;  // null: no clip, or it could not be read
  std::string openedClip_;                  // the clip the decoder (or its failure) belongs to
  bool clipTried_ = false;
  bool damageReported_ = false;
  VideoFrame frame_;
  long pictureVersion_ = 0;
};

}  // namespace savia
