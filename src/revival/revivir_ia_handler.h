#pragma once
#include <string_view>

#include "bots/vornak_ia.h"
#include "combat/salud_entidad.h"
#include "platform/engine.h"
#include "platform/input/keys.h"

namespace savia {

// The revival of a fallen companion. When the companion's health runs out
// its hero object is hidden and a fallen body is placed where it stood; the
// player's hero standing within `rangoRevivir` of the body sees the prompt,
// and holding `teclaRevivir` there for `tiempoParaRevivir` seconds without a
// break brings the companion back at full health. No expiry, no limit.
// Sits on an object that stays active while the companion is down; works
// only while the companion's bot component is enabled.
class RevivirIAHandler : public Component {
  SAVIA_COMPONENT(RevivirIAHandler)
 public:
  SAVIA_FIELD(Handle<GameObject>, jugadorIA);
  SAVIA_FIELD(Handle<SaludEntidad>, saludIA);
  SAVIA_FIELD(Handle<VornakIA>, iaController);
  SAVIA_FIELD(Handle<Transform>, jugadorPrincipal);
  SAVIA_FIELD(Template, cuerpoCaidoPrefab);
  SAVIA_FIELD(Handle<GameObject>, textoUI);
  SAVIA_FIELD(float, rangoRevivir) = 3;
  SAVIA_FIELD(float, tiempoParaRevivir) = 5;
  SAVIA_FIELD(KeyCode, teclaRevivir){"E"};

  // Removes the body and brings the companion back at full health, its bar
  // redrawn at once; does nothing while the companion is up (no body).
  void RevivirJugadorIA();

  GameObject* InstanciaCuerpoCaido() const { return instanciaCuerpoCaido.get(); }
  float TiempoPresionado() const { return tiempoPresionado; }
  bool EstaCerca() const { return estaCerca; }

  void start() override;
  void update() override;

 private:
  bool referenciasListas() const;
  void DetectarCaida(SaludEntidad& salud);
  bool jugadorEnAlcance(const GameObject& cuerpo) const;
  void mostrarTexto(bool visible);

  SAVIA_STATE(Handle<GameObject>, instanciaCuerpoCaido);
  SAVIA_STATE(float, tiempoPresionado) = 0;
  SAVIA_STATE(bool, estaCerca) = false;
};

}  // namespace savia
