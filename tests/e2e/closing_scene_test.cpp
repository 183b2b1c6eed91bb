// After the last wave the E key leaves the battle for the closing scene the
// level names; that scene must load, stand on its own and have ways out: back
// to the menu, on to the credits, a pause, and quitting.
#include <gtest/gtest.h>

#include <functional>

#include "e2e/e2e_support.h"
#include "platform/engine.h"
#include "waves/oleadas.h"

namespace savia::e2e {
namespace {

constexpr float kDt = 0.05f;

class ClosingSceneTest : public E2eTest {
 public:
  void SetUp() override {
    E2eTest::SetUp();
    WorldOptions o;
    o.assetsDir = SAVIA_ASSETS_DIR;
    o.prefsDir = dir() / "prefs";
    world_ = std::make_unique<World>(o);
    world_->log().setConsole(false);
  }
  World& world() { return *world_; }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world().step(kDt);
  }
  void pulsar(const char* tecla) {
    world().service<Input>().keyEvent(tecla, true);
    frames(1);
    world().service<Input>().keyEvent(tecla, false);
    frames(1);
  }
  const std::string& escena() { return world().service<SceneService>().activeSceneName(); }
  bool activo(const char* path) {
    GameObject* o = world().find(path, true);
    return o && o->activeInHierarchy();
  }

 private:
  std::unique_ptr<World> world_;
};

TEST_F(ClosingSceneTest, TheEKeyAfterTheLastWaveOpensTheClosingScene) {
  ASSERT_TRUE(world().service<SceneService>().loadSceneNow("Zona1"));
  InputEvent e;
  e.frame = 4;
  e.kind = InputEvent::Kind::KeyPress;
  e.key = "E";
  world().service<Input>().setScript({e});
  frames(2);
  Oleadas* director = world().findObjectOfType<Oleadas>();
  ASSERT_TRUE(director);
  EXPECT_EQ(director->nombreEscenaFinal, "Final");
  // The game is complete as far as the director knows: the key now acts.
  director->esperandoReinicio = true;
  frames(4);
  EXPECT_EQ(escena(), "Final");
  EXPECT_TRUE(world().find("Pantalla/Titulo"));
  EXPECT_EQ(world().log().countCaptured(LogLevel::Error, ""), 0);
  EXPECT_EQ(world().log().countCaptured(LogLevel::Warning, ""), 0);
}

TEST_F(ClosingSceneTest, ItsButtonsShowOnceFinalAnimHasPlayed) {
  ASSERT_TRUE(world().service<SceneService>().loadSceneNow("Final"));
  frames(2);
  EXPECT_FALSE(activo("Pantalla/Volver"));
  EXPECT_FALSE(activo("Pantalla/Salir"));
  EXPECT_TRUE(activo("Pantalla/Ayuda")) << "the keys are named from the start";
  frames(static_cast<int>(3.0f / kDt));  // FinalAnim lasts 3 s
  EXPECT_TRUE(activo("Pantalla/Volver"));
  EXPECT_TRUE(activo("Pantalla/Salir"));
  EXPECT_TRUE(world().service<UiService>().cursor().visible) << "a pointer to click them with";
  EXPECT_EQ(world().log().countCaptured(LogLevel::Error, ""), 0);
}

struct Salida {
  const char* nombre;
  std::function<void(ClosingSceneTest&)> accion;
  const char* escena;  // where it leads ("Final": it stays)
  bool sale;           // the run is asked to end
};

TEST_F(ClosingSceneTest, EveryWayOutLeadsWhereItSays) {
  const Salida salidas[] = {
      {"Backspace", [](ClosingSceneTest& t) { t.pulsar("Backspace"); }, "MenuPrincipal", false},
      {"E", [](ClosingSceneTest& t) { t.pulsar("E"); }, "Creditos", false},
      {"Return", [](ClosingSceneTest& t) { t.pulsar("Return"); }, "Final", false},
      {"Volver al menú",
       [](ClosingSceneTest& t) { EXPECT_TRUE(t.world().find("Pantalla/Volver")->getComponent<UiButton>()->click()); },
       "MenuPrincipal", false},
      {"Salir del juego",
       [](ClosingSceneTest& t) { EXPECT_TRUE(t.world().find("Pantalla/Salir")->getComponent<UiButton>()->click()); },
       "Final", true},
  };
  for (const Salida& s : salidas) {
    SCOPED_TRACE(s.nombre);
    SetUp();
    ASSERT_TRUE(world().service<SceneService>().loadSceneNow("Final"));
    frames(static_cast<int>(3.0f / kDt) + 2);
    s.accion(*this);
    frames(2);
    EXPECT_EQ(escena(), s.escena);
    EXPECT_EQ(world().quitRequested(), s.sale);
    EXPECT_EQ(world().log().countCaptured(LogLevel::Error, ""), 0);
  }
}

TEST_F(ClosingSceneTest, EscapePausesAndResumes) {
  ASSERT_TRUE(world().service<SceneService>().loadSceneNow("Final"));
  frames(2);
  EXPECT_FALSE(activo("Pantalla/Pausa"));
  pulsar("Escape");
  EXPECT_TRUE(activo("Pantalla/Pausa"));
  EXPECT_EQ(world().timeScale(), 0.f);
  // Paused, E leads nowhere: the key components are switched off.
  pulsar("E");
  EXPECT_EQ(escena(), "Final");
  pulsar("Escape");
  EXPECT_FALSE(activo("Pantalla/Pausa"));
  EXPECT_EQ(world().timeScale(), 1.f);
}

}  // namespace
}  // namespace savia::e2e
