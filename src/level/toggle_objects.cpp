#include "level/toggle_objects.h"

namespace savia {

SAVIA_REGISTER(ToggleObjects)

bool ToggleObjects::recordado(const GameObject& o) const {
  for (auto& [h, activo] : estadosOriginales)
    if (h.get() == &o) return true;
  return false;
}

void ToggleObjects::ocultar(GameObject& o) {
  if (!recordado(o)) estadosOriginales.emplace_back(o.handle(), o.activeSelf());
  o.setActive(false);
}

void ToggleObjects::onEnable() {
  if (aplicado_) return;
  aplicado_ = true;
  estadosOriginales.clear();
  GameObject* propio = &gameObject();
  // Switching our own object (or one holding it) off here would undo
  // everything at once, so those are never hidden, even when a list or a
  // layer names them.
  auto nosContiene = [propio](GameObject& o) { return propio->transform().isChildOf(o.transform()); };
  for (auto& h : objetosADesactivar)
    if (GameObject* o = h.get(); o && !nosContiene(*o)) ocultar(*o);
  if (layerADesactivar.bits != 0) {
    for (int capa = 0; capa < kLayerCount; ++capa) {
      if (!layerADesactivar.contains(capa)) continue;
      // Hiding objects changes the list we read, so walk a copy (as handles:
      // a hidden object's callbacks may destroy others).
      std::vector<Handle<GameObject>> enCapa;
      for (GameObject* o : world().activeObjectsOnLayer(capa)) enCapa.push_back(o->handle());
      for (auto& h : enCapa) {
        GameObject* o = h.get();
        if (!o || !o->activeInHierarchy() || nosContiene(*o) || recordado(*o)) continue;
        ocultar(*o);
      }
    }
  }
}

void ToggleObjects::restaurar() {
  auto estados = std::move(estadosOriginales);
  estadosOriginales.clear();
  for (auto& [h, activo] : estados)
    if (GameObject* o = h.get()) o->setActive(activo);
  aplicado_ = false;
}

void ToggleObjects::onDisable() {
  if (gameObject().activeInHierarchy()) return;  // only this component was disabled
  restaurar();
}

void ToggleObjects::onDestroy() {
  if (aplicado_) restaurar();
}

}  // namespace savia
