#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "combat/salud_entidad.h"
#include "platform/engine.h"
#include "platform/ui/ui.h"

namespace savia {

// The revive point of one hero. When the hero falls its object is hidden, a
// marker appears where it fell with a countdown and an optional button, and
// for `tiempoParaDesaparecer` seconds an assigned hero standing by the marker
// for `tiempoRevivir` seconds, or the button, brings it back at full health.
// Past that the hero is removed for good. Sits on an object that stays
// active while the hero is down. The fall is said on screen ("NOMBRE ha
// caído", over the countdown, both on dark panels) and so is the loss
// ("NOMBRE se ha perdido").
class PostMuerteHandler : public Component {
  SAVIA_COMPONENT(PostMuerteHandler)
 public:
  static constexpr std::string_view kTextoCuenta = "Tiempo restante: ";

  SAVIA_FIELD(Handle<GameObject>, jugador);
  SAVIA_FIELD(Handle<SaludEntidad>, saludJugador);
  SAVIA_FIELD(Template, objetoPostMuerte);
  SAVIA_FIELD(Template, contadorPrefab);
  SAVIA_FIELD(float, tiempoParaDesaparecer) = 15;
  SAVIA_FIELD(float, rangoDeteccion) = 3;
  SAVIA_FIELD(float, tiempoRevivir) = 2;
  SAVIA_FIELD(std::vector<Handle<Transform>>, jugadoresAsignadores);
  SAVIA_FIELD(Handle<UiButton>, botonRevivir);
  SAVIA_FIELD(Handle<GameObject>, efectoRevivirExistente);
  SAVIA_FIELD(float, duracionEfecto) = 2;
  // The hero's name in the notices; empty: the hero object's name.
  SAVIA_FIELD(std::string, nombreHeroe);

  static void reflect(Reflect<PostMuerteHandler>& r) {
    r.message<&PostMuerteHandler::RevivirJugador>("RevivirJugador")
        .message<&PostMuerteHandler::DesactivarEfecto>("DesactivarEfecto");
  }

  void RevivirJugador();
  void DesactivarEfecto();

  bool EstaEnPostMuerte() const { return estaEnPostMuerte; }
  float TiempoRestante() const { return tiempoRestante; }
  float ContadorRevivir() const { return contadorRevivir; }
  GameObject* InstanciaPostMuerte() const { return instanciaPostMuerte.get(); }
  GameObject* InstanciaContador() const { return instanciaContador.get(); }
  // The name the notices give the hero: `nombreHeroe`, else the hero object's.
  std::string NombreHeroe() const;

  void start() override;
  void update() override;

 private:
  void RevisarSalud();
  void mostrarBoton(bool visible);
  void destruirInstancias();
  bool alguienCerca() const;

  SAVIA_STATE(Handle<GameObject>, instanciaPostMuerte);
  SAVIA_STATE(Handle<GameObject>, instanciaContador);
  SAVIA_STATE(bool, estaEnPostMuerte) = false;
  SAVIA_STATE(float, tiempoRestante) = 0;
  SAVIA_STATE(float, contadorRevivir) = 0;
};

}  // namespace savia
