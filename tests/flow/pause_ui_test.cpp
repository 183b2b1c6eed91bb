/*
 * Presses Escape on a world holding a PauseUI and checks both halves of the toggle: the first
 * press stops time, shows the label and switches behaviours off, and the next one undoes it. The
 * fixture creates the label and the pause and runs one frame before a test adds its own objects,
 * so the pause has to find them when it starts. Several tests look at the edges of the undo: what
 * was already off, what was destroyed meanwhile, and which engine components are left alone.
 */
#include "flow/pause_ui.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/animation/animator.h"
#include "platform/physics/physics.h"
#include "player/camera_look_input.h"
#include "support/world_fixture.h"

namespace savia::test {
namespace {

// A game behaviour that counts its updates.
class ContadorDePausa : public Component {
  SAVIA_COMPONENT(ContadorDePausa)
 public:
  // Goes up only in frames where the component really runs, so a steady count shows that it was
  // held still.
  int updates = 0;
  void update() override { ++updates; }
};
SAVIA_REGISTER(ContadorDePausa)

class PauseUITest : public WorldTest {
 public:
  void SetUp() override {
    WorldTest::SetUp();
    texto = &world().createObject("TextoPausa").addComponent<UiText>();
    texto->text = "PAUSA";
    pausa = &world().createObject("Pausa").addComponent<PauseUI>();
    pausa->pauseText = handleOf(texto);
    frames(1);
  }
  // Press and release each get a frame, so one call toggles the pause once and the key is up again
  // for the next call.
  void escape() {
    world().service<Input>().keyEvent("Escape", true);
    frames(1);
    world().service<Input>().keyEvent("Escape", false);
    frames(1);
  }
  UiText* texto = nullptr;
  PauseUI* pausa = nullptr;
};

// The pause is read over a bright scene: dimmed behind the label, no
// crosshair on top, a free cursor; resuming gives back the cursor it found.
TEST_F(PauseUITest, ThePauseDimsTheSceneHidesTheCrosshairAndFreesTheCursor) {
  GameObject& hud = world().createObject("HUD");
  // The label moves under a canvas of order 10, so the backdrop is expected at 10 - 1 = 9: over
  // the scene but under the text.
  hud.addComponent<UiCanvas>().sortingOrder = 10;
  texto->transform().setParent(&hud.transform());
  GameObject& camara = world().createObject("Camara");
  camara.addComponent<Camera>();
  auto& rig = camara.addComponent<CameraLookInput>();
  rig.playerBody = handleOf(&world().createObject("Heroe").transform());
  rig.pivotNormal = rig.playerBody;
  UiImage& puntero = world().createObject("Puntero").addComponent<UiImage>();
  rig.punteroNormal = handleOf(&puntero);
  frames(1);
  ASSERT_TRUE(puntero.gameObject().activeSelf());
  UiService& ui = world().service<UiService>();
  // A locked, hidden cursor is the opposite of what the pause sets, so getting it back on resume
  // cannot happen by chance.
  ui.setCursor(CursorLockMode::Locked, false);

  escape();
  GameObject* fondo = pausa->Fondo();
  ASSERT_NE(fondo, nullptr);
  EXPECT_TRUE(fondo->activeInHierarchy());
  EXPECT_EQ(fondo->getComponent<UiCanvas>()->sortingOrder, 9) << "just below the label's canvas";
  // Together the two bounds on alpha demand a backdrop that darkens visibly yet lets the scene
  // show through.
  EXPECT_LT(fondo->getComponent<UiImage>()->color.a, 1.f);
  EXPECT_GT(fondo->getComponent<UiImage>()->color.a, 0.3f);
  EXPECT_FALSE(puntero.gameObject().activeSelf()) << "no crosshair over the pause";
  EXPECT_EQ(ui.cursor().lockState, CursorLockMode::None);
  EXPECT_TRUE(ui.cursor().visible);

  escape();
  EXPECT_FALSE(fondo->activeInHierarchy());
  EXPECT_TRUE(puntero.gameObject().activeSelf()) << "the rig shows it again";
  EXPECT_EQ(ui.cursor().lockState, CursorLockMode::Locked);
  EXPECT_FALSE(ui.cursor().visible);
}

TEST_F(PauseUITest, EscapePausesAndTheNextEscapeResumes) {
  EXPECT_FALSE(texto->gameObject().activeSelf()) << "hidden before the first frame";
  ContadorDePausa& heroe = world().createObject("Heroe").addComponent<ContadorDePausa>();
  ContadorDePausa& zombie = world().createObject("Zombie").addComponent<ContadorDePausa>();
  frames(2);
  // The second round shows that the cycle can repeat: entries left over from the first would upset
  // the count of two below.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    escape();
    EXPECT_TRUE(pausa->isPaused);
    EXPECT_EQ(world().timeScale(), 0);
    EXPECT_TRUE(texto->gameObject().activeSelf());
    EXPECT_TRUE(texto->isActiveAndEnabled()) << "the pause label stays visible";
    EXPECT_FALSE(heroe.enabled());
    EXPECT_FALSE(zombie.enabled());
    // Exactly the hero and the zombie: neither the label nor the pause itself may be listed, or
    // the text would vanish and Escape would go unread.
    ASSERT_EQ(pausa->scriptsToDisable.size(), 2u);
    const int before = heroe.updates;
    frames(5);
    EXPECT_EQ(heroe.updates, before);
    escape();
    EXPECT_FALSE(pausa->isPaused);
    EXPECT_EQ(world().timeScale(), 1);
    EXPECT_FALSE(texto->gameObject().activeSelf());
    EXPECT_TRUE(heroe.enabled());
    EXPECT_TRUE(zombie.enabled());
    EXPECT_TRUE(pausa->scriptsToDisable.empty());
    EXPECT_TRUE(pausa->enabled());
  }
}

TEST_F(PauseUITest, WhatTheLevelHadSwitchedOffStaysOffAfterResume) {
  ContadorDePausa& apagado = world().createObject("Apagado").addComponent<ContadorDePausa>();
  // Two ways of being off: here the component itself is disabled, while below an enabled component
  // sits on an inactive object. Resuming must enable only what the pause disabled.
  apagado.setEnabled(false);
  GameObject& inactivo = world().createObject("Inactivo");
  ContadorDePausa& enInactivo = inactivo.addComponent<ContadorDePausa>();
  inactivo.setActive(false);
  escape();
  escape();
  EXPECT_FALSE(apagado.enabled());
  EXPECT_TRUE(enInactivo.enabled()) << "components of inactive objects are not touched";
  EXPECT_FALSE(inactivo.activeSelf());
}

TEST_F(PauseUITest, AComponentDestroyedDuringThePauseIsSkipped) {
  ContadorDePausa& a = world().createObject("A").addComponent<ContadorDePausa>();
  ContadorDePausa& b = world().createObject("B").addComponent<ContadorDePausa>();
  escape();
  world().destroy(a.gameObject());
  // Lets the destruction take effect while still paused, so resuming meets an entry whose
  // component is gone and must still reach b. From here on the reference a must not be used.
  frames(1);
  escape();
  EXPECT_TRUE(b.enabled());
  EXPECT_FALSE(pausa->isPaused);
}

TEST_F(PauseUITest, EngineComponentsAreFrozenByTheTimeScaleNotSwitchedOff) {
  GameObject& zombie = world().createObject("Zombie");
  auto& anim = zombie.addComponent<Animator>();
  auto& col = zombie.addComponent<SphereCollider>();
  auto& img = world().createObject("Barra").addComponent<UiImage>();
  auto& boton = world().createObject("Boton").addComponent<UiButton>();
  // Buttons are the exception among these engine components: the pause disables them and the
  // resume has to enable them again.
  escape();
  EXPECT_TRUE(anim.enabled());
  EXPECT_TRUE(col.enabled());
  EXPECT_TRUE(img.enabled());
  EXPECT_FALSE(boton.enabled()) << "player input is held back during the pause";
  escape();
  EXPECT_TRUE(boton.enabled());
}

}  // namespace
}  // namespace savia::test
