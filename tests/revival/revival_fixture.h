/*
 * Sets up a player, a separate health object and two switched-off screen templates, all linked
 * through the health. A test hits the health and steps frames; the helpers then find the screens
 * by the "(Clone)" name their copies get.
 */
#pragma once
// The single-player health with its revival and game-over screen templates.
#include <string>

#include "platform/ui/ui.h"
#include "revival/pantalla_revivir.h"
#include "revival/salud_jugador.h"
#include "support/world_fixture.h"

namespace savia::test {

// A power of two, so a countdown from 15 takes exactly 480 frames without rounding drift.
constexpr float kDtRevivir = 1.f / 32.f;

class SaludJugadorTest : public WorldTest {
 public:
  void frames(int n, float dt = kDtRevivir) { WorldTest::frames(n, dt); }
  void SetUp() override {
    WorldTest::SetUp();
    jugador = &world().createObject("Jugador");

    // Stays outside the world until its text is linked, so the screen never enters without it.
    GameObject& pantalla = world().createDetached("PantallaRevivir");
    pantalla.setActive(false);
    pantalla.addComponent<UiCanvas>();
    GameObject& texto = world().createDetached("Cuenta");
    texto.transform().setParent(&pantalla.transform(), false);
    auto& t = texto.addComponent<UiText>();
    auto& p = pantalla.addComponent<PantallaRevivir>();
    p.textoCuenta = handleOf(&t);
    world().enter(pantalla);

    GameObject& fin = world().createObject("GameOver");
    fin.setActive(false);

    GameObject& o = world().createObject("Salud");
    salud = &o.addComponent<SaludJugador>();
    salud->pantallaRevivirPrefab.object = pantalla.handle();
    salud->pantallaGameOverPrefab.object = fin.handle();
    salud->objetoJugador = jugador->handle();
    frames(1);
  }
  // Counts hidden copies too, whereas pantalla and cuenta find active ones only.
  int pantallas() { return static_cast<int>(world().findAll("PantallaRevivir(Clone)", true).size()); }
  int finales() { return static_cast<int>(world().findAll("GameOver(Clone)", true).size()); }
  PantallaRevivir* pantalla() {
    // Gives null when no screen is up, so check it before use.
    GameObject* o = world().find("PantallaRevivir(Clone)");
    return o ? o->getComponent<PantallaRevivir>() : nullptr;
  }
  std::string cuenta() {
    GameObject* o = world().find("PantallaRevivir(Clone)");
    return o ? o->getComponentInChildren<UiText>()->text : std::string("(sin pantalla)");
  }

  GameObject* jugador = nullptr;
  SaludJugador* salud = nullptr;
};

}  // namespace savia::test
