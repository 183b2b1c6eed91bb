#pragma once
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
// active while the hero is down.
class PostMuerteHandler : public Component {
  SAVIA_COMPONENT(PostMuerteHandler)
 public:
  static constexpr std::string_view kTextoCuenta = "Tiempo restante: ";

  Handle<GameObject> jugador;
  Handle<SaludEntidad> saludJugador;
  Template objetoPostMuerte;
  Template contadorPrefab;
  float tiempoParaDesaparecer = 15;
  float rangoDeteccion = 3;
  float tiempoRevivir = 2;
  std::vector<Handle<Transform>> jugadoresAsignadores;
  Handle<UiButton> botonRevivir;
  Handle<GameObject> efectoRevivirExistente;
  float duracionEfecto = 2;

  static void reflect(Reflect<PostMuerteHandler>& r) {
    r.field("jugador", &PostMuerteHandler::jugador)
        .field("saludJugador", &PostMuerteHandler::saludJugador)
        .field("objetoPostMuerte", &PostMuerteHandler::objetoPostMuerte)
        .field("contadorPrefab", &PostMuerteHandler::contadorPrefab)
        .field("tiempoParaDesaparecer", &PostMuerteHandler::tiempoParaDesaparecer)
        .field("rangoDeteccion", &PostMuerteHandler::rangoDeteccion)
        .field("tiempoRevivir", &PostMuerteHandler::tiempoRevivir)
        .field("jugadoresAsignadores", &PostMuerteHandler::jugadoresAsignadores)
        .field("botonRevivir", &PostMuerteHandler::botonRevivir)
        .field("efectoRevivirExistente", &PostMuerteHandler::efectoRevivirExistente)
        .field("duracionEfecto", &PostMuerteHandler::duracionEfecto)
        .field("instanciaPostMuerte", &PostMuerteHandler::instanciaPostMuerte)
        .field("instanciaContador", &PostMuerteHandler::instanciaContador)
        .field("estaEnPostMuerte", &PostMuerteHandler::estaEnPostMuerte)
        .field("tiempoRestante", &PostMuerteHandler::tiempoRestante)
        .field("contadorRevivir", &PostMuerteHandler::contadorRevivir)
        .message<&PostMuerteHandler::RevivirJugador>("RevivirJugador")
        .message<&PostMuerteHandler::DesactivarEfecto>("DesactivarEfecto");
  }

  void RevivirJugador();
  void DesactivarEfecto();

  bool EstaEnPostMuerte() const { return estaEnPostMuerte; }
  float TiempoRestante() const { return tiempoRestante; }
  float ContadorRevivir() const { return contadorRevivir; }
  GameObject* InstanciaPostMuerte() const { return instanciaPostMuerte.get(); }
  GameObject* InstanciaContador() const { return instanciaContador.get(); }

  void start() override;
  void update() override;

 private:
  void RevisarSalud();
  void mostrarBoton(bool visible);
  void destruirInstancias();
  bool alguienCerca() const;

  Handle<GameObject> instanciaPostMuerte;
  Handle<GameObject> instanciaContador;
  bool estaEnPostMuerte = false;
  float tiempoRestante = 0;
  float contadorRevivir = 0;
};

}  // namespace savia
