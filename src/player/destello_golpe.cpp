#include "player/destello_golpe.h"

#include <algorithm>
#include <string>

#include "platform/audio/audio_source.h"
#include "platform/data/asset_store.h"

namespace savia {

void DestelloGolpe::crear(World& world) {
  if (objeto_) return;
  GameObject& o = world.createObject("DestelloGolpe");
  auto& lienzo = o.addComponent<UiCanvas>();
  lienzo.sortingOrder = 40;  // over the HUDs: the hit must be seen
  auto& rect = o.addComponent<UiRect>();
  rect.anchorMin = {0, 0};
  rect.anchorMax = {1, 1};
  rect.sizeDelta = {0, 0};
  auto& imagen = o.addComponent<UiImage>();
  imagen.raycastTarget = false;  // the flash never takes a click
  imagen_ = handleOf(&imagen);
  auto& sonido = o.addComponent<AudioSource>();
  sonido.playOnAwake = false;
  sonido_ = handleOf(&sonido);
  std::string error;
  clip_ = world.service<AssetStore>().load<AudioClip>(kSonido, error);
  if (!error.empty()) world.log().warning("DestelloGolpe: sin sonido de golpe ({0})", error);
  objeto_ = o.handle();
  pintar();
}

void DestelloGolpe::golpe() {
  opacidad_ = kOpacidad;
  pintar();
  if (AudioSource* s = sonido_.get(); s && clip_) s->playOneShot(clip_, kVolumen);
}

void DestelloGolpe::actualizar(float dt) {
  if (opacidad_ <= 0) return;
  opacidad_ = std::max(0.f, opacidad_ - kOpacidad * dt / kDuracion);
  pintar();
}

void DestelloGolpe::pintar() {
  UiImage* i = imagen_.get();
  if (!i) return;
  i->color = {1, 0, 0, opacidad_};
  // Off between hits, so it costs the painter nothing; the object stays
  // active for its sound.
  i->setEnabled(opacidad_ > 0);
}

}  // namespace savia
