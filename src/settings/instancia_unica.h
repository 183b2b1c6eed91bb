#pragma once
#include "platform/core/run_scoped.h"
#include "platform/engine.h"

namespace savia {

// The one instance of a component type that survives scene loads, once per run.
template <class T>
struct InstanciaUnica {
  Handle<T> instance;
};

// The run's surviving instance of T, or null.
template <class T>
T* instanciaUnica(World& world) {
  return runScoped<InstanciaUnica<T>>(world).instance.get();
}

// Called when `self` is loaded: true when it becomes the run's instance (and
// survives scene loads from now on); false when a live one exists already,
// in which case its object is destroyed.
template <class T>
bool reclamarInstanciaUnica(T& self) {
  Handle<T>& instance = runScoped<InstanciaUnica<T>>(self.world()).instance;
  if (T* existente = instance.get(); existente && existente != &self) {
    self.world().destroy(self.gameObject());
    return false;
  }
  instance = handleOf(&self);
  self.gameObject().dontDestroyOnLoad();
  return true;
}

}  // namespace savia
