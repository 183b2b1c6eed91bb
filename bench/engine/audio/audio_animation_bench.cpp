// Per-frame cost of the sound and animation services at wave sizes: every
// zombie carries an Animator (parameters set each frame) and an AudioSource;
// a frame of 1,000 of each should stay well under a millisecond.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/animation/animator.h"
#include "platform/audio/audio_service.h"
#include "platform/audio/audio_source.h"
#include "platform/engine.h"

namespace savia {
namespace {

// Both benchmarks follow one path: build a fresh World, fill it with as many objects as the
// argument asks for, then time a loop in which one iteration is one step of kFrame plus the calls
// made on those objects. Setup stays outside the timed loop. Items processed are iterations times
// objects, so the rate is per object and frame and can be compared between 100 and 1000.
constexpr float kFrame = 1.f / 60.f;

std::unique_ptr<World> makeWorld() {
  WorldOptions o;
  // The directory name is fixed, so every world made here shares it, across runs too.
  o.prefsDir = std::filesystem::temp_directory_path() / "savia-bench-audio-prefs";
  auto w = std::make_unique<World>(o);
  w->log().setConsole(false);
  w->log().setCapture(false);
  return w;
}

// Sources in the state a wave leaves them: half loop, half play one-time
// sounds that keep restarting.
void BM_AudioSourcesPerFrame(benchmark::State& state) {
  auto w = makeWorld();
  std::vector<std::int16_t> samples(22050);
  // One second of mono sound: 0.05 radians per sample at 22050 Hz is a tone of about 175 Hz. The
  // peak of 8000 stays well inside 16 bits, so the cast cannot overflow.
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<std::int16_t>(8000 * std::sin(0.05 * static_cast<double>(i)));
  Asset<AudioClip> clip{AudioClip::fromSamples("tono", 22050, 1, samples), "tono"};
  std::vector<AudioSource*> sources;
  for (int i = 0; i < state.range(0); ++i) {
    AudioSource& s = w->createObject("Zombie").addComponent<AudioSource>();
    s.clip = clip;
    s.loop = i % 2 == 0;
    s.spatialBlend = 1;
    s.play();
    sources.push_back(&s);
  }
  for (auto _ : state) {
    w->step(kFrame);
    // Odd indices are the sources created with loop off. The clip spans 60 frames, so restarts are
    // occasional, not a cost of every frame.
    for (std::size_t i = 1; i < sources.size(); i += 2)
      if (!sources[i]->isPlaying()) sources[i]->playOneShot(clip, 0.5f);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AudioSourcesPerFrame)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Damage lasts 0.6 s, or 36 frames, which fits inside the 97 frames between two triggers of the
// same animator.
constexpr const char* kController = R"({
  "parameters": [{"name": "isWalking", "type": "bool"}, {"name": "EatTrigger", "type": "trigger"},
                 {"name": "DamageTrigger", "type": "trigger"}],
  "clips": {"Idle": {"length": 2, "loop": true}, "Walk": {"length": 1.2, "loop": true}, "Eat": 3, "Damage": 0.6},
  "layers": [{"states": [{"name": "Idle", "clip": "Idle"}, {"name": "Walk", "clip": "Walk"},
                         {"name": "Eat", "clip": "Eat"}, {"name": "Damage", "clip": "Damage"}],
              "transitions": [
                {"from": "Idle", "to": "Walk", "conditions": [{"parameter": "isWalking", "mode": "true"}]},
                {"from": "Walk", "to": "Idle", "conditions": [{"parameter": "isWalking", "mode": "false"}]},
                {"from": "Walk", "to": "Eat", "conditions": [{"parameter": "EatTrigger"}]},
                {"from": "Eat", "to": "Idle", "exitTime": 1},
                {"from": "*", "to": "Damage", "conditions": [{"parameter": "DamageTrigger"}]},
                {"from": "Damage", "to": "Idle", "exitTime": 1}]}]
})";

// Animators with a parameter set by name every frame, as the zombie brains do.
void BM_AnimatorsPerFrame(benchmark::State& state) {
  auto w = makeWorld();
  std::string error;
  Asset<AnimatorController> controller{AnimatorController::parse(kController, "bench.json", error), "bench.json"};
  std::vector<Animator*> animators;
  for (int i = 0; i < state.range(0); ++i) {
    Animator& a = w->createObject("Zombie").addComponent<Animator>();
    a.setController(controller);
    animators.push_back(&a);
  }
  long frame = 0;
  for (auto _ : state) {
    ++frame;
    for (std::size_t i = 0; i < animators.size(); ++i) {
      // Walking flips every 30 frames, shifted by the index so the animators don't all change
      // state together: animator 0 flips at frame 30, animator 10 at frame 20.
      animators[i]->setBool("isWalking", ((frame + static_cast<long>(i)) / 30) % 2 == 0);
      // About ten of 1000 animators are hit per frame. As 97 shares no factor with the 60-frame
      // walk cycle, hits land at varying points of it: animator 0 is idle at frame 97 and walking
      // at 194.
      if ((frame + static_cast<long>(i)) % 97 == 0) animators[i]->setTrigger("DamageTrigger");
    }
    w->step(kFrame);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AnimatorsPerFrame)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace savia
