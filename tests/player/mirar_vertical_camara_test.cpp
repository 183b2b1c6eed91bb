/*
 * Checks that MirarVerticalCamara turns the camera's pitch into a roll of the arm, with the sign
 * reversed and the result held between -30 and 60, while the arm's own pitch and yaw stay as they
 * were. The roll nears its target over many frames, so tests that want the settled value run 240
 * of them.
 */
#include <gtest/gtest.h>

#include "camera_fixture.h"
#include "player/angulo_centrado.h"
#include "player/mirar_vertical_camara.h"

namespace savia::test {
namespace {

class MirarVerticalCamaraTest : public CameraTest {
 public:
  GameObject* camara = nullptr;
  GameObject* brazo = nullptr;
  MirarVerticalCamara* inclinacion = nullptr;

  void montar(float pitchCamara, glm::vec3 brazoInicial = {0, 0, 0}) {
    camara = &world().createObject("Camara");
    camara->transform().setLocalEulerAngles({pitchCamara, 30, 0});
    // Detached until the camera reference is set, so the component starts with it.
    brazo = &world().createDetached("Brazo");
    brazo->transform().setLocalEulerAngles(brazoInicial);
    inclinacion = &brazo->addComponent<MirarVerticalCamara>();
    inclinacion->camara = ref(camara->transform());
    world().enter(*brazo);
  }
  // Brings the angle into a signed range, so that a roll stored as 330 compares as -30.
  float roll() const { return anguloCentrado(brazo->transform().localEulerAngles().z); }
};

TEST_F(MirarVerticalCamaraTest, TheRollFollowsThePitchWithinTheLimits) {
  struct Caso {
    const char* nombre;
    float pitch, roll;
  } casos[] = {
      {"level", 0, 0},
      {"down 40 stops at 30 down", 40, -30},
      {"down 20", 20, -20},
      {"up 50", -50, 50},
      {"up 80 stops at 60 up", -80, 60},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    // A fresh world for each case, so the previous camera and arm are gone.
    TearDown();
    SetUp();
    montar(caso.pitch, {12, -25, 0});
    frames(240, kDtCamara);
    EXPECT_NEAR(roll(), caso.roll, 0.05f);
    const glm::vec3 e = brazo->transform().localEulerAngles();
    EXPECT_NEAR(anguloCentrado(e.x), 12, 0.05f) << "pitch kept";
    EXPECT_NEAR(anguloCentrado(e.y), -25, 0.05f) << "yaw kept";
  }
}

TEST_F(MirarVerticalCamaraTest, TheRollMovesBySpeedTimesFrameTimeAlongTheShortWay) {
  // From a roll of 170 towards -30 the short way is through 180 (160 degrees
  // of the way), not back through 0 (200).
  montar(40, {0, 0, 170});
  frames(1, kDtCamara);
  // The share of the remaining angle covered in one frame, at a speed of 5 per second.
  const float paso = 5 * kDtCamara;
  EXPECT_NEAR(roll(), anguloCentrado(170 + 160 * paso), 0.05f);
  frames(240, kDtCamara);
  EXPECT_NEAR(roll(), -30, 0.05f);
}

TEST_F(MirarVerticalCamaraTest, WithoutACameraThePartStaysAsItIs) {
  montar(40, {0, 0, 15});
  inclinacion->camara = {};
  frames(30, kDtCamara);
  EXPECT_NEAR(roll(), 15, 1e-3f);
}

}  // namespace
}  // namespace savia::test
