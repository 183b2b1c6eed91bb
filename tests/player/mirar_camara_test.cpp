/*
 * Checks that an object with MirarCamara points its forward axis away from the main camera after a
 * single frame, and keeps its rotation when there is no main camera.
 */
#include <gtest/gtest.h>

#include "camera_fixture.h"
#include "platform/render/camera.h"
#include "player/mirar_camara.h"

namespace savia::test {
namespace {

using MirarCamaraTest = CameraTest;

TEST_F(MirarCamaraTest, ANameBoardFacesAwayFromTheMainCameraWhereverItMoves) {
  GameObject& camara = world().createObject("Main Camera");
  camara.setTag("MainCamera");
  camara.addComponent<Camera>();
  camara.transform().setPosition({0, 2, 0});
  GameObject& cartel = world().createObject("Cartel");
  cartel.addComponent<MirarCamara>();

  for (glm::vec3 pos : {glm::vec3(0, 2, 5), glm::vec3(-4, 0, -3), glm::vec3(3, 6, 1)}) {
    cartel.transform().setPosition(pos);
    frames(1, kDtCamara);
    // Forward has to run from the camera to the board: with the board at (0, 2, 5) and the camera
    // at (0, 2, 0) it is (0, 0, 1).
    EXPECT_TRUE(cercaDe(cartel.transform().forward(), glm::normalize(pos - glm::vec3(0, 2, 0))));
  }
}

TEST_F(MirarCamaraTest, WithoutAMainCameraTheBoardKeepsItsRotation) {
  GameObject& cartel = world().createObject("Cartel");
  cartel.transform().setEulerAngles({0, 90, 0});
  cartel.addComponent<MirarCamara>();
  frames(3, kDtCamara);
  EXPECT_TRUE(cercaDe(cartel.transform().forward(), {1, 0, 0}));
}

}  // namespace
}  // namespace savia::test
