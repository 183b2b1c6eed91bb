/*
 * Advances playback of the registered audio sources and passes their audible state to an output
 * backend. Sources add themselves through add() and leave through remove(); the list holds plain
 * pointers, so a source must be removed before it dies. beginFrame() moves the sounds' positions,
 * and lateFrame() later turns the same sources into voice requests, so sound timing never depends
 * on the backend. backend_ is kept non-null, with a silent one standing in when there is no
 * device.
 */
#include "platform/audio/audio_service.h"

#include <algorithm>

#include "platform/audio/audio_source.h"
#include "platform/audio/openal_backend.h"
#include "platform/core/object.h"
#include "platform/core/world.h"

namespace savia {

AudioService::AudioService(World& world) : Service(world) {
  if (!world.headless()) {
    std::string error;
    backend_ = OpenALBackend::openDevice(error);
    if (!backend_) world.log().warning("No hay dispositivo de sonido ({0}): el juego sigue sin sonido", error);
  }
  if (!backend_) backend_ = std::make_unique<SilentAudioBackend>();
}

AudioService::~AudioService() = default;

void AudioService::setBackend(std::unique_ptr<AudioBackend> backend) {
  // A null argument selects the silent backend, because lateFrame() and backend() dereference
  // backend_ without a check.
  backend_ = backend ? std::move(backend) : std::make_unique<SilentAudioBackend>();
}

void AudioService::add(AudioSource& s) {
  // A source listed twice would be advanced twice per frame and would request its voices twice.
  if (std::find(sources_.begin(), sources_.end(), &s) == sources_.end()) sources_.push_back(&s);
}

void AudioService::remove(AudioSource& s) { std::erase(sources_, &s); }

int AudioService::playingCount() const {
  int n = 0;
  // Paused sounds count too, since pausing leaves them in place.
  for (const AudioSource* s : sources_) n += (s->mainPlayback() ? 1 : 0) + static_cast<int>(s->oneShots().size());
  return n;
}

// Time moves here, before any start() or update() of the frame, so a sound
// started in frame N reads k × dt in frame N + k.
void AudioService::beginFrame() {
  const Time& t = world().time();
  // By index: advancing never enables or disables sources.
  for (std::size_t i = 0; i < sources_.size(); ++i) {
    AudioSource& s = *sources_[i];
    const double dt = s.ignoreTimeScale ? t.unscaledDeltaTime : t.deltaTime;
    // With pitch 2 and a 0.02 s frame the clip moves on 0.04 s. A negative pitch counts as 0, so
    // sounds never run backwards.
    s.advance(dt * std::max(0.f, s.pitch));
  }
}

// The output follows after lateUpdate, when cameras and objects have moved.
void AudioService::lateFrame() {
  if (!backend_->audible()) return;
  ListenerState listener;
  listener.gain = std::max(0.f, masterVolume_);
  if (GameObject* l = listener_.get()) {
    listener.position = l->transform().position();
    listener.forward = l->transform().forward();
    listener.up = l->transform().up();
  }
  const float timeScale = world().timeScale();
  requests_.clear();
  for (AudioSource* s : sources_) {
    if (!s->mainPlayback() && s->oneShots().empty()) continue;
    VoiceRequest base;
    // Pitch 1.5 at time scale 0.5 gives rate 0.75, or 1.5 when the source ignores the time scale.
    // Rate 0 is sent as paused, which holds the voice where it is.
    base.rate = std::max(0.f, s->pitch) * (s->ignoreTimeScale ? 1.f : timeScale);
    base.paused = s->paused() || base.rate <= 0;
    base.positional = s->spatialBlend >= 0.5f;
    base.worldPosition = s->transform().position();
    base.minDistance = std::max(0.f, s->minDistance);
    // Keeps the range ordered: a minimum of 10 with a maximum of 5 gives 10 for both.
    base.maxDistance = std::max(base.minDistance, s->maxDistance);
    const float gain = s->mute ? 0.f : std::max(0.f, s->volume);
    auto push = [&](const AudioSource::Playback& p, bool loop) {
      if (!p.clip || p.clip->frames() == 0) return;
      VoiceRequest r = base;
      r.id = p.id;
      r.seek = p.seek;
      r.clip = p.clip;
      r.position = p.position;
      r.gain = gain * std::max(0.f, p.volumeScale);
      r.loop = loop;
      requests_.push_back(std::move(r));
    };
    // The source's current loop flag is used, so a change reaches a sound already playing.
    // One-shots never loop.
    if (const AudioSource::Playback* m = s->mainPlayback()) push(*m, s->loop);
    for (const AudioSource::Playback& p : s->oneShots()) push(p, false);
  }
  backend_->sync(listener, requests_);
}

}  // namespace savia
