#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "camera_fixture.h"
#include "platform/render/camera.h"
#include "player/cam_col.h"

namespace savia::test {
namespace {

constexpr int kCapaMuro = 13;

// A target at the origin and an orbit camera placed the way a level places
// it: its forward axis pointing away from the target, at its distance.
class CamColTest : public CameraTest {
 public:
  GameObject* objetivo = nullptr;
  GameObject* camara = nullptr;
  CamCol* orbita = nullptr;

  void montar(glm::vec3 angulos = {0, 0, 0}, float distancia = 5, bool conObjetivo = true) {
    objetivo = &world().createObject("Heroe");
    GameObject& c = world().createDetached("CamaraLejana");
    c.transform().setEulerAngles(angulos);
    c.transform().setPosition(c.transform().forward() * distancia);
    orbita = &c.addComponent<CamCol>();
    if (conObjetivo) orbita->objetivo = ref(objetivo->transform());
    orbita->colisionLayers = LayerMask::of(kCapaMuro);
    world().enter(c);
    camara = &c;
    frames(1, kDtCamara);
  }
  glm::vec3 posicion() const { return camara->transform().position(); }
};

TEST_F(CamColTest, WithoutATargetItSaysSoAndSwitchesOff) {
  world().log().setCapture(true);
  montar({0, 0, 0}, 5, false);
  EXPECT_EQ(world().log().countCaptured(LogLevel::Error, "CamCol: Asigna un objetivo (jugador)."), 1);
  EXPECT_FALSE(orbita->enabled());
  frames(5, kDtCamara);
  EXPECT_TRUE(cercaDe(posicion(), {0, 0, 5}));
}

TEST_F(CamColTest, ACameraPlacedAlongItsForwardAxisStartsWhereItStands) {
  // A camera tilted up reads a pitch near 360; it must start tilted up, not at
  // the lowest limit.
  for (glm::vec3 angulos : {glm::vec3(0, 0, 0), glm::vec3(20, 90, 0), glm::vec3(-10, 200, 0)}) {
    SCOPED_TRACE(angulos.x);
    TearDown();
    SetUp();
    montar(angulos);
    const glm::vec3 inicio = angulos == glm::vec3(0) ? glm::vec3(0, 0, 5) : posicion();
    EXPECT_NEAR(glm::length(posicion()), 5, 1e-3f);
    frames(30, kDtCamara);
    EXPECT_TRUE(cercaDe(posicion(), inicio, 1e-3f)) << "no jump at the first frames";
    EXPECT_NEAR(orbita->rotY, angulos.x, 1e-3f);
    // It looks back at the point 1.5 above the target.
    const glm::vec3 mirada = glm::normalize(glm::vec3(0, 1.5f, 0) - posicion());
    EXPECT_TRUE(cercaDe(camara->transform().forward(), mirada, 1e-3f));
  }
}

TEST_F(CamColTest, WallsPullTheCameraInButNeverNearerThanItsMinimum) {
  struct Caso {
    const char* nombre;
    float muro;  // distance of the wall's near face from the target; 0: none
    bool trigger;
    float distanciaMinima;  // 0: the default
    float distancia;
  } casos[] = {
      {"no wall", 0, false, 0, 5},
      {"wall at 3", 3, false, 0, 2.8f},
      {"wall at 0.25 gives 0.1, not 0.05", 0.25f, false, 0, 0.1f},
      {"a trigger volume is no wall", 3, true, 0, 5},
      {"a minimum of 0.9 keeps it out of a body around the target", 0.25f, false, 0.9f, 0.9f},
      {"a wall beyond the minimum still pulls it in", 3, false, 0.9f, 2.8f},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    TearDown();
    SetUp();
    if (caso.muro > 0) caja("Muro", {0, 0, caso.muro + 0.05f}, {4, 4, 0.1f}, kCapaMuro, caso.trigger);
    montar();
    if (caso.distanciaMinima > 0) orbita->distanciaMinima = caso.distanciaMinima;
    frames(120, kDtCamara);
    EXPECT_TRUE(cercaDe(posicion(), {0, 0, caso.distancia}, 2e-3f));
  }
}

TEST_F(CamColTest, ItLooksAtItsFramingHeightAboveTheTarget) {
  for (float altura : {1.5f, 0.9f, 0.f}) {
    SCOPED_TRACE(altura);
    TearDown();
    SetUp();
    montar({-20, 180, 0});
    orbita->alturaMirada = altura;
    frames(2, kDtCamara);
    const glm::vec3 mirada = glm::normalize(glm::vec3(0, altura, 0) - posicion());
    EXPECT_TRUE(cercaDe(camara->transform().forward(), mirada, 1e-3f));
  }
}

// Each hero of a team has its own far camera; only the one the player looks
// through answers the mouse, the others keep their view for a switch.
TEST_F(CamColTest, OnlyTheCameraInUseAnswersTheMouseButAllFollowTheirTargets) {
  montar();
  Camera& vista = camara->addComponent<Camera>();
  for (bool encendida : {false, true}) {
    SCOPED_TRACE(encendida);
    vista.setEnabled(encendida);
    const float antes = orbita->rotX;
    raton({10, 0});
    EXPECT_NEAR(orbita->rotX - antes, encendida ? 200 * kDtCamara : 0, 1e-3f);
  }
  vista.setEnabled(false);
  const float rumbo = orbita->rotX;
  objetivo->transform().setPosition({3, 0, 0});
  frames(120, kDtCamara);
  const glm::vec3 direccion = quatFromEuler({0, rumbo, 0}) * glm::vec3(0, 0, 1);
  EXPECT_TRUE(cercaDe(posicion(), glm::vec3(3, 0, 0) + direccion * 5.f, 1e-2f)) << "an unused camera still follows";
}

TEST_F(CamColTest, MouseOrbitsTheTargetWithinThePitchLimits) {
  montar();
  raton({10, 0});  // Mouse X = 1: 200 degrees per second
  EXPECT_NEAR(orbita->rotX, 200 * kDtCamara, 1e-3f);
  std::vector<float> limites;
  for (float paso : {1000.f, -1000.f}) {
    for (int i = 0; i < 30; ++i) raton({0, paso});
    limites.push_back(orbita->rotY);
  }
  std::sort(limites.begin(), limites.end());
  EXPECT_EQ(limites, (std::vector<float>{-45, 75}));
  frames(120, kDtCamara);
  EXPECT_NEAR(glm::length(posicion()), 5, 1e-2f) << "the orbit keeps its distance";
}

}  // namespace
}  // namespace savia::test
