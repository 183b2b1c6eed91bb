/*
 * Plays a clip against its own clock, time_, which update advances; picture then makes the decoder
 * catch up with that clock when an image is asked for. Starting takes several frames: play asks
 * for preparation, a later update completes it and starts playback, and time begins to move the
 * frame after that. clipDuration, not the file, decides when the clip ends, so a clip that cannot
 * be opened still runs its time and signals its end, just without a picture.
 */
#include "platform/render/video_player.h"

#include <algorithm>
#include <cmath>

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/data/asset_store.h"

namespace savia {

namespace {

// Players in wake-up order, for the renderer, which looks every frame.
class VideoPlayerList : public Service {
 public:
  using Service::Service;
  // Holds plain pointers without ownership; awake adds a player and onDestroy must take it out
  // again.
  std::vector<VideoPlayer*> players;
};

}  // namespace

SAVIA_REGISTER(VideoPlayer)

std::vector<VideoPlayer*> VideoPlayer::all(World& world) {
  auto* list = world.findService<VideoPlayerList>();
  return list ? list->players : std::vector<VideoPlayer*>{};
}

void VideoPlayer::awake() { world().service<VideoPlayerList>().players.push_back(this); }

void VideoPlayer::onDestroy() {
  if (auto* list = world().findService<VideoPlayerList>()) std::erase(list->players, this);
}

bool VideoPlayer::isPrepared() const {
  // Already true on the frame after prepare, even if update has not yet run to set prepared_.
  return prepared_ || (preparing_ && world().time().frameCount > prepareFrame_);
}

void VideoPlayer::openClip() {
  // Remembers failed attempts too. picture calls this each time it has something to show, so
  // without the check a bad clip would be reopened and logged again and again.
  if (clipTried_ && openedClip_ == clip) return;
  clipTried_ = true;
  openedClip_ = clip;
  decoder_.reset();
  frame_ = {};
  damageReported_ = false;
  if (clip.empty()) return;
  std::string error;
  const auto file = world().service<AssetStore>().locate(clip, error);
  auto decoder = std::make_unique<TheoraDecoder>();
  if (file.empty() || !decoder->open(file, error)) {
    world().log().error("VideoPlayer \"{0}\": el clip \"{1}\" no se puede reproducir ({2}); pasan sus {3} s sin imagen",
                        gameObject().path(), clip, error, clipDuration);
    return;
  }
  const double length = decoder->lengthSeconds();
  // Allows a difference of one frame, for example 0.04 s at 25 frames per second, before warning.
  if (length > 0 && clipDuration > 0 && std::abs(length - clipDuration) > 1 / decoder->framesPerSecond())
    world().log().warning("VideoPlayer \"{0}\": el clip \"{1}\" dura {2} s pero clipDuration dice {3} s; manda clipDuration",
                          gameObject().path(), clip, length, clipDuration);
  decoder_ = std::move(decoder);
}

void VideoPlayer::reportDecodeError(const std::string& error) {
  if (damageReported_) return;  // once, not on every lap of a looping clip
  damageReported_ = true;
  world().log().error("VideoPlayer \"{0}\": el clip \"{1}\" está dañado ({2}); la imagen se queda en el último cuadro",
                      gameObject().path(), clip, error);
}

void VideoPlayer::prepare() {
  if (prepared_ || preparing_) return;
  preparing_ = true;
  prepareFrame_ = world().time().frameCount;
  openClip();
}

void VideoPlayer::play() {
  // The negated test also catches NaN. A positive duration is needed later as the divisor of the
  // looping fmod.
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
  // Already playing, so this only lifts a pause; time_ goes on from where it stopped.
  if (playing_) {
    paused_ = false;
    return;
  }
  if (!isPrepared()) {
    // The request is kept until update finishes the preparation. If one is already under way,
    // prepare returns at once and this flag is enough to start playback.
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

// Returns null when stopped at time 0 but still answers while paused or after the end, where time_
// is above 0. The pointer refers to frame_, which later calls overwrite.
const VideoFrame* VideoPlayer::picture() {
  if (!isActiveAndEnabled() || !(playing_ || time_ > 0)) return nullptr;
  openClip();  // the clip may have been set after preparation
  if (!decoder_) return nullptr;
  TheoraDecoder& d = *decoder_;
  std::string error;
  // Frames are due at index / rate; a clock gone back (a new lap, a restart)
  // reads the file again from its start.
  const double fps = d.framesPerSecond();
  // The small margin keeps rounding from holding back a frame that is due exactly now.
  const double now = time_ + 1e-9;
  if (d.frameIndex() >= 0 && d.frameTime() > now && !d.rewind(error)) {
    reportDecodeError(error);
    decoder_.reset();
    return nullptr;
  }
  const long before = d.frameIndex();
  // Decodes every frame up to the one due, skipping none: at 25 frames per second and time 0.1,
  // frame 2 is due at 0.08 and frame 3 at 0.12, so it stops on 2.
  while (static_cast<double>(d.frameIndex() + 1) / fps <= now) {
    if (d.advance(error)) continue;
    if (!error.empty()) reportDecodeError(error);
    break;  // the end of the file (or damage): the last picture stays
  }
  if (d.frameIndex() < 0) return nullptr;
  // Fetches the image only if the decoder moved or frame_ is still empty; an unchanged
  // pictureVersion_ means the same picture as before.
  if (d.frameIndex() != before || frame_.index < 0) {
    d.picture(frame_);
    ++pictureVersion_;
  }
  return &frame_;
}

void VideoPlayer::onEnable() {
  if (playOnAwake) play();
}

void VideoPlayer::onDisable() {
  stop();
  // Drops an unfinished preparation, as prepare would otherwise refuse to start a new one. A
  // finished one is kept for the next play.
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
    // Emitted after the state is set, so listeners already see a requested playback as started.
    prepareCompleted.emit(*this);
  }
  // Skipping the starting frame keeps the delta time of that frame, which passed before playback
  // began, out of time_.
  if (!playing_ || paused_ || t.frameCount <= startFrame_) return;

  // Zero, negative and NaN speeds all hold the clock still.
  const float speed = playbackSpeed > 0 ? playbackSpeed : 0.f;
  time_ += static_cast<double>(useGameTime ? t.deltaTime : t.unscaledDeltaTime) * speed;
  if (time_ < clipDuration - 1e-6) return;
  if (isLooping) {
    // Keeps the overshoot so that laps do not drift: 10.25 s in a 10 s clip goes on at 0.25.
    time_ = std::fmod(time_, static_cast<double>(clipDuration));
  } else {
    // Resting exactly on the end keeps the last picture visible and lets the next play see that it
    // must start over.
    time_ = clipDuration;
    playing_ = false;
  }
  loopPointReached.emit(*this);
}

}  // namespace savia
