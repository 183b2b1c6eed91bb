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
  std::vector<Template> zombies;               // zombie i appears at superficies[i]
  std::vector<Handle<Transform>> superficies;
  Handle<UiCanvasGroup> imagenAviso;
  Handle<UiCanvasGroup> textoAviso;
  float duracionFade = 1;
  float duracionAviso = 3;

  static void reflect(Reflect<HordaZ>& r) {
    r.field("zombies", &HordaZ::zombies)
        .field("superficies", &HordaZ::superficies)
        .field("imagenAviso", &HordaZ::imagenAviso)
        .field("textoAviso", &HordaZ::textoAviso)
        .field("duracionFade", &HordaZ::duracionFade)
        .field("duracionAviso", &HordaZ::duracionAviso);
  }

  void start() override;

 private:
  Routine EjecutarHorda();
  Routine FadeIn(Handle<UiCanvasGroup> grupo);
  Routine FadeOut(Handle<UiCanvasGroup> grupo);
  void SoltarZombies();
};

}  // namespace savia
