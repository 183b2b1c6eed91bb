/*
 * Holds the playback state of one source: a main sound, any number of one-shots on top of it, and
 * a pause flag they share. Enabling registers the source with the audio service and marks an
 * automatic start as pending; the service's next advance() settles it, or an earlier call that
 * needs the main sound does. advance() then moves the positions and drops the sounds that have run
 * out. Disabling or destroying stops everything and unregisters.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_service.h"
#include "platform/core/object.h"
#include "platform/core/world.h"

namespace savia {

SAVIA_REGISTER(AudioSource)

namespace {

// Frame times are floats; their sums land a hair under round values
// (50 × 0.02 s). Far below one sample at any rate.
constexpr double kEndEpsilon = 1e-6;

// Moves one sound on; false once it has run out.
bool step(AudioSource::Playback& p, double seconds, bool loop) {
  const double length = p.clip ? p.clip->lengthSeconds() : 0;
  // A missing or empty clip ends at once, which also keeps a zero length away from fmod below.
  if (length <= 0) return false;
  p.position += seconds;
  if (p.position < length - kEndEpsilon) return true;
  if (!loop) return false;
  // A 2 s loop at 1.9 s that moves 0.3 s wraps from 2.2 to 0.2, so the overshoot is kept.
  p.position = std::fmod(p.position, length);
  if (p.position >= length - kEndEpsilon) p.position = 0;
  return true;
}

}  // namespace

std::uint64_t AudioSource::nextId() { return world().service<AudioService>().nextPlaybackId(); }

bool AudioSource::canPlay(const char* what) {
  if (isActiveAndEnabled()) return true;
  // Warns once per source, so a call repeated each frame does not flood the log.
  if (!warnedInactive_) {
    warnedInactive_ = true;
    world().log().warning("AudioSource on \"{0}\": {1} ignored, the source or its object is disabled",
                          gameObject().path(), what);
  }
  return false;
}

// Settles the pending start at most once: if a condition fails, the request is dropped until the
// next enable. Methods that act on the main sound call this first; otherwise a pause() made right
// after enabling would be undone when the later play() clears paused_.
void AudioSource::startPendingAutoPlay() {
  if (!pendingAutoPlay_) return;
  pendingAutoPlay_ = false;
  if (playOnAwake && clip && isActiveAndEnabled()) play();
}

void AudioSource::play() {
  pendingAutoPlay_ = false;
  if (!canPlay("play()")) return;
  paused_ = false;
  if (!clip) {
    // Without a clip the main sound ends, but one-shots go on.
    main_.reset();
    return;
  }
  Playback p;
  p.clip = clip.value;
  p.loop = loop;
  // A fresh id makes the backend treat a restart as a new sound.
  p.id = nextId();
  main_ = std::move(p);
}

// Leaves paused_ alone, so a one-shot added to a paused source waits for unPause().
void AudioSource::playOneShot(const Asset<AudioClip>& oneShot, float volumeScale) {
  startPendingAutoPlay();
  if (!oneShot || !canPlay("playOneShot()")) return;
  Playback p;
  p.clip = oneShot.value;
  p.volumeScale = volumeScale;
  p.id = nextId();
  oneShots_.push_back(std::move(p));
}

void AudioSource::stop() {
  pendingAutoPlay_ = false;
  main_.reset();
  oneShots_.clear();
  paused_ = false;
}

void AudioSource::pause() {
  startPendingAutoPlay();
  paused_ = true;
}

void AudioSource::unPause() { paused_ = false; }

bool AudioSource::isPlaying() const {
  if (pendingAutoPlay_ && playOnAwake && clip && isActiveAndEnabled()) return true;
  if (paused_) return false;
  return main_.has_value() || !oneShots_.empty();
}

bool AudioSource::isPaused() const { return paused_ && (main_ || !oneShots_.empty()); }

float AudioSource::time() const { return main_ ? static_cast<float>(main_->position) : 0.f; }

void AudioSource::setTime(float seconds) {
  startPendingAutoPlay();
  if (!main_ || !main_->clip) return;
  const double length = main_->clip->lengthSeconds();
  // Stops just short of the end: setTime(5) on a 2 s clip gives 1.999999, so the sound still
  // counts as playing.
  main_->position = std::clamp(static_cast<double>(seconds), 0.0, std::max(0.0, length - kEndEpsilon));
  ++main_->seek;
}

void AudioSource::advance(double seconds) {
  startPendingAutoPlay();
  if (paused_) return;
  if (main_) {
    main_->loop = loop;
    if (!step(*main_, seconds, loop)) main_.reset();
  }
  std::erase_if(oneShots_, [&](Playback& p) { return !step(p, seconds, false); });
}

GameObject& AudioSource::playClipAtPoint(World& world, const Asset<AudioClip>& clip, const glm::vec3& position,
                                         float volume, const std::string& name, float destroyAfterEnd) {
  GameObject& o = world.createObject(name);
  o.transform().setPosition(position);
  AudioSource& s = o.addComponent<AudioSource>();
  s.playOnAwake = false;
  s.spatialBlend = 1;
  s.volume = volume;
  s.clip = clip;
  s.play();
  // A 1.5 s clip with destroyAfterEnd 0.5 is destroyed after 2 s; with no clip the delay is just
  // 0.5 s.
  if (destroyAfterEnd >= 0) world.destroy(o, (clip ? clip->length() : 0.f) + destroyAfterEnd);
  return o;
}

void AudioSource::awake() {}

void AudioSource::onEnable() {
  if (!registered_) {
    world().service<AudioService>().add(*this);
    registered_ = true;
  }
  pendingAutoPlay_ = true;
}

// The registered_ flag makes a second call harmless when a disable is followed by a destroy.
void AudioSource::unregister() {
  if (!registered_) return;
  if (auto* s = world().findService<AudioService>()) s->remove(*this);
  registered_ = false;
}

void AudioSource::onDisable() {
  stop();
  unregister();
}

void AudioSource::onDestroy() {
  stop();
  unregister();
}

}  // namespace savia
