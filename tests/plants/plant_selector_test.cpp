/*
 * Checks the table from which a hero picks plants: opening and closing it, placing a plant, the
 * limit on living plants and the recharge of each entry. The fixture builds the hero, the
 * placement point, the table and its buttons, and leaves the selector disabled. A test adds
 * entries with `entrada`, starts the selector with `arrancar` and opens the table before it clicks
 * or calls the placement directly. Results are read from the clones, button colours, script
 * states, cursor, log and sounds.
 */
#include <gtest/gtest.h>

#include "combat/salud_entidad.h"
#include "plants/plant_selector.h"
#include "plants/plants_fixture.h"
#include "platform/audio/audio_source.h"
#include "platform/ui/ui_service.h"

namespace savia::test {
namespace {

constexpr Color kColorBoton{0.5f, 1.f, 0.25f, 0.8f};

// Switched on and off by the table; stands in for movement, jump and camera.
class ScriptDePrueba : public Component {
  SAVIA_COMPONENT(ScriptDePrueba)
 public:
  int avisos = 0;
  void Avisar() { ++avisos; }
  // The name given here is what `LevelCall::bind` looks up, so it must match the string used in
  // the listener test.
  static void reflect(Reflect<ScriptDePrueba>& r) { r.message<&ScriptDePrueba::Avisar>("Avisar"); }
};
SAVIA_REGISTER(ScriptDePrueba)

class PlantSelectorTest : public PlantsTest {
 public:
  void SetUp() override {
    PlantsTest::SetUp();
    suelo();
    heroe = &world().createObject("Heroe");
    punto = &world().createObject("PuntoPlanta", &heroe->transform());
    // The point is a child of the hero and hangs 3 units above the ground, so a placed plant has
    // to be brought down to it.
    punto->transform().setPosition({0, 3, 2});
    tabla = &world().createObject("Tabla");
    contador = &world().createObject("Contador").addComponent<UiText>();
    abrir = &world().createObject("Abrir").addComponent<UiButton>();
    movimiento = &heroe->addComponent<ScriptDePrueba>();
    salto = &heroe->addComponent<ScriptDePrueba>();
    camara = &heroe->addComponent<ScriptDePrueba>();

    selector = &heroe->addComponent<PlantSelector>();
    selector->setEnabled(false);  // set up below, started in the first frame
    selector->puntoPlanta = punto->transform().handle();
    selector->tablaPlantas = tabla->handle();
    selector->botonAbrirTabla = handleOf(abrir);
    selector->contadorPlantasTexto = handleOf(contador);
    selector->scriptsMovimiento = {movimiento->handle()};
    selector->scriptsSalto = {salto->handle()};
    selector->scriptsCamara = {camara->handle()};
    selector->layerSuelo = LayerMask::of(kCapaSuelo);
  }

  // An entry placing a fresh plant template, with its button in the table.
  UiButton& entrada(const std::string& nombre, float recarga) {
    GameObject& b = world().createObject("Boton" + nombre, &tabla->transform());
    // This colour is the full one that the recharge fade starts from and must come back to.
    b.addComponent<UiImage>().color = kColorBoton;
    UiButton& boton = b.addComponent<UiButton>();
    PlantaInfo info;
    info.nombre = nombre;
    info.prefabPlanta = plantilla(plantillaPlanta(nombre));
    info.boton = handleOf(&boton);
    info.tiempoRecarga = recarga;
    // The order of the `entrada` calls sets the index: the first entry is 0, the second 1. Tests
    // pass that index to `SeleccionarYPlantar`.
    selector->plantas.push_back(info);
    return boton;
  }
  // Entries and lists have to be in place before this call, since the selector prepares the
  // buttons when it starts. The frame lets that start run.
  void arrancar() {
    selector->setEnabled(true);
    frames(1);
  }
  void abrirTabla() {
    selector->ToggleTablaLogic(true);
    // A failed ASSERT leaves only this helper, so the calling test goes on after it.
    ASSERT_TRUE(selector->tablaAbierta());
  }
  const Cursor& cursor() { return world().service<UiService>().cursor(); }
  static Color colorDe(UiButton& b) { return b.gameObject().getComponent<UiImage>()->color; }
  static void esperarColor(const Color& c, const Color& esperado) {
    EXPECT_NEAR(c.r, esperado.r, 1e-3f);
    EXPECT_NEAR(c.g, esperado.g, 1e-3f);
    EXPECT_NEAR(c.b, esperado.b, 1e-3f);
    EXPECT_NEAR(c.a, esperado.a, 1e-3f);
  }

  GameObject* heroe = nullptr;
  GameObject* punto = nullptr;
  GameObject* tabla = nullptr;
  UiText* contador = nullptr;
  UiButton* abrir = nullptr;
  ScriptDePrueba* movimiento = nullptr;
  ScriptDePrueba* salto = nullptr;
  ScriptDePrueba* camara = nullptr;
  PlantSelector* selector = nullptr;
};

TEST_F(PlantSelectorTest, AClickAtTheLimitPlacesNothingUntilAPlantIsDestroyed) {
  // With no recharge time, the limit is the only thing that can refuse a placement.
  UiButton& boton = entrada("Girasol", 0);
  selector->limitePlantasActivas = 2;
  arrancar();
  for (int i = 0; i < 2; ++i) {
    // Each placement closes the table, so it is opened again for every plant.
    abrirTabla();
    ASSERT_TRUE(boton.click());
    frames(1);
  }
  ASSERT_EQ(vivos("Girasol(Clone)"), 2);
  EXPECT_FALSE(selector->tablaAbierta()) << "a placement closes the table";

  abrirTabla();
  // The click itself succeeds because the button is still interactable. The refusal happens
  // afterwards, in the selector, which logs it and keeps the table open.
  ASSERT_TRUE(boton.click());
  EXPECT_EQ(vivos("Girasol(Clone)"), 2);
  EXPECT_TRUE(selector->tablaAbierta()) << "a refused placement leaves the table open";
  EXPECT_EQ(world().log().countCaptured(LogLevel::Info, "Límite de plantas alcanzado."), 1);
  EXPECT_EQ(contador->text, "Plantas: 2 / 2");

  // Zombies bring one down: its place is free again.
  world().findAll("Girasol(Clone)", true).front()->getComponent<SaludEntidad>()->RecibirDaño(1000);
  // The dead plant leaves the world during this frame. Only then does the count drop from 2 to 1
  // and let the next click place.
  frames(1);
  ASSERT_TRUE(boton.click());
  EXPECT_EQ(vivos("Girasol(Clone)"), 2);
  EXPECT_FALSE(selector->tablaAbierta());
}

TEST_F(PlantSelectorTest, TheLimitRefusalStartsNoRecharge) {
  UiButton& libre = entrada("Libre", 0);
  entrada("Lenta", 10);
  selector->limitePlantasActivas = 1;
  arrancar();
  abrirTabla();
  // This plant fills the limit of 1, so the slow entry is refused for the limit and not for its
  // own recharge.
  ASSERT_TRUE(libre.click());
  abrirTabla();
  // Index 1 is the slow entry. Its 10 s must not start, or the player would wait for a plant that
  // was never placed.
  selector->SeleccionarYPlantar(1);
  EXPECT_LE(selector->plantas[1].tiempoRestante, 0) << "nothing placed, nothing to recharge";
  EXPECT_TRUE(selector->tablaAbierta());
}

TEST_F(PlantSelectorTest, ThePlantStandsOnTheGroundOrAtThePointUprightWithThePointsHeading) {
  entrada("Girasol", 0);
  arrancar();
  struct Caso {
    const char* nombre;
    glm::vec3 punto;
    glm::vec3 euler;
    glm::vec3 esperado;
  };
  // Each case gives the point's position and angles, then where the plant should stand. Ground is
  // found from 13.9 above it but not from 14.5, and in that case the plant stays in the air at the
  // point.
  const Caso casos[] = {
      {"ground below: on the hit point", {1, 3, 2}, {0, 0, 0}, {1, 0, 2}},
      {"ground 13.9 below: still reached", {0, 13.9f, 0}, {0, 0, 0}, {0, 0, 0}},
      {"no ground within the ray: the point itself", {0, 14.5f, 0}, {0, 0, 0}, {0, 14.5f, 0}},
      {"pitched and rolled: upright with the heading", {2, 1, 0}, {30, 70, 20}, {2, 0, 0}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    punto->transform().setPosition(c.punto);
    // In the last case, pitch 30, yaw 70 and roll 20 must leave the plant with yaw 70 alone.
    punto->transform().setEulerAngles(c.euler);
    abrirTabla();
    selector->SeleccionarYPlantar(0);
    auto plantas = world().findAll("Girasol(Clone)", true);
    ASSERT_FALSE(plantas.empty());
    GameObject& nueva = *plantas.back();
    EXPECT_TRUE(nueva.activeSelf());
    const glm::vec3 pos = nueva.transform().position();
    EXPECT_NEAR(pos.x, c.esperado.x, 1e-3f);
    EXPECT_NEAR(pos.y, c.esperado.y, 1e-3f);
    EXPECT_NEAR(pos.z, c.esperado.z, 1e-3f);
    const glm::vec3 arriba = nueva.transform().up();
    EXPECT_NEAR(arriba.y, 1, 1e-4f);
    // The heading is compared with the angle the point reports back, so both sides pass through
    // the same conversion.
    EXPECT_NEAR(nueva.transform().eulerAngles().y, punto->transform().eulerAngles().y, 1e-2f);
    // Every plant is killed before the next case, so a later search finds only the new one and the
    // limit is never reached.
    for (GameObject* p : plantas) p->getComponent<SaludEntidad>()->RecibirDaño(1000);
    frames(1);
  }
}

TEST_F(PlantSelectorTest, TheButtonFadesBackFromFortyPercentOverItsRecharge) {
  UiButton& boton = entrada("Girasol", 1);
  UiButton& otra = entrada("Cactus", 1);
  arrancar();
  abrirTabla();
  ASSERT_TRUE(boton.click());
  frames(1, 0.f);  // the frame right after, no time gone
  // Forty percent of the full colour, alpha included: 0.5 becomes 0.2, 1 becomes 0.4, 0.25 becomes
  // 0.1 and 0.8 becomes 0.32.
  esperarColor(colorDe(boton), Color{0.2f, 0.4f, 0.1f, 0.32f});
  EXPECT_FALSE(boton.interactable);
  EXPECT_FALSE(boton.click()) << "a recharging entry cannot be clicked";

  // Its recharge is its own: the other entry places at once.
  abrirTabla();
  EXPECT_TRUE(otra.click());
  EXPECT_EQ(vivos("Cactus(Clone)"), 1);

  // Five steps of 0.1 s are half of the 1 s recharge, so each channel is midway. Red is (0.2 +
  // 0.5) / 2 = 0.35.
  frames(5, 0.1f);  // halfway
  const Color dim{0.2f, 0.4f, 0.1f, 0.32f};
  esperarColor(colorDe(boton), Color{(dim.r + kColorBoton.r) / 2, (dim.g + kColorBoton.g) / 2,
                                     (dim.b + kColorBoton.b) / 2, (dim.a + kColorBoton.a) / 2});
  // Six more steps make 1.1 s. The extra one passes the end even if the sum of the steps is
  // rounded slightly down.
  frames(6, 0.1f);
  esperarColor(colorDe(boton), kColorBoton);
  EXPECT_TRUE(boton.interactable);
  // A call that arrives while recharging is ignored.
  selector->plantas[1].tiempoRestante = 0.5f;
  // The limit of 12 is far off, so only the remaining half second can refuse this call.
  selector->SeleccionarYPlantar(1);
  EXPECT_EQ(vivos("Cactus(Clone)"), 1);
}

TEST_F(PlantSelectorTest, TheTableSwitchesBackOnExactlyWhatItSwitchedOffAndEnablesNothingAtStart) {
  // On a hero driven by a bot the player movement is off: the table must
  // never switch it on.
  movimiento->setEnabled(false);
  entrada("Girasol", 0);
  // Starting hides the table and the counter and locks the cursor, but must leave the scripts as
  // they are.
  arrancar();
  EXPECT_FALSE(movimiento->enabled());
  EXPECT_FALSE(tabla->activeSelf());
  EXPECT_FALSE(contador->gameObject().activeSelf());
  EXPECT_EQ(cursor().lockState, CursorLockMode::Locked);
  EXPECT_FALSE(cursor().visible);

  ASSERT_TRUE(abrir->click());
  EXPECT_TRUE(selector->tablaAbierta());
  EXPECT_TRUE(tabla->activeSelf());
  EXPECT_TRUE(contador->gameObject().activeSelf());
  EXPECT_EQ(contador->text, "Plantas: 0 / 12");
  EXPECT_FALSE(salto->enabled());
  EXPECT_FALSE(camara->enabled());
  EXPECT_EQ(cursor().lockState, CursorLockMode::None);
  EXPECT_TRUE(cursor().visible);

  selector->ToggleTablaLogic(true);  // forced open again: still remembers what it switched off
  ASSERT_TRUE(abrir->click());
  EXPECT_FALSE(selector->tablaAbierta());
  EXPECT_FALSE(tabla->activeSelf());
  EXPECT_FALSE(movimiento->enabled()) << "was off before the table opened";
  // If the second opening had recorded the scripts afresh, it would have found these two already
  // off and they would stay off now.
  EXPECT_TRUE(salto->enabled());
  EXPECT_TRUE(camara->enabled());
  EXPECT_EQ(cursor().lockState, CursorLockMode::Locked);
  EXPECT_FALSE(cursor().visible);
}

TEST_F(PlantSelectorTest, ButtonsKeepTheLevelsListenersAndDropTheRunTimeOnes) {
  UiButton& boton = entrada("Girasol", 0);
  int runTime = 0;
  // This listener is added before the selector starts, and the start is what clears it.
  boton.onClick.addListener([&] { ++runTime; });
  GameObject& receptor = world().createObject("Receptor");
  auto& script = receptor.addComponent<ScriptDePrueba>();
  // Binding by name can fail, so the result is checked before it is dereferenced.
  auto llamada = LevelCall::bind(script, "Avisar");
  ASSERT_TRUE(llamada);
  boton.onClick.addPersistentListener(*llamada);
  arrancar();
  abrirTabla();
  ASSERT_TRUE(boton.click());
  EXPECT_EQ(runTime, 0);
  // The count stays at 1 because the selector's own click handler does not join the persistent
  // list. That the handler works shows in the plant placed below.
  EXPECT_EQ(boton.onClick.persistentListeners().size(), 1u);
  EXPECT_EQ(script.avisos, 1) << "the level's listener still runs";
  EXPECT_EQ(vivos("Girasol(Clone)"), 1);
}

TEST_F(PlantSelectorTest, WithoutAPlacementPointNothingIsPlaced) {
  entrada("Girasol", 5);
  arrancar();
  abrirTabla();
  // The point goes while the table is open, so the selector's handle to it no longer leads
  // anywhere. The call must then place nothing, start no recharge and leave the table open.
  world().destroy(*punto);
  frames(1);
  selector->SeleccionarYPlantar(0);
  EXPECT_EQ(vivos("Girasol(Clone)"), 0);
  EXPECT_LE(selector->plantas[0].tiempoRestante, 0);
  EXPECT_TRUE(selector->tablaAbierta());
}

TEST_F(PlantSelectorTest, AnEntryWithoutAPlantIsReportedAndStartsNoRecharge) {
  entrada("Girasol", 5);
  // The entry keeps its name and button but has no plant. The error names both the entry and the
  // hero, so a level author can find it.
  selector->plantas[0].prefabPlanta = Template{};
  arrancar();
  abrirTabla();
  selector->SeleccionarYPlantar(0);
  EXPECT_EQ(world().log().countCaptured(LogLevel::Error, "La entrada \"Girasol\" de la tabla de plantas de \"Heroe\""), 1);
  EXPECT_LE(selector->plantas[0].tiempoRestante, 0);
  EXPECT_TRUE(selector->tablaAbierta());
  EXPECT_EQ(selector->plantasVivas(), 0);
}

TEST_F(PlantSelectorTest, OpeningPlacingAndClosingEachPlayOneClipOfTheirOwn) {
  UiButton& boton = entrada("Girasol", 0);
  selector->sonidosAbrirTabla = {clipDePrueba("abrir", 1)};
  selector->sonidosPlantado = {clipDePrueba("plantar", 1)};
  selector->sonidosCerrarTabla = {clipDePrueba("cerrar", 1)};
  arrancar();
  AudioSource* fuente = heroe->getComponent<AudioSource>();
  ASSERT_NE(fuente, nullptr) << "added when the object has none";
  EXPECT_FALSE(fuente->playOnAwake);
  abrirTabla();
  // No frames pass between these counts, so they add up: one for opening, then one each for
  // placing and closing.
  ASSERT_EQ(fuente->oneShots().size(), 1u);
  ASSERT_TRUE(boton.click());
  EXPECT_EQ(fuente->oneShots().size(), 3u) << "placement, then the close";
  selector->sonidosAbrirTabla.clear();
  abrirTabla();  // an empty list plays nothing
  EXPECT_EQ(fuente->oneShots().size(), 3u);
}

TEST_F(PlantSelectorTest, ATableOpenedBeforeTheFirstFrameStaysOpen) {
  entrada("Girasol", 0);
  selector->setEnabled(true);
  // The table is opened after enabling but before any frame has run. The start that follows would
  // normally hide the table and lock the cursor, and must not undo this.
  selector->ToggleTablaLogic(true);
  frames(1);
  EXPECT_TRUE(selector->tablaAbierta());
  EXPECT_TRUE(tabla->activeSelf());
  EXPECT_EQ(cursor().lockState, CursorLockMode::None);
}

}  // namespace
}  // namespace savia::test
