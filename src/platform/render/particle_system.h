#pragma once
#include <glm/glm.hpp>

#include <array>
#include <string_view>
#include <vector>

#include "platform/core/color.h"
#include "platform/core/component.h"
#include "platform/core/random.h"
#include "platform/data/codecs.h"

namespace savia {

// A value drawn uniformly between min and max for each particle. In data
// files either a number (constant) or [min, max].
struct FloatRange {
  float min = 0;
  float max = 0;
  FloatRange() = default;
  FloatRange(float constant) : min(constant), max(constant) {}
  FloatRange(float lo, float hi) : min(lo), max(hi) {}
  friend bool operator==(const FloatRange&, const FloatRange&) = default;
};

template <>
struct FieldCodec<FloatRange> : TrivialCopy<FloatRange> {
  static void load(FloatRange& out, const json& v, LoadContext& ctx, const std::string& at);
  static json save(const FloatRange& r);
};

enum class ParticleSpace { Local, World };
constexpr std::array<std::string_view, 2> enumNames(ParticleSpace) { return {"Local", "World"}; }

// One live billboard. Position and velocity are in world space, or in the
// system object's local space when it simulates in Local space.
struct Particle {
  glm::vec3 position{0};
  glm::vec3 velocity{0};
  float size = 1;
  Color color = Color::white();
  float age = 0;
  float lifetime = 1;
};

// A cheap billboard emitter: particles leave the object's origin (or a disc of
// `shapeRadius`) inside a cone of `shapeAngle` around its +Z, fly with
// gravity and die at the end of their lifetime.
//
// Timing: play() runs a cycle of `duration` seconds (game time, or unscaled
// with `useUnscaledTime`); `burstCount` particles leave at the start of every
// cycle and `rateOverTime` per second during it. A looping system starts a
// new cycle at the end of each one; a non-looping one stops emitting after
// `duration` and counts as playing until `duration` + `startLifetime.max`.
class ParticleSystem final : public Component {
  SAVIA_COMPONENT(ParticleSystem)
 public:
  // No effect of the game comes near: a level asking for more is broken.
  static constexpr int kMaxParticleRate = 100000;
  SAVIA_FIELD_IN(atLeast(0), float, duration) = 5;
  SAVIA_FIELD(bool, loop) = true;
  SAVIA_FIELD(bool, playOnAwake) = true;       // plays whenever its object becomes active
  SAVIA_FIELD(FloatRange, startLifetime){5};
  SAVIA_FIELD(FloatRange, startSpeed){5};
  SAVIA_FIELD(FloatRange, startSize){1};
  SAVIA_FIELD(Color, startColor) = Color::white();
  SAVIA_FIELD(float, gravityModifier) = 0;     // times 9.81 downwards
  SAVIA_FIELD_IN(between(0, kMaxParticleRate), float, rateOverTime) = 10;      // particles per second while emitting
  SAVIA_FIELD_IN(between(0, kMaxParticleRate), int, burstCount) = 0;           // particles at the start of every cycle
  SAVIA_FIELD_IN(between(0, kMaxParticleRate), int, maxParticles) = 1000;
  SAVIA_FIELD(float, shapeAngle) = 25;         // cone half-angle, degrees
  SAVIA_FIELD_IN(atLeast(0), float, shapeRadius) = 0;
  SAVIA_FIELD(ParticleSpace, simulationSpace) = ParticleSpace::Local;
  SAVIA_FIELD(bool, useUnscaledTime) = false;

  // Starts a cycle from the beginning, unless it is already playing (then
  // only a pause is lifted). Does nothing while its object is inactive.
  void play();
  // Ends emission; the live particles fly on unless `clear` is set.
  void stop(bool clear = false);
  void pause();
  void clear();
  void emit(int count);  // now, outside the normal emission

  bool isPlaying() const { return playing_ && !paused_; }
  bool isPaused() const { return paused_; }
  bool isEmitting() const;
  bool isAlive() const { return isPlaying() || !particles_.empty(); }
  float time() const { return cycleTime_; }  // seconds into the current cycle
  float startLifetimeMax() const { return startLifetime.max; }
  // What the effect needs before it can be hidden: duration + the longest
  // start lifetime.
  float totalDuration() const { return duration + startLifetime.max; }

  const std::vector<Particle>& particles() const { return particles_; }
  int particleCount() const { return static_cast<int>(particles_.size()); }

  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void update() override;

 private:
  void spawn(int count);
  void simulate(float dt);

  std::vector<Particle> particles_;
  Random random_;
  bool playing_ = false;
  bool paused_ = false;
  double elapsed_ = 0;        // since play()
  float cycleTime_ = 0;
  float emitCarry_ = 0;       // fractional particles owed to the rate
  long playedOnFrame_ = -1;   // time counts from the frame after play()
};

}  // namespace savia
