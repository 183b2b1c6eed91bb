/*
 * Drives the graphics menu inside a test world and compares what a click leaves in the
 * preferences, on disk, in the engine's quality settings and on the scene objects. One fixture
 * assembles the menu in code and keeps raw pointers to its pieces; the other loads scenes from
 * JSON, so that a restart or a change of scene can replace the menu under test. A typical case
 * seeds a preference, clicks a button and reads the results back. Loading the menu itself
 * overwrites the graphics preferences, so those have to be seeded after the menu exists, while
 * sensitivities may be seeded before it.
 */
#include "settings/graphics_settings_manager.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/render/light.h"
#include "platform/render/terrain.h"
#include "settings/settings_fixture.h"

namespace savia::test {
namespace {

using GSM = GraphicsSettingsManager;

// A menu as a level sets it up, made in code: panel, every button, texts,
// the three vegetation groups, a terrain and a light.
class GraphicsSettingsManagerTest : public SettingsTest {
 public:
  UiButton* boton(const char* nombre, Transform* padre) {
    return &world().createObject(nombre, padre).addComponent<UiButton>();
  }
  UiText* texto(const char* nombre, Transform* padre) {
    return &world().createObject(nombre, padre).addComponent<UiText>();
  }
  // Builds the scene objects first, then the menu component, then fills in its references, and
  // only then runs a frame. That order matters because the first frame already closes the panel
  // and writes the resolution text, so the handles must be set by then. With conPanel false, p
  // stays null: the inner buttons and texts become root objects and panelAjustes stays unset.
  void crearMenu(bool conPanel = true) {
    world().createObject("EventSystem").addComponent<EventSystem>();
    high = &world().createObject("ArbolesHigh");
    low = &world().createObject("ArbolesLow");
    arbusto = &world().createObject("Arbusto");
    terreno = &world().createObject("Pasto").addComponent<Terrain>();
    luz = &world().createObject("Sol").addComponent<Light>();
    GameObject& menuObj = world().createObject("Menu");
    menu = &menuObj.addComponent<GSM>();
    Transform* p = nullptr;
    if (conPanel) {
      panel = &world().createObject("PanelAjustes", &menuObj.transform());
      p = &panel->transform();
      menu->panelAjustes = handleOf(panel);
    }
    menu->botonAbrirMenu = handleOf(boton("Abrir", &menuObj.transform()));
    menu->botonSubirTextura = handleOf(boton("SubirTextura", p));
    menu->botonBajarTextura = handleOf(boton("BajarTextura", p));
    menu->botonAlternarSombras = handleOf(boton("Sombras", p));
    menu->botonSubirCesped = handleOf(boton("SubirCesped", p));
    menu->botonBajarCesped = handleOf(boton("BajarCesped", p));
    menu->botonAlternarArboles = handleOf(boton("Arboles", p));
    menu->botonAlternarArbusto = handleOf(boton("ArbustoBoton", p));
    menu->botonSubirResolucion = handleOf(boton("SubirResolucion", p));
    menu->botonBajarResolucion = handleOf(boton("BajarResolucion", p));
    menu->textoResolucion = handleOf(texto("TextoResolucion", p));
    menu->botonSubirSensibilidadNormal = handleOf(boton("SubirSensNormal", p));
    menu->botonBajarSensibilidadNormal = handleOf(boton("BajarSensNormal", p));
    menu->textoSensibilidadNormal = handleOf(texto("TextoSensNormal", p));
    menu->botonSubirSensibilidadZoom = handleOf(boton("SubirSensZoom", p));
    menu->botonBajarSensibilidadZoom = handleOf(boton("BajarSensZoom", p));
    menu->textoSensibilidadZoom = handleOf(texto("TextoSensZoom", p));
    menu->botonVolver = handleOf(boton("Volver", p));
    menu->botonReiniciar = handleOf(boton("Reiniciar", p));
    menu->botonMenuPrincipal = handleOf(boton("MenuPrincipalBoton", p));
    frames(1);
  }
  // Clicks a button of the menu; clicks need it on an active object, so the
  // panel is opened for the buttons inside it.
  void pulsar(Handle<UiButton> GSM::*campo) {
    UiButton* b = (menu->*campo).get();
    ASSERT_NE(b, nullptr);
    // Only direct children of the panel need it open. The activeSelf check is essential because
    // the call is a toggle: on an open panel it would close it and the click would fail. Opening
    // also flushes the preferences, which a test about flushing has to take into account.
    if (panel && b->gameObject().transform().parent() == &panel->transform() && !panel->activeSelf())
      menu->AlternarMenuDesdeBoton();
    // A failed ASSERT returns from this helper alone, so the calling test goes on to its own
    // checks.
    ASSERT_TRUE(b->click());
  }
  // Press and release each get a frame of their own, so two calls in a row count as two separate
  // key presses.
  void escape() {
    world().service<Input>().keyEvent("Escape", true);
    frames(1);
    world().service<Input>().keyEvent("Escape", false);
    frames(1);
  }

  GSM* menu = nullptr;
  // Stays null after crearMenu(false), which pulsar reads as "nothing to open".
  GameObject* panel = nullptr;
  GameObject *high = nullptr, *low = nullptr, *arbusto = nullptr;
  Terrain* terreno = nullptr;
  Light* luz = nullptr;
};

TEST_F(GraphicsSettingsManagerTest, LoadingWritesMissingDefaultsThenForcesLowGraphics) {
  crearMenu();
  // The first five values are the low graphics forced at load; resolution index 5 and the
  // sensitivities 400 and 300 are defaults for keys that were missing.
  const struct {
    std::string_view key;
    int valor;
  } esperados[] = {{GSM::CalidadTexturasKey, 4}, {GSM::SombrasActivadasKey, 0}, {GSM::DensidadCespedKey, 0},
                   {GSM::ArbolesHighLowKey, 0},  {GSM::ArbustoActivadoKey, 0}, {GSM::ResolucionIndexKey, 5},
                   {GSM::SensibilidadNormalKey, 400}, {GSM::SensibilidadZoomKey, 300}};
  for (const auto& e : esperados) {
    SCOPED_TRACE(e.key);
    // The fallback of -1 keeps an absent key from passing as a stored 0.
    EXPECT_EQ(prefs().getInt(e.key, -1), e.valor);
    EXPECT_EQ(storedOnDisk(e.key), e.valor) << "flushed";
  }
  EXPECT_TRUE(GraphicsApplier::isInitialized(world()));
  EXPECT_EQ(GraphicsApplier::runner(world()), menu);
  // The forced values are what the applier applied.
  EXPECT_EQ(quality().globalTextureMipmapLimit(), 3);
  // A stored 0 for the trees means the low group is shown and the high one hidden; the two are
  // always expected in opposite states.
  EXPECT_FALSE(high->activeSelf());
  EXPECT_TRUE(low->activeSelf());
  EXPECT_FALSE(arbusto->activeSelf());
  EXPECT_EQ(terreno->detailObjectDensity, 0);
}

TEST_F(GraphicsSettingsManagerTest, TheFirstFrameClosesThePanelLocksTheCursorAndShowsTheResolution) {
  // Starts from a paused world, so the time scale of 1 checked below can only come from the menu.
  world().setTimeScale(0);
  crearMenu();
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_EQ(world().timeScale(), 1);
  EXPECT_EQ(world().service<UiService>().cursor().lockState, CursorLockMode::Locked);
  EXPECT_FALSE(world().service<UiService>().cursor().visible);
  EXPECT_EQ(menu->textoResolucion->text, "1400x630");
}

TEST_F(GraphicsSettingsManagerTest, EscapeOpensAndClosesThePanel) {
  // Seeded before the menu loads to show that a stored sensitivity survives loading: 650 is
  // displayed as it is, while the missing zoom value falls back to 300.
  prefs().setInt(GSM::SensibilidadNormalKey, 650);
  crearMenu();
  // The second round proves that closing returns everything to a state from which the panel can be
  // opened again.
  for (int vuelta = 0; vuelta < 2; ++vuelta) {
    SCOPED_TRACE(vuelta);
    escape();
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(world().timeScale(), 0);
    EXPECT_EQ(world().service<UiService>().cursor().lockState, CursorLockMode::None);
    EXPECT_TRUE(world().service<UiService>().cursor().visible);
    // Opening selects the back button, so the panel has a focused control at once; closing must
    // clear that selection again.
    EXPECT_EQ(EventSystem::current(world())->selected(), &menu->botonVolver->gameObject());
    EXPECT_EQ(menu->textoSensibilidadNormal->text, "650");
    EXPECT_EQ(menu->textoSensibilidadZoom->text, "300");
    escape();
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(world().timeScale(), 1);
    EXPECT_EQ(world().service<UiService>().cursor().lockState, CursorLockMode::Locked);
    EXPECT_EQ(EventSystem::current(world())->selected(), nullptr);
  }
  // The loop ends with the panel closed, so this click opens it.
  ASSERT_TRUE(menu->botonAbrirMenu->click());
  EXPECT_TRUE(panel->activeSelf()) << "the open button toggles too";
  ASSERT_TRUE(menu->botonVolver->click());
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_EQ(world().timeScale(), 1);
}

// Time scale and cursor lock are what opening the panel would change, so both must still hold
// their playing values after the key press.
TEST_F(GraphicsSettingsManagerTest, WithoutAPanelEscapeDoesNothing) {
  crearMenu(false);
  escape();
  EXPECT_EQ(world().timeScale(), 1);
  EXPECT_EQ(world().service<UiService>().cursor().lockState, CursorLockMode::Locked);
}

// One step button: where the stored value starts, where it must end, and
// what the engine must then show.
struct Paso {
  const char* nombre;
  // A pointer to member rather than a button, so that a table row can be written without a menu
  // and pulsar resolves it against the current one.
  Handle<UiButton> GSM::*boton;
  std::string_view key;
  int antes, despues;
};

// Level 1 is the best and 4 the lowest, so "subir" lowers the number: from 4 it stores 3, and the
// mipmap limit, being the level minus one, becomes 2. A stored 9 lies outside the range and a step
// down brings it to 4.
TEST_F(GraphicsSettingsManagerTest, TextureStepsStayWithinTheirBoundsAndSetTheMipmapLimit) {
  crearMenu();
  for (const Paso p : {Paso{"subir en 1", &GSM::botonSubirTextura, GSM::CalidadTexturasKey, 1, 1},
                       {"subir en 4", &GSM::botonSubirTextura, GSM::CalidadTexturasKey, 4, 3},
                       {"bajar en 4", &GSM::botonBajarTextura, GSM::CalidadTexturasKey, 4, 4},
                       {"bajar en 1", &GSM::botonBajarTextura, GSM::CalidadTexturasKey, 1, 2},
                       {"bajar fuera", &GSM::botonBajarTextura, GSM::CalidadTexturasKey, 9, 4}}) {
    SCOPED_TRACE(p.nombre);
    // Writing the preference applies nothing by itself. In the row that stays at 1, the limit is
    // still 3 from loading until the click sets it to 0, so a step at a bound must apply the level
    // too.
    prefs().setInt(p.key, p.antes);
    pulsar(p.boton);
    EXPECT_EQ(prefs().getInt(p.key), p.despues);
    EXPECT_EQ(quality().globalTextureMipmapLimit(), p.despues - 1);
  }
  // With the key gone the step starts from 1, so going down gives 2.
  prefs().deleteKey(GSM::CalidadTexturasKey);
  pulsar(&GSM::botonBajarTextura);
  EXPECT_EQ(prefs().getInt(GSM::CalidadTexturasKey), 2) << "an absent level reads as the best one";
}

// Levels run from 0 to 3. Each terrain gets a density of level / 3 and a distance of level * 30,
// so stepping down from 3 gives level 2, a density of about 0.667 and a distance of 60.
TEST_F(GraphicsSettingsManagerTest, GrassStepsStayWithinTheirBoundsAndSetEveryTerrain) {
  crearMenu();
  for (const Paso p : {Paso{"subir en 3", &GSM::botonSubirCesped, GSM::DensidadCespedKey, 3, 3},
                       {"subir en 0", &GSM::botonSubirCesped, GSM::DensidadCespedKey, 0, 1},
                       {"bajar en 0", &GSM::botonBajarCesped, GSM::DensidadCespedKey, 0, 0},
                       {"bajar en 3", &GSM::botonBajarCesped, GSM::DensidadCespedKey, 3, 2}}) {
    SCOPED_TRACE(p.nombre);
    prefs().setInt(p.key, p.antes);
    terreno->detailObjectDensity = 0.5f;  // never one of the levels, so each step sets it
    pulsar(p.boton);
    EXPECT_EQ(prefs().getInt(p.key), p.despues);
    // The global scale takes the level itself, not the fraction that the terrain receives.
    EXPECT_EQ(quality().terrainDetailDensityScale(), static_cast<float>(p.despues));
    EXPECT_FLOAT_EQ(terreno->detailObjectDensity, p.despues / 3.f);
    EXPECT_FLOAT_EQ(terreno->detailObjectDistance, p.despues * 30.f);
  }
}

// Valid indexes are 0 to 8, from the smallest size to the largest. An index of 42 is brought back
// to 8 even though the step goes down.
TEST_F(GraphicsSettingsManagerTest, ResolutionStepsStayWithinTheListAndShowTheEntry) {
  crearMenu();
  struct CasoRes {
    Paso paso;
    const char* texto;
  };
  for (const CasoRes c : {CasoRes{{"subir en 8", &GSM::botonSubirResolucion, GSM::ResolucionIndexKey, 8, 8}, "2400x1080"},
                          {{"bajar en 0", &GSM::botonBajarResolucion, GSM::ResolucionIndexKey, 0, 0}, "400x180"},
                          {{"subir en 4", &GSM::botonSubirResolucion, GSM::ResolucionIndexKey, 4, 5}, "1400x630"},
                          {{"bajar en 6", &GSM::botonBajarResolucion, GSM::ResolucionIndexKey, 6, 5}, "1400x630"},
                          {{"bajar fuera", &GSM::botonBajarResolucion, GSM::ResolucionIndexKey, 42, 8}, "2400x1080"}}) {
    SCOPED_TRACE(c.paso.nombre);
    prefs().setInt(c.paso.key, c.paso.antes);
    pulsar(c.paso.boton);
    EXPECT_EQ(prefs().getInt(c.paso.key), c.paso.despues);
    EXPECT_EQ(menu->textoResolucion->text, c.texto);
    // The last recorded change must match the entry shown, which also covers the rows whose index
    // stays put: the seed changes only the stored number, and the click has to apply it.
    EXPECT_EQ(quality().historyOf("resolution").back().value, std::string(c.texto) + " FullScreenWindow");
  }
}

TEST_F(GraphicsSettingsManagerTest, SensitivityStepsStayWithinTheirBoundsFlushAndReachEveryCamera) {
  // The camera sits under a deactivated parent, so a search limited to active objects would miss
  // it and leave its sensitivity unchanged.
  GameObject& padre = world().createObject("HeroeOculto");
  CameraLookInput& camara = world().createObject("Camara", &padre.transform()).addComponent<CameraLookInput>();
  padre.setActive(false);
  crearMenu();
  // Sensitivities move by 10 and are held between 50 and 1000: 990 reaches 1000 and stops there,
  // 60 reaches 50 and stops there, and a stored 0 is lifted to 50.
  for (const Paso p : {Paso{"normal 990+10", &GSM::botonSubirSensibilidadNormal, GSM::SensibilidadNormalKey, 990, 1000},
                       {"normal 1000+10", &GSM::botonSubirSensibilidadNormal, GSM::SensibilidadNormalKey, 1000, 1000},
                       {"normal 60-10", &GSM::botonBajarSensibilidadNormal, GSM::SensibilidadNormalKey, 60, 50},
                       {"normal 50-10", &GSM::botonBajarSensibilidadNormal, GSM::SensibilidadNormalKey, 50, 50},
                       {"zoom 990+10", &GSM::botonSubirSensibilidadZoom, GSM::SensibilidadZoomKey, 990, 1000},
                       {"zoom 1000+10", &GSM::botonSubirSensibilidadZoom, GSM::SensibilidadZoomKey, 1000, 1000},
                       {"zoom 60-10", &GSM::botonBajarSensibilidadZoom, GSM::SensibilidadZoomKey, 60, 50},
                       {"zoom 50-10", &GSM::botonBajarSensibilidadZoom, GSM::SensibilidadZoomKey, 50, 50},
                       {"zoom 0-10", &GSM::botonBajarSensibilidadZoom, GSM::SensibilidadZoomKey, 0, 50}}) {
    SCOPED_TRACE(p.nombre);
    prefs().setInt(p.key, p.antes);
    pulsar(p.boton);
    EXPECT_EQ(prefs().getInt(p.key), p.despues);
    EXPECT_EQ(storedOnDisk(p.key), p.despues) << "each sensitivity change is flushed";
    const bool normal = p.key == GSM::SensibilidadNormalKey;
    UiText* mostrado = normal ? menu->textoSensibilidadNormal.get() : menu->textoSensibilidadZoom.get();
    EXPECT_EQ(mostrado->text, std::to_string(p.despues));
    // The camera works with a hundredth of the stored integer: 1000 becomes 10 and 50 becomes 0.5.
    EXPECT_FLOAT_EQ(normal ? camara.actualNormalSensitivity : camara.actualZoomSensitivity, p.despues * 0.01f)
        << "pushed to a camera on an inactive object";
  }
  prefs().deleteKey(GSM::SensibilidadZoomKey);
  pulsar(&GSM::botonSubirSensibilidadZoom);
  EXPECT_EQ(prefs().getInt(GSM::SensibilidadZoomKey), 310) << "an absent zoom sensitivity reads as 300";
}

TEST_F(GraphicsSettingsManagerTest, TogglesStoreTheOppositeAndApplyIt) {
  crearMenu();
  // All toggles start from the 0 forced at load, so the first click on each one stores 1.
  pulsar(&GSM::botonAlternarArboles);
  EXPECT_EQ(prefs().getInt(GSM::ArbolesHighLowKey), 1);
  EXPECT_TRUE(high->activeSelf());
  EXPECT_FALSE(low->activeSelf());
  pulsar(&GSM::botonAlternarArbusto);
  EXPECT_EQ(prefs().getInt(GSM::ArbustoActivadoKey), 1);
  EXPECT_TRUE(arbusto->activeSelf());
  pulsar(&GSM::botonAlternarArbusto);
  EXPECT_FALSE(arbusto->activeSelf());

  pulsar(&GSM::botonAlternarSombras);
  EXPECT_EQ(prefs().getInt(GSM::SombrasActivadasKey), 1);
  // The global shadow quality changes within the click itself; the lights follow in a routine that
  // needs frames to run, hence the separate check after them.
  EXPECT_EQ(quality().shadows(), ShadowQuality::All);
  frames(2);  // the panel is open: lights still change, one frame later
  EXPECT_EQ(luz->shadows, LightShadows::Soft);
  EXPECT_EQ(storedOnDisk(GSM::SombrasActivadasKey), 1) << "the shadow routine flushes";
  pulsar(&GSM::botonAlternarSombras);
  frames(2);
  EXPECT_EQ(quality().shadows(), ShadowQuality::Disable);
  EXPECT_EQ(luz->shadows, LightShadows::None);

  // The stored value was 1 at this point. Had the menu kept its own copy, the click would give 0;
  // getting 1 shows that the toggle starts from the preference.
  prefs().deleteKey(GSM::ArbolesHighLowKey);
  pulsar(&GSM::botonAlternarArboles);
  EXPECT_EQ(prefs().getInt(GSM::ArbolesHighLowKey), 1) << "an absent toggle reads as 0";
}

TEST_F(GraphicsSettingsManagerTest, StepChangesAreFlushedOnlyAtTheFlushPoints) {
  crearMenu();
  // Density is 0 after loading, so this step down leaves it at 0 and mainly serves to open the
  // panel. The next click finds it open and therefore causes no flush, which is what leaves 1 in
  // memory and 0 on disk.
  pulsar(&GSM::botonBajarCesped);  // opens the panel (a flush), then steps
  pulsar(&GSM::botonSubirCesped);
  EXPECT_EQ(prefs().getInt(GSM::DensidadCespedKey), 1);
  EXPECT_EQ(storedOnDisk(GSM::DensidadCespedKey), 0) << "a step alone is not flushed";
  // Resuming closes the panel, so that the toggle after it is an opening, the point at which the
  // flush is expected.
  menu->ReanudarJuego();
  EXPECT_EQ(storedOnDisk(GSM::DensidadCespedKey), 0) << "nor is resuming";
  menu->AlternarMenuDesdeBoton();
  EXPECT_EQ(storedOnDisk(GSM::DensidadCespedKey), 1) << "opening the panel flushes";
}

TEST_F(GraphicsSettingsManagerTest, ControlButtonsAreHiddenInListedScenesAtStartAndOnEachOpening) {
  // An empty scene is enough, since the check depends only on the name of the active scene.
  writeScene("MenuPrincipal", R"({"objects": []})");
  loadNow("MenuPrincipal");
  world().createObject("Antes");  // a first frame in the scene
  crearMenu();
  // The list is set by the level; here after the fact, so the opening must check again.
  EXPECT_TRUE(menu->botonReiniciar->gameObject().activeSelf());
  // The matching name comes second, so the search has to go past the first entry.
  menu->escenasSinBotonesDeControl = {"Creditos", "MenuPrincipal"};
  menu->AlternarMenuDesdeBoton();
  EXPECT_FALSE(menu->botonReiniciar->gameObject().activeSelf());
  EXPECT_FALSE(menu->botonMenuPrincipal->gameObject().activeSelf());
  // Shown again by hand so that the next opening has something to hide. The menu must be resumed
  // first, or the toggle would close the panel instead of opening it.
  menu->botonReiniciar->gameObject().setActive(true);
  menu->ReanudarJuego();
  menu->AlternarMenuDesdeBoton();
  EXPECT_FALSE(menu->botonReiniciar->gameObject().activeSelf());
}

// The battle scene with its menu, as a level file.
constexpr const char* kBatalla = R"({"objects": [
  {"name": "EventSystem", "components": [{"type": "EventSystem"}]},
  {"name": "ArbolesHigh"}, {"name": "ArbolesLow"}, {"name": "Arbusto"},
  {"name": "Pasto", "components": [{"type": "Terrain"}]},
  {"id": "menu", "name": "Menu", "components": [{"type": "GraphicsSettingsManager", "fields": {
     "panelAjustes": {"ref": "panel"}, "botonReiniciar": {"ref": "reiniciar"}, "botonVolver": {"ref": "volver"},
     "botonMenuPrincipal": {"ref": "principal"}, "textoResolucion": {"ref": "res"},
     "nombreEscenaPrincipal": "MenuPrincipal", "escenasSinBotonesDeControl": ["MenuPrincipal"]}}],
   "children": [{"id": "panel", "name": "Panel", "children": [
     {"id": "reiniciar", "name": "Reiniciar", "components": [{"type": "UiButton"}]},
     {"id": "principal", "name": "IrAlMenu", "components": [{"type": "UiButton"}]},
     {"id": "volver", "name": "Volver", "components": [{"type": "UiButton"}]},
     {"id": "res", "name": "Res", "components": [{"type": "UiText"}]}]}]}
]})";

// Fixture for menus that come from a scene file. Objects are looked up by name at each call
// instead of being stored, because loading a scene replaces them.
class MenuEnEscenaTest : public SettingsTest {
 public:
  GSM* menu() { return world().find("Menu")->getComponent<GSM>(); }
  // The second argument includes inactive objects, which is needed for buttons inside a closed
  // panel.
  UiButton* boton(const char* nombre) { return world().find(nombre, true)->getComponent<UiButton>(); }
};

TEST_F(MenuEnEscenaTest, RestartBringsLowGraphicsBackAndKeepsResolutionAndSensitivities) {
  writeScene("Batalla", kBatalla);
  loadNow("Batalla");
  frames(1);
  // Valid only until the restart; afterwards its address is compared but the object is not used.
  GSM& m = *menu();
  m.AlternarMenuDesdeBoton();
  // Moves each setting away from its loaded value: texture 4 to 3 to 2, grass 0 to 1, the three
  // toggles 0 to 1, and resolution index 5 to 4.
  for (auto op : {&GSM::SubirNivelTextura, &GSM::SubirNivelTextura, &GSM::SubirDensidadCesped,
                  &GSM::AlternarArbolesHighLow, &GSM::AlternarArbusto, &GSM::AlternarSombras, &GSM::BajarResolucion})
    (m.*op)();
  // The null text means there is no label to update; the value is still stored, so normal goes
  // from 400 to 410 and zoom from 300 to 290.
  m.ActualizarSensibilidad(GSM::SensibilidadNormalKey, nullptr, 10);
  m.ActualizarSensibilidad(GSM::SensibilidadZoomKey, nullptr, -10);
  // Lets the shadow routine finish before the restart, so the later check for disabled shadows
  // starts from enabled ones.
  frames(2);
  ASSERT_EQ(world().timeScale(), 0);
  ASSERT_TRUE(boton("Reiniciar")->click());
  // The click requests the load; these frames let it happen and give the new menu its first frame.
  frames(2);

  EXPECT_NE(menu(), &m) << "the scene was loaded again";
  EXPECT_EQ(world().timeScale(), 1);
  const struct {
    std::string_view key;
    int valor;
  } esperados[] = {{GSM::CalidadTexturasKey, 4}, {GSM::SombrasActivadasKey, 0}, {GSM::DensidadCespedKey, 0},
                   {GSM::ArbolesHighLowKey, 0},  {GSM::ArbustoActivadoKey, 0}, {GSM::ResolucionIndexKey, 4},
                   {GSM::SensibilidadNormalKey, 410}, {GSM::SensibilidadZoomKey, 290}};
  for (const auto& e : esperados) {
    SCOPED_TRACE(e.key);
    EXPECT_EQ(prefs().getInt(e.key, -1), e.valor);
  }
  EXPECT_EQ(quality().globalTextureMipmapLimit(), 3);
  EXPECT_EQ(quality().shadows(), ShadowQuality::Disable);
  EXPECT_EQ(quality().terrainDetailDensityScale(), 0);
  EXPECT_FALSE(world().find("ArbolesHigh", true)->activeSelf());
  EXPECT_TRUE(world().find("ArbolesLow", true)->activeSelf());
  EXPECT_FALSE(world().find("Arbusto", true)->activeSelf());
  // Index 4 is the 1200x540 entry, so the resolution chosen before the restart is both applied and
  // displayed.
  EXPECT_EQ(quality().screenWidth(), 1200);
  EXPECT_EQ(world().find("Res", true)->getComponent<UiText>()->text, "1200x540");
  EXPECT_EQ(countLog("[GraphicsApplier] Sistema de persistencia inicializado."), 1) << "the first menu's run";
  EXPECT_EQ(GraphicsApplier::runner(world()), nullptr) << "the first menu went with its scene";
}

// The menu comes first in the file, so the groups do not exist yet when it is created. ArbolesLow
// also starts inactive and still has to be found and switched on.
TEST_F(MenuEnEscenaTest, GroupsLaterInTheFileThanTheMenuAreSwitchedToo) {
  writeScene("Orden", R"({"objects": [
    {"name": "Menu", "components": [{"type": "GraphicsSettingsManager"}]},
    {"name": "ArbolesHigh", "components": [{"type": "Terrain"}]}, {"name": "ArbolesLow", "active": false},
    {"name": "Arbusto"}]})");
  loadNow("Orden");
  frames(2);
  EXPECT_FALSE(world().find("ArbolesHigh", true)->activeSelf());
  EXPECT_TRUE(world().find("ArbolesLow", true)->activeInHierarchy());
  EXPECT_FALSE(world().find("Arbusto", true)->activeSelf());
  for (const auto& line : world().log().captured())
    EXPECT_NE(line.level, LogLevel::Error) << line.text;
}

TEST_F(MenuEnEscenaTest, ARefusedRestartLeavesThePanelOpenAndTheGamePaused) {
  writeScene("Batalla", kBatalla);
  loadNow("Batalla");
  frames(1);
  menu()->AlternarMenuDesdeBoton();
  // Removed only after the scene has loaded, so the running menu is intact and just the reload
  // fails.
  std::filesystem::remove(tempDir() / "assets" / "scenes" / "Batalla.json");
  ASSERT_TRUE(boton("Reiniciar")->click());
  frames(2);
  // The pause may end only once a load is accepted; otherwise the player would be left in the old
  // scene with the game running behind the panel.
  EXPECT_EQ(world().timeScale(), 0);
  EXPECT_TRUE(world().find("Menu/Panel", true)->activeSelf());
}

TEST_F(MenuEnEscenaTest, MainMenuLoadsItsSceneAndHidesTheControlButtonsThere) {
  writeScene("Batalla", kBatalla);
  // Both scenes share the same content, so a difference in the buttons can come only from the
  // scene name, which the menu's list includes.
  writeScene("MenuPrincipal", kBatalla);
  loadNow("Batalla");
  frames(1);
  // Checks the button's own flag, which is true here even though its panel is closed.
  EXPECT_TRUE(boton("IrAlMenu")->gameObject().activeSelf());
  menu()->AlternarMenuDesdeBoton();
  ASSERT_TRUE(boton("IrAlMenu")->click());
  frames(2);
  EXPECT_EQ(world().service<SceneService>().activeSceneName(), "MenuPrincipal");
  EXPECT_EQ(world().timeScale(), 1);
  EXPECT_FALSE(boton("IrAlMenu")->gameObject().activeSelf());
  EXPECT_FALSE(boton("Reiniciar")->gameObject().activeSelf());
}

TEST_F(MenuEnEscenaTest, MainMenuWithoutASceneNameStaysUnpaused) {
  writeScene("Batalla", kBatalla);
  loadNow("Batalla");
  frames(1);
  // With no name to load, the click still resumes the game and the current scene stays active.
  menu()->nombreEscenaPrincipal.clear();
  menu()->AlternarMenuDesdeBoton();
  ASSERT_TRUE(boton("IrAlMenu")->click());
  frames(2);
  EXPECT_EQ(world().service<SceneService>().activeSceneName(), "Batalla");
  EXPECT_EQ(world().timeScale(), 1);
}

TEST_F(MenuEnEscenaTest, QuittingFlushesWhatChangedSinceTheLastFlush) {
  writeScene("Batalla", kBatalla);
  loadNow("Batalla");
  frames(1);
  menu()->SubirNivelTextura();
  EXPECT_EQ(storedOnDisk(GSM::CalidadTexturasKey), 4);
  // Destroying the world is what writes the pending change. The preferences are then read by a
  // fresh object from the same directory, so the 3 can only come from disk; before this the disk
  // still held 4.
  world_.reset();
  Log log;
  log.setConsole(false);
  EXPECT_EQ(Prefs(tempDir() / "prefs", log).getInt(GSM::CalidadTexturasKey), 3);
}

}  // namespace
}  // namespace savia::test
