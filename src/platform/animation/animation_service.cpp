/*
 * Keeps the registered animators and directors and, once a frame, evaluates first the animators
 * and then the directors. Evaluation can lead to entries being added or removed, so a removal
 * during the pass only blanks its slot, and the blanks are erased at the end.
 */
#include "platform/animation/animation_service.h"

#include <algorithm>

#include "platform/animation/animator.h"
#include "platform/animation/playable_director.h"
#include "platform/core/world.h"

namespace savia {

namespace {

// Erasing during the pass would shift the later items down: with slot 1 erased at i = 1, the old
// slot 2 would be skipped.
template <class T>
void removeFrom(std::vector<T*>& list, T& item, bool iterating) {
  for (auto& p : list)
    if (p == &item) p = nullptr;
  if (!iterating) std::erase(list, nullptr);
}

}  // namespace

void AnimationService::add(Animator& a) {
  if (std::find(animators_.begin(), animators_.end(), &a) == animators_.end()) animators_.push_back(&a);
}
void AnimationService::remove(Animator& a) { removeFrom(animators_, a, iterating_); }
void AnimationService::add(PlayableDirector& d) {
  if (std::find(directors_.begin(), directors_.end(), &d) == directors_.end()) directors_.push_back(&d);
}
void AnimationService::remove(PlayableDirector& d) { removeFrom(directors_, d, iterating_); }

void AnimationService::afterUpdate() {
  const Time& t = world().time();
  iterating_ = true;
  // By index: evaluation never adds animators, but a listener of a director
  // may enable one, which appends.
  for (std::size_t i = 0; i < animators_.size(); ++i)
    if (Animator* a = animators_[i]; a && a->isActiveAndEnabled())
      a->evaluate((a->unscaledTime ? t.unscaledDeltaTime : t.deltaTime) * a->speed);
  // The animators are done by now, so one enabled by a director's listener is first evaluated next
  // frame, while a director appended here can still run in this pass.
  for (std::size_t i = 0; i < directors_.size(); ++i)
    if (PlayableDirector* d = directors_[i]; d && d->isActiveAndEnabled())
      d->evaluate(d->unscaledTime ? t.unscaledDeltaTime : t.deltaTime);
  iterating_ = false;
  std::erase(animators_, nullptr);
  std::erase(directors_, nullptr);
}

}  // namespace savia
