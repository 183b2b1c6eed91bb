/*
 * Plays voice requests through OpenAL, on the default device or on a loopback device that renders
 * into memory. Each sync() call receives the full list of current sounds, matches them by id to a
 * limited pool of voices, and releases the voices whose ids are gone. Sounds that get no voice are
 * remembered and may pick one up later at their current position. Clip data is uploaded once per
 * clip and shared between voices. The AL calls act on the current context, so makeCurrent() has to
 * come first.
 */
#include "platform/audio/openal_backend.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <fmt/format.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <set>

#include "platform/audio/audio_clip.h"

namespace savia {

// Raw OpenAL handles, released by the backend's destructor. render is set only for loopback.
struct OpenALBackend::Device {
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  LPALCRENDERSAMPLESSOFT render = nullptr;
};

namespace {

// The engine's axes have +Z forward with +X to the right; OpenAL's have -Z
// forward. Flipping Z keeps left on the left.
void toAL(const glm::vec3& v, ALfloat out[3]) {
  out[0] = v.x;
  out[1] = v.y;
  out[2] = -v.z;
}

struct LoopbackApi {
  LPALCLOOPBACKOPENDEVICESOFT open = nullptr;
  LPALCISRENDERFORMATSUPPORTEDSOFT supported = nullptr;
  LPALCRENDERSAMPLESSOFT render = nullptr;
};

// Queries the library with a null device, so it works before anything is opened. True only when
// the extension is listed and all three entry points resolve.
bool loopbackApi(LoopbackApi& api) {
  if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return false;
  api.open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  api.supported =
      reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
  api.render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  return api.open && api.supported && api.render;
}

// Sends standard error to /dev/null while it lives.
class QuietStandardError {
 public:
  // Flushes first so that text already buffered still reaches the real standard error. The
  // redirection affects the whole process, so the object should live briefly. If dup or open
  // fails, output is left as it was.
  QuietStandardError() {
    std::fflush(stderr);
    saved_ = ::dup(STDERR_FILENO);
    const int null = ::open("/dev/null", O_WRONLY);
    if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
    if (null >= 0) ::close(null);
  }
  ~QuietStandardError() {
    if (saved_ < 0) return;
    // Flushed while still redirected, so leftover text does not appear after the restore.
    std::fflush(stderr);
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
  }
  // A copy would restore and close the same saved descriptor twice.
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;

 private:
  int saved_ = -1;
};

}  // namespace

bool OpenALBackend::loopbackAvailable() {
  LoopbackApi api;
  return loopbackApi(api);
}

std::unique_ptr<OpenALBackend> OpenALBackend::openDevice(std::string& error, int maxVoices) {
  ALCdevice* dev = nullptr;
  ALCcontext* ctx = nullptr;
  {
    // OpenAL and ALSA print their own findings on standard error while they
    // look for a device; a machine without a sound card gets our one warning.
    QuietStandardError quiet;
    dev = alcOpenDevice(nullptr);
    if (dev) ctx = alcCreateContext(dev, nullptr);
  }
  if (!dev) {
    error = "no se pudo abrir el dispositivo OpenAL por defecto";
    return nullptr;
  }
  if (!ctx) {
    alcCloseDevice(dev);
    error = "no se pudo crear un contexto OpenAL en el dispositivo por defecto";
    return nullptr;
  }
  // From here the backend owns the device and context; the failure paths above close the device
  // themselves.
  std::unique_ptr<OpenALBackend> b(new OpenALBackend());
  b->device_ = std::make_unique<Device>();
  b->device_->device = dev;
  b->device_->context = ctx;
  ALCint rate = 0;
  alcGetIntegerv(dev, ALC_FREQUENCY, 1, &rate);
  b->sampleRate_ = rate;
  ALCint mono = 0;
  alcGetIntegerv(dev, ALC_MONO_SOURCES, 1, &mono);
  // A request for 32 voices on a device reporting 16 mono sources gives 16. A report of 0 keeps
  // the requested number.
  b->maxVoices_ = mono > 0 ? std::min(maxVoices, static_cast<int>(mono)) : maxVoices;
  b->makeCurrent();
  // The model is context state, so it is set after makeCurrent(). With reference distance 1 and
  // rolloff 1, a sound 4 units away plays at a quarter of its gain.
  alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
  return b;
}

std::unique_ptr<OpenALBackend> OpenALBackend::openLoopback(int sampleRate, std::string& error, int maxVoices) {
  LoopbackApi api;
  if (!loopbackApi(api)) {
    error = "the OpenAL library has no ALC_SOFT_loopback";
    return nullptr;
  }
  ALCdevice* dev = api.open(nullptr);
  if (!dev) {
    error = "the OpenAL loopback device cannot be opened";
    return nullptr;
  }
  if (!api.supported(dev, sampleRate, ALC_STEREO_SOFT, ALC_SHORT_SOFT)) {
    alcCloseDevice(dev);
    error = fmt::format("the OpenAL loopback device cannot render 16-bit stereo at {} Hz", sampleRate);
    return nullptr;
  }
  // Key and value pairs ended by 0. The 16-bit stereo format must match the buffer size used in
  // renderLoopback().
  const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT,
                          ALC_FREQUENCY, sampleRate, 0};
  ALCcontext* ctx = alcCreateContext(dev, attrs);
  if (!ctx) {
    alcCloseDevice(dev);
    error = "no OpenAL context can be created on the loopback device";
    return nullptr;
  }
  std::unique_ptr<OpenALBackend> b(new OpenALBackend());
  b->device_ = std::make_unique<Device>();
  b->device_->device = dev;
  b->device_->context = ctx;
  b->device_->render = api.render;
  b->loopback_ = true;
  b->sampleRate_ = sampleRate;
  b->maxVoices_ = maxVoices;
  b->makeCurrent();
  alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
  return b;
}

// Order matters: a buffer cannot be deleted while a source uses it, so sources go first. The
// context is then detached before it is destroyed, and the device closes last.
OpenALBackend::~OpenALBackend() {
  if (!device_) return;
  makeCurrent();
  for (Voice& v : voices_) {
    alSourceStop(v.source);
    alSourcei(v.source, AL_BUFFER, 0);
    alDeleteSources(1, &v.source);
  }
  for (auto& [clip, buf] : buffers_) alDeleteBuffers(1, &buf.buffer);
  if (alcGetCurrentContext() == device_->context) alcMakeContextCurrent(nullptr);
  alcDestroyContext(device_->context);
  alcCloseDevice(device_->device);
}

bool OpenALBackend::makeCurrent() {
  if (alcGetCurrentContext() == device_->context) return true;
  return alcMakeContextCurrent(device_->context) == ALC_TRUE;
}

// Returns the clip's shared AL buffer, uploading it on first use, or 0 on failure. The cache is
// keyed by address but holds a weak reference, so it neither keeps clips alive nor mistakes a new
// clip for an old one.
unsigned OpenALBackend::bufferFor(const std::shared_ptr<const AudioClip>& clip) {
  auto it = buffers_.find(clip.get());
  if (it != buffers_.end()) {
    if (it->second.clip.lock() == clip) return it->second.buffer;
    // Another clip now lives at that address; the old one is gone.
    alDeleteBuffers(1, &it->second.buffer);
    buffers_.erase(it);
  }
  ALuint buf = 0;
  // Clears any earlier error, so the check below reports on this call alone.
  alGetError();
  alGenBuffers(1, &buf);
  if (alGetError() != AL_NO_ERROR) return 0;
  const auto& s = clip->samples();
  alBufferData(buf, clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, s.data(),
               static_cast<ALsizei>(s.size() * sizeof(std::int16_t)), clip->sampleRate());
  if (alGetError() != AL_NO_ERROR) {
    alDeleteBuffers(1, &buf);
    return 0;
  }
  buffers_[clip.get()] = Buffer{clip, buf};
  return buf;
}

// Reuses an idle voice before creating another. Growing voices_ may move its elements, so the
// returned pointer must not be kept; bySound_ stores indices for that reason.
OpenALBackend::Voice* OpenALBackend::acquireVoice() {
  for (Voice& v : voices_)
    if (v.soundId == 0) return &v;
  if (static_cast<int>(voices_.size()) < maxVoices_) {
    ALuint src = 0;
    alGetError();
    alGenSources(1, &src);
    if (alGetError() == AL_NO_ERROR) {
      voices_.push_back(Voice{src});
      return &voices_.back();
    }
    maxVoices_ = static_cast<int>(voices_.size());  // the device has no more
  }
  return nullptr;
}

void OpenALBackend::release(Voice& v) {
  alSourceStop(v.source);
  // Detaching the buffer allows it to be deleted later.
  alSourcei(v.source, AL_BUFFER, 0);
  // Must come before soundId is zeroed, as the id is the key.
  bySound_.erase(v.soundId);
  v.soundId = 0;
  v.playing = false;
}

// A fresh voice gets its buffer, loop flag and start position. After that OpenAL keeps its own
// time, and the offset is written again only when seek changes; writing it every frame would make
// the sound jump.
void OpenALBackend::apply(Voice& v, const VoiceRequest& r, bool fresh) {
  const ALuint src = v.source;
  if (fresh) {
    alSourcei(src, AL_BUFFER, static_cast<ALint>(bufferFor(r.clip)));
    alSourcei(src, AL_LOOPING, r.loop ? AL_TRUE : AL_FALSE);
    alSourcef(src, AL_SEC_OFFSET, static_cast<ALfloat>(r.position));
    v.seek = r.seek;
    v.loop = r.loop;
    v.startSerial = ++serial_;
  } else {
    if (r.seek != v.seek) {
      alSourcef(src, AL_SEC_OFFSET, static_cast<ALfloat>(r.position));
      v.seek = r.seek;
    }
    if (r.loop != v.loop) {
      alSourcei(src, AL_LOOPING, r.loop ? AL_TRUE : AL_FALSE);
      v.loop = r.loop;
    }
  }
  alSourcef(src, AL_GAIN, r.gain);
  // OpenAL needs a pitch above zero. A rate of 0 becomes 0.01 here, and 20 becomes 8.
  alSourcef(src, AL_PITCH, std::clamp(r.rate, 0.01f, 8.f));
  if (r.positional) {
    ALfloat p[3];
    toAL(r.worldPosition, p);
    alSourcei(src, AL_SOURCE_RELATIVE, AL_FALSE);
    alSourcefv(src, AL_POSITION, p);
    // The small floor keeps a minimum distance of 0 from giving a zero reference distance.
    alSourcef(src, AL_REFERENCE_DISTANCE, std::max(0.0001f, r.minDistance));
    alSourcef(src, AL_MAX_DISTANCE, std::max(0.0001f, r.maxDistance));
    alSourcef(src, AL_ROLLOFF_FACTOR, 1.f);
  } else {
    const ALfloat zero[3] = {0, 0, 0};
    // A flat sound sits on the listener with no rolloff, so neither movement nor distance changes
    // it.
    alSourcei(src, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcefv(src, AL_POSITION, zero);
    alSourcef(src, AL_ROLLOFF_FACTOR, 0.f);
  }
  ALint state = AL_INITIAL;
  alGetSourcei(src, AL_SOURCE_STATE, &state);
  // A sound that begins paused stays unstarted; once unpaused, the branch below starts or resumes
  // it.
  if (r.paused) {
    if (state == AL_PLAYING) alSourcePause(src);
  } else if (state != AL_PLAYING) {
    // A voice that already ran to its end (it may run a hair ahead of the
    // game's clock) stays quiet until the game's clock ends the sound.
    if (!(state == AL_STOPPED && v.playing)) alSourcePlay(src);
    v.playing = true;
  }
}

void OpenALBackend::sync(const ListenerState& listener, const std::vector<VoiceRequest>& sounds) {
  if (!makeCurrent()) return;
  ALfloat pos[3];
  toAL(listener.position, pos);
  ALfloat f[3], u[3];
  toAL(listener.forward, f);
  toAL(listener.up, u);
  const ALfloat orientation[6] = {f[0], f[1], f[2], u[0], u[1], u[2]};
  alListenerfv(AL_POSITION, pos);
  alListenerfv(AL_ORIENTATION, orientation);
  alListenerf(AL_GAIN, listener.gain);

  // Voices whose sound ended go back to the pool first, so their buffers are
  // free and their slots can serve this frame's new sounds.
  std::set<std::uint64_t> live;
  for (const VoiceRequest& r : sounds) live.insert(r.id);
  for (Voice& v : voices_)
    if (v.soundId != 0 && !live.count(v.soundId)) release(v);
  // Forgets ended sounds, so the set does not grow without limit.
  std::erase_if(voiceless_, [&](std::uint64_t id) { return !live.count(id); });

  for (const VoiceRequest& r : sounds) {
    auto it = bySound_.find(r.id);
    if (it != bySound_.end()) {
      apply(voices_[it->second], r, false);
      continue;
    }
    // Only a sound never refused before may take a voice from another. With two voices playing
    // one-time sounds 1 and 2, sound 3 takes the voice of 1, the older. Next frame 1 is in
    // voiceless_ and waits for a free voice; otherwise the two would steal from each other every
    // frame.
    const bool isNew = !voiceless_.count(r.id);
    Voice* v = acquireVoice();
    if (!v && isNew) {
      // Take over the oldest one-time sound; looping ones (music) are kept.
      Voice* oldest = nullptr;
      for (Voice& c : voices_)
        if (!c.loop && live.count(c.soundId) && (!oldest || c.startSerial < oldest->startSerial)) oldest = &c;
      if (oldest) {
        voiceless_.insert(oldest->soundId);
        release(*oldest);
        v = oldest;
      }
    }
    if (!v) {
      // Reached when no voice is free and the sound is not new, or when the voices in use all
      // loop.
      voiceless_.insert(r.id);
      continue;
    }
    voiceless_.erase(r.id);
    v->soundId = r.id;
    v->playing = false;
    bySound_[r.id] = static_cast<std::size_t>(v - voices_.data());
    apply(*v, r, true);
  }
  // About every 10 seconds at 60 frames per second.
  if (++frames_ % 600 == 0) dropUnusedBuffers();
}

// Safe to delete here because sync() has already released ended voices, and the requests keep the
// clips of live ones from expiring.
void OpenALBackend::dropUnusedBuffers() {
  for (auto it = buffers_.begin(); it != buffers_.end();) {
    if (it->second.clip.expired()) {
      alDeleteBuffers(1, &it->second.buffer);
      it = buffers_.erase(it);
    } else {
      ++it;
    }
  }
}

// Counts voices assigned to a sound, including paused ones.
int OpenALBackend::voiceCount() const {
  return static_cast<int>(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.soundId != 0; }));
}

bool OpenALBackend::renderLoopback(int frames, std::vector<std::int16_t>& out) {
  if (!loopback_ || frames <= 0 || !makeCurrent()) return false;
  // Two samples per stereo frame: 480 frames need 960 values. When the call is refused above, out
  // is left untouched.
  out.assign(static_cast<std::size_t>(frames) * 2, 0);
  device_->render(device_->device, out.data(), frames);
  return true;
}

}  // namespace savia
