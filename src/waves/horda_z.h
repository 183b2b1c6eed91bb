#pragma once
#include <vector>

#include "platform/engine.h"
#include "platform/ui/ui.h"

namespace savia {

// A one-shot horde: when its object first becomes active it fades a warning
// picture and text in, holds them, fades them out, releases one zombie at
// each spawn point at once and removes itself.
class HordaZ : public Component {
  SAVIA_COMPONENT(HordaZ)
 public:
  SAVIA_FIELD(std::vector<Template>, zombies);               // zombie i appears at superficies[i]
  SAVIA_FIELD(std::vector<Handle<Transform>>, superficies);
  SAVIA_FIELD(Handle<UiCanvasGroup>, imagenAviso);
  SAVIA_FIELD(Handle<UiCanvasGroup>, textoAviso);
  SAVIA_FIELD(float, duracionFade) = 1;
  SAVIA_FIELD(float, duracionAviso) = 3;

  void start() override;

 private:
  Routine EjecutarHorda();
  Routine FadeIn(Handle<UiCanvasGroup> grupo);
  Routine FadeOut(Handle<UiCanvasGroup> grupo);
  void SoltarZombies();
};

}  // namespace savia
