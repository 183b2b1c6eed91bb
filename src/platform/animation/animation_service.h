#pragma once
#include <vector>

#include "platform/core/service.h"

namespace savia {

class Animator;
class PlayableDirector;

// Evaluates every enabled Animator and PlayableDirector once per frame, after
// every update(), so parameters set in update() act in the same frame.
class AnimationService : public Service {
 public:
  using Service::Service;
  void afterUpdate() override;

  void add(Animator& a);
  void remove(Animator& a);
  void add(PlayableDirector& d);
  void remove(PlayableDirector& d);

 private:
  std::vector<Animator*> animators_;  // null: removed while evaluating
  std::vector<PlayableDirector*> directors_;
  bool iterating_ = false;
};

}  // namespace savia
