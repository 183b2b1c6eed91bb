/*
 * Checks that a ControladorDispositivos switches a CharacterController off on entering the world,
 * whether that controller sits on the same object or is reached through the component's
 * characterController field, and that finding none is logged as an error. Where a controller
 * exists, the component's object is built detached and entered last, so everything is in place
 * when the component starts.
 */
#include <gtest/gtest.h>

#include "platform/physics/physics.h"
#include "player/controlador_dispositivos.h"
#include "support/world_fixture.h"

namespace savia::test {
namespace {

class ControladorDispositivosTest : public WorldTest {};

TEST_F(ControladorDispositivosTest, SwitchesTheCharacterControllerOffForGoodWhenLoaded) {
  GameObject& o = world().createDetached("Heroe");
  auto& cc = o.addComponent<CharacterController>();
  o.addComponent<ControladorDispositivos>();
  world().enter(o);
  EXPECT_FALSE(cc.enabled());
  EXPECT_EQ(world().log().countCaptured(LogLevel::Info, "[ControladorDispositivos] CharacterController desactivado"), 1);
  // More frames show that nothing switches the controller back on.
  frames(3);
  EXPECT_FALSE(cc.enabled());
}

TEST_F(ControladorDispositivosTest, UsesTheLevelsReferenceWhenSet) {
  GameObject& cuerpo = world().createObject("Cuerpo");
  auto& cc = cuerpo.addComponent<CharacterController>();
  GameObject& o = world().createDetached("Mando");
  // Mando has no controller of its own, so only this reference can lead to the one on Cuerpo.
  o.addComponent<ControladorDispositivos>().characterController = handleOf(&cc);
  world().enter(o);
  EXPECT_FALSE(cc.enabled());
}

TEST_F(ControladorDispositivosTest, WithoutCharacterControllerItReportsIt) {
  world().createObject("Heroe").addComponent<ControladorDispositivos>();
  EXPECT_EQ(world().log().countCaptured(LogLevel::Error, "[ControladorDispositivos] No se encontró ningún CharacterController"), 1);
}

}  // namespace
}  // namespace savia::test
