#pragma once
// Small sample behaviours for the demo scene: they show objects, components,
// timed routines, delayed calls, cloning and logging working together in a
// headless run. Game code does not use them.
#include <glm/glm.hpp>

#include <vector>

#include "platform/engine.h"

namespace savia {

// Turns its object at a constant rate (degrees per second of game time).
class Girador : public Component {
  SAVIA_COMPONENT(Girador)
 public:
  glm::vec3 gradosPorSegundo{0, 90, 0};
  static void reflect(Reflect<Girador>& r) { r.field("gradosPorSegundo", &Girador::gradosPorSegundo); }
  void update() override;
};

// Clones a template every `intervalo` seconds of game time at a random point
// within `radio` of itself, logging each clone.
class GeneradorDeClones : public Component {
  SAVIA_COMPONENT(GeneradorDeClones)
 public:
  Template plantilla;
  float intervalo = 1;
  float radio = 3;
  int maximo = 0;  // 0: no limit
  static void reflect(Reflect<GeneradorDeClones>& r) {
    r.field("plantilla", &GeneradorDeClones::plantilla)
        .field("intervalo", &GeneradorDeClones::intervalo)
        .field("radio", &GeneradorDeClones::radio)
        .field("maximo", &GeneradorDeClones::maximo);
  }
  void start() override;
  int creados() const { return creados_; }

 private:
  Routine generar();
  int creados_ = 0;
};

// Destroys its object `retraso` seconds after its first frame, through a
// delayed call of "Destruir".
class AutoDestruccion : public Component {
  SAVIA_COMPONENT(AutoDestruccion)
 public:
  float retraso = 2.5f;
  static void reflect(Reflect<AutoDestruccion>& r) {
    r.field("retraso", &AutoDestruccion::retraso).message<&AutoDestruccion::Destruir>("Destruir");
  }
  void start() override;
  void Destruir();
};

// Logs a numbered beat every `periodo` seconds of game time, and a line
// every `periodoReal` unscaled seconds, from two routines.
class Latido : public Component {
  SAVIA_COMPONENT(Latido)
 public:
  float periodo = 2;
  float periodoReal = 5;
  static void reflect(Reflect<Latido>& r) {
    r.field("periodo", &Latido::periodo).field("periodoReal", &Latido::periodoReal);
  }
  void onEnable() override;

 private:
  Routine latir();
  Routine contarReal();
  int latidos_ = 0;
};

// Logs the listed keys when they are pressed (handy with --input scripts).
class RegistroDeTeclas : public Component {
  SAVIA_COMPONENT(RegistroDeTeclas)
 public:
  std::vector<KeyCode> teclas;
  static void reflect(Reflect<RegistroDeTeclas>& r) { r.field("teclas", &RegistroDeTeclas::teclas); }
  void update() override;
};

}  // namespace savia
