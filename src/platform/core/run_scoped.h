#pragma once
#include "platform/core/service.h"

namespace savia {

// A value that lives once per run rather than once per process: what the game
// keeps in static fields (the chosen zone, the chosen hero, the one instance
// of a surviving menu). It belongs to the World, so tests that make many
// worlds in one process never see each other's values.
//
//   struct EleccionDeZona { int indiceZonaPulsada = 0; };
//   int& zona = runScoped<EleccionDeZona>(world()).indiceZonaPulsada;
template <class T>
class RunScoped : public Service {
 public:
  explicit RunScoped(World& world) : Service(world) {}
  T value{};
};

// The run's T, value-initialised on first use.
template <class T>
T& runScoped(World& world);

}  // namespace savia

#include "platform/core/world.h"

namespace savia {
template <class T>
T& runScoped(World& world) {
  return world.template service<RunScoped<T>>().value;
}
}  // namespace savia
