/*
 * Emits and moves the particles of one effect. play() resets the clock and releases the first
 * burst; update() then ages and moves the live particles, advances the clock, and turns the rate
 * and the finished cycles into spawn() calls. Emission and particles are separate: after stop()
 * without clearing, update() keeps moving what is left until it dies.
 */
#include "platform/render/particle_system.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/core/object.h"
#include "platform/core/world.h"

namespace savia {

// On a wrong value the error is reported and `out` keeps what it had.
void FieldCodec<FloatRange>::load(FloatRange& out, const json& v, LoadContext& ctx, const std::string& at) {
  if (v.is_number()) return void(out = FloatRange(v.get<float>()));
  if (v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number()) {
    FloatRange r(v[0].get<float>(), v[1].get<float>());
    if (r.min > r.max) return ctx.error(at, "el mínimo del intervalo es mayor que el máximo");
    out = r;
    return;
  }
  ctx.error(at, "se esperaba un número o un intervalo [mínimo, máximo], no " + jsonTypeName(v));
}

json FieldCodec<FloatRange>::save(const FloatRange& r) {
  if (r.min == r.max) return r.max;
  return json::array({r.min, r.max});
}

SAVIA_REGISTER(ParticleSystem)

void ParticleSystem::awake() {
  // Its own generator: effects must not shift the game's seeded draws.
  std::uint64_t seed = world().options().seed * 0x9E3779B97F4A7C15ull;
  // Path and frame are mixed in so that effects sharing the world's seed don't all draw the same
  // sequence.
  seed ^= std::hash<std::string>{}(gameObject().path()) + static_cast<std::uint64_t>(world().time().frameCount);
  random_.reseed(seed);

  auto nonNegative = [&](float& value, const char* name) {
    if (value >= 0) return;  // also false for NaN
    world().log().error("ParticleSystem \"{0}\": {1} no puede ser negativo ({2}); se usa 0", gameObject().path(), name, value);
    value = 0;
  };
  nonNegative(duration, "duration");
  nonNegative(rateOverTime, "rateOverTime");
  nonNegative(startLifetime.min, "startLifetime");
  nonNegative(startLifetime.max, "startLifetime");
  if (burstCount < 0 || maxParticles < 0) {
    world().log().error("ParticleSystem \"{0}\": burstCount y maxParticles no pueden ser negativos", gameObject().path());
    burstCount = std::max(burstCount, 0);
    maxParticles = std::max(maxParticles, 0);
  }
}

void ParticleSystem::onEnable() {
  if (playOnAwake) play();
}

// Clearing the playing state matters too: otherwise play() on the next enable would only lift a
// pause instead of starting a new cycle.
void ParticleSystem::onDisable() { stop(true); }

void ParticleSystem::play() {
  // An inactive effect would never advance, and so never finish.
  if (!gameObject().activeInHierarchy()) return;
  if (playing_) {
    paused_ = false;
    return;
  }
  playing_ = true;
  paused_ = false;
  elapsed_ = 0;
  cycleTime_ = 0;
  emitCarry_ = 0;
  // Time counts from the next frame, whichever component asked this frame.
  playedOnFrame_ = world().time().frameCount;
  spawn(burstCount);
}

void ParticleSystem::stop(bool clearParticles) {
  playing_ = false;
  // update() returns early while paused, so a pause left set would freeze the remaining particles
  // in place.
  paused_ = false;
  if (clearParticles) particles_.clear();
}

void ParticleSystem::pause() {
  if (playing_) paused_ = true;
}

void ParticleSystem::clear() { particles_.clear(); }

void ParticleSystem::emit(int count) {
  if (count > 0) spawn(count);
}

bool ParticleSystem::isEmitting() const { return isPlaying() && (loop || elapsed_ < duration); }

void ParticleSystem::spawn(int count) {
  // What doesn't fit under the cap is dropped, not owed: with 990 alive of 1000, a request for 30
  // makes 10.
  count = std::min(count, maxParticles - particleCount());
  if (count <= 0) return;
  const Transform& tr = transform();
  const bool worldSpace = simulationSpace == ParticleSpace::World;
  const float cosMax = std::cos(glm::radians(std::clamp(shapeAngle, 0.f, 180.f)));
  for (int i = 0; i < count; ++i) {
    // Drawing the cosine evenly, not the angle, spreads directions evenly over the cone instead of
    // crowding them at its axis. For 25 degrees the range is about 0.906 to 1.
    const float cosT = random_.range(cosMax, 1.f);
    const float sinT = std::sqrt(std::max(0.f, 1 - cosT * cosT));
    const float phi = random_.range(0.f, glm::two_pi<float>());
    const glm::vec3 dir{sinT * std::cos(phi), sinT * std::sin(phi), cosT};
    const glm::vec2 disc = random_.insideUnitCircle() * shapeRadius;
    const glm::vec3 offset{disc.x, disc.y, 0};
    Particle p;
    p.lifetime = random_.range(startLifetime.min, startLifetime.max);
    p.size = random_.range(startSize.min, startSize.max);
    const float speed = random_.range(startSpeed.min, startSpeed.max);
    p.color = startColor;
    // World particles take the object's pose at birth and don't follow it afterwards; local ones
    // stay relative to it.
    if (worldSpace) {
      p.position = tr.transformPoint(offset);
      p.velocity = tr.transformDirection(dir) * speed;
    } else {
      p.position = offset;
      p.velocity = dir * speed;
    }
    particles_.push_back(p);
  }
}

void ParticleSystem::simulate(float dt) {
  // Ages and tests in one go, so a particle that reaches its lifetime is gone before the move
  // below.
  std::erase_if(particles_, [dt](Particle& p) {
    p.age += dt;
    return p.age >= p.lifetime;
  });
  if (particles_.empty()) return;
  glm::vec3 gravity{0, -9.81f * gravityModifier, 0};
  // Local velocities need gravity in the object's axes, or a tilted effect would fall sideways.
  if (simulationSpace == ParticleSpace::Local) gravity = transform().inverseTransformDirection(gravity);
  for (Particle& p : particles_) {
    p.velocity += gravity * dt;
    p.position += p.velocity * dt;
  }
}

void ParticleSystem::update() {
  if (paused_) return;
  const Time& t = world().time();
  if (t.frameCount == playedOnFrame_) return;
  const float dt = useUnscaledTime ? t.unscaledDeltaTime : t.deltaTime;
  // Runs before any spawning, so particles born in this frame first move in the next one.
  simulate(dt);
  if (!playing_) return;

  const double before = elapsed_;
  elapsed_ += dt;
  if (loop) {
    emitCarry_ += rateOverTime * dt;
    cycleTime_ += dt;
    if (duration > 0 && cycleTime_ >= duration) {
      // With a duration of 2 and cycleTime_ at 5, two cycles are done, 1 second remains and two
      // bursts are due. The cap is applied while still in float, before a huge product could
      // overflow int.
      const float cycles = std::floor(cycleTime_ / duration);
      cycleTime_ -= cycles * duration;
      // A frame longer than a whole cycle still gives every cycle its burst,
      // within the particle cap.
      spawn(static_cast<int>(std::min(cycles * float(burstCount), float(maxParticles))));
    } else if (duration <= 0) {
      // Without a length there are no cycles to repeat: the burst comes only from play(), while
      // the rate goes on.
      cycleTime_ = 0;
    }
  } else {
    // Counts only the part of the frame inside `duration`: from 4.9 to 5.2 with a duration of 5 it
    // is 0.1 s, and later frames give 0.
    const double emitting = std::max(0.0, std::min<double>(elapsed_, duration) - before);
    emitCarry_ += rateOverTime * static_cast<float>(emitting);
    cycleTime_ = static_cast<float>(std::min<double>(elapsed_, duration));
  }
  // Whole particles leave now and the fraction waits. At 10 per second and 16 ms frames the carry
  // grows by 0.16, reaches 1.12 on the seventh frame, releases one and keeps 0.12.
  const int due = static_cast<int>(emitCarry_);
  emitCarry_ -= static_cast<float>(due);
  spawn(due);

  // The same tolerance as timed waits, so an effect hidden by a routine after
  // totalDuration() has stopped by then.
  if (!loop && elapsed_ >= totalDuration() - 1e-6) playing_ = false;
}

}  // namespace savia
