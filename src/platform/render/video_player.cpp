#include "platform/render/video_player.h"

#include <cmath>

#include "platform/core/object.h"
#include "platform/core/world.h"

namespace savia {

SAVIA_REGISTER(VideoPlayer)

bool VideoPlayer::isPrepared() const {
  return prepared_ || (preparing_ && world().time().frameCount > prepareFrame_);
}

void VideoPlayer::prepare() {
  if (prepared_ || preparing_) return;
  preparing_ = true;
  prepareFrame_ = world().time().frameCount;
}

void VideoPlayer::play() {
  if (!(clipDuration > 0)) {
    world().log().error("VideoPlayer \"{0}\": el clip \"{1}\" no tiene una duración válida ({2} s); no se reproduce",
                        gameObject().path(), clip, clipDuration);
    return;
  }
  if (!isActiveAndEnabled()) {
    world().log().warning("VideoPlayer \"{0}\": no se puede reproducir con el objeto o el componente inactivo",
                          gameObject().path());
    return;
  }
  if (playing_) {
    paused_ = false;
    return;
  }
  if (!isPrepared()) {
    playRequested_ = true;
    prepare();
    return;
  }
  if (time_ >= clipDuration) time_ = 0;  // a finished clip starts over
  playing_ = true;
  paused_ = false;
  startFrame_ = world().time().frameCount;
}

void VideoPlayer::pause() {
  if (playing_) paused_ = true;
}

void VideoPlayer::stop() {
  playing_ = false;
  paused_ = false;
  playRequested_ = false;
  time_ = 0;
}

void VideoPlayer::onEnable() {
  if (playOnAwake) play();
}

void VideoPlayer::onDisable() {
  stop();
  if (!prepared_) preparing_ = false;
}

void VideoPlayer::update() {
  const Time& t = world().time();
  if (preparing_ && t.frameCount > prepareFrame_) {
    preparing_ = false;
    prepared_ = true;
    if (playRequested_) {
      playRequested_ = false;
      playing_ = true;
      paused_ = false;
      startFrame_ = t.frameCount;
    }
    prepareCompleted.emit(*this);
  }
  if (!playing_ || paused_ || t.frameCount <= startFrame_) return;

  const float speed = playbackSpeed > 0 ? playbackSpeed : 0.f;
  time_ += static_cast<double>(useGameTime ? t.deltaTime : t.unscaledDeltaTime) * speed;
  if (time_ < clipDuration - 1e-6) return;
  if (isLooping) {
    time_ = std::fmod(time_, static_cast<double>(clipDuration));
  } else {
    time_ = clipDuration;
    playing_ = false;
  }
  loopPointReached.emit(*this);
}

}  // namespace savia
