#include "waves/oleadas.h"

#include <algorithm>

#include "platform/navigation/navigation_service.h"
#include "platform/physics/physics.h"
#include "platform/scene/scene_service.h"

namespace savia {

SAVIA_REGISTER(Oleadas)

namespace {
constexpr float kAlturaSobreSuperficie = 10;
constexpr float kLargoRayo = 50;
constexpr float kRadioLibreDeObstaculos = 0.6f;
constexpr float kDistanciaMallaMax = 1;
constexpr float kPosicionNula2 = 1e-10f;
constexpr float kEscalaInicialFadeIn = 0.8f;
constexpr float kEscalaFinalFadeOut = 1.1f;

UiCanvasGroup& grupoDe(UiImage& imagen) {
  GameObject& o = imagen.gameObject();
  if (UiCanvasGroup* g = o.getComponent<UiCanvasGroup>()) return *g;
  return o.addComponent<UiCanvasGroup>();
}
}  // namespace

// Set-up ------------------------------------------------------------------------

void Oleadas::start() {
  GuardarEscalasOriginales();
  OcultarTodasLasImagenes();
  if (gruposOleadas.empty()) return;
  if (cantidadOleadas <= 0) return;
  cantidadOleadas = std::min(cantidadOleadas, static_cast<int>(gruposOleadas.size()));
  Preparar();
  ComenzarOleada(true);
}

// Once per scene: restarted and extra waves reuse the draw and the points.
void Oleadas::Preparar() {
  if (preparado_) return;
  preparado_ = true;
  ElegirVariantes();
  PrecalcularPuntosOptimos();
}

void Oleadas::ElegirVariantes() {
  for (GrupoOleada& g : gruposOleadas)
    if (!g.variantes.empty()) g.indiceElegido = world().random().range(0, static_cast<int>(g.variantes.size()));
}

void Oleadas::PrecalcularPuntosOptimos() {
  PhysicsService& fisica = world().service<PhysicsService>();
  Random& azar = world().random();
  for (GrupoOleada& g : gruposOleadas) {
    DatosOleada* v = g.varianteElegida();
    if (!v) continue;
    for (const Handle<Transform>& h : v->superficies) {
      Transform* superficie = h.get();
      if (!superficie) continue;
      std::vector<glm::vec3>& puntos = v->crearPuntosDe(*superficie);
      const Collider* collider = superficie->gameObject().getComponent<Collider>();
      if (!collider) continue;
      const Bounds b = collider->bounds();
      const glm::vec3 c = b.center, e = b.extents;
      for (int intento = 0; intento < kIntentosPorSuperficie && static_cast<int>(puntos.size()) < kMaxPuntosPorSuperficie;
           ++intento) {
        const float x = azar.range(c.x - e.x, c.x + e.x);
        const float z = azar.range(c.z - e.z, c.z + e.z);
        RaycastHit hit;
        if (!fisica.raycast(glm::vec3(x, c.y + e.y + kAlturaSobreSuperficie, z), glm::vec3(0, -1, 0), hit, kLargoRayo))
          continue;
        if (fisica.checkSphere(hit.point, kRadioLibreDeObstaculos, layerObstaculos)) continue;
        NavMeshHit enMalla;
        if (!world().service<NavigationService>().samplePosition(hit.point, kDistanciaMallaMax, enMalla)) continue;
        puntos.push_back(enMalla.position);
      }
    }
  }
}

// Waves -------------------------------------------------------------------------

DatosOleada* Oleadas::varianteActual() {
  if (actual < 0 || actual >= static_cast<int>(gruposOleadas.size())) return nullptr;
  return gruposOleadas[static_cast<std::size_t>(actual)].varianteElegida();
}

void Oleadas::ComenzarOleada(bool conPresentacion) {
  OcultarTodasLasImagenes();
  if (conPresentacion)
    if (UiImage* banner = imagenDeOleada(actual)) startRoutine(MostrarImagenConFade(handleOf(banner), escalaDeOleada(actual)));

  DatosOleada* v = varianteActual();
  if (!v) return;

  if (v->objetoExtra && !v->instanciaObjetoExtra) {
    const Transform& modelo = v->objetoExtra.get()->transform();
    if (GameObject* extra = world().instantiate(v->objetoExtra, modelo.position(), modelo.rotation())) {
      v->instanciaObjetoExtra = extra->handle();
      extra->setActive(true);
    }
  }

  for (std::size_t i = 0; i < v->prefabsDatos.size(); ++i) {
    PrefabDatos& p = v->prefabsDatos[i];
    for (const Handle<GameObject>& clon : p.activos)
      if (GameObject* o = clon.get()) world().destroy(*o);
    p.activos.clear();
    p.generados = 0;
    p.proximoSpawn = ahora() + kRetrasoPrimerSpawn;
    if (!p.prefab && p.maxZombies > 0)
      world().log().error("Oleadas en '{0}': la oleada {1} tiene la plantilla {2} sin prefab; no saldrá ningún zombie de ella y la oleada no terminará.",
                          gameObject().path(), actual, i);
  }

  if (conPresentacion)
    if (AudioSource* sonido = audioInicioOleada.get()) sonido->play();

  indiceSuperficieActiva = 0;
  enCurso = true;
  esperandoFinal = false;
  tiempoProximoCambioSuperficie = ahora() + DURACION_SUPERFICIE;
}

void Oleadas::update() {
  ComprobarTeclaFinal();
  if (!enCurso || actual >= cantidadOleadas) return;
  DatosOleada* v = varianteActual();
  if (!v) return;

  if (ahora() >= tiempoProximoCambioSuperficie) RotarSuperficieDeSpawn(*v);
  LimpiarZombiesInactivos(*v);

  const bool todos = TodosGenerados(*v);
  // The scene-wide count is asked only once nothing is left to release.
  if (!esperandoFinal && todos && ContarEnemigosPorLayer() == 0) {
    TerminarOleada(*v);
    return;
  }
  if (todos) return;
  Soltar(*v);
}

void Oleadas::Soltar(DatosOleada& v) {
  for (PrefabDatos& p : v.prefabsDatos) {
    if (p.generados >= p.maxZombies || static_cast<int>(p.activos.size()) >= p.maxSimultaneos || ahora() < p.proximoSpawn)
      continue;
    if (!p.prefab) continue;  // reported when the wave started
    const glm::vec3 pos = ObtenerPos(v);
    if (glm::dot(pos, pos) < kPosicionNula2) continue;
    GameObject* clon = world().instantiate(p.prefab, pos, glm::quat(1, 0, 0, 0));
    if (!clon) continue;
    clon->setActive(true);
    p.activos.push_back(clon->handle());
    ++p.generados;
    p.proximoSpawn = ahora() + world().random().range(p.tMin, p.tMax);
  }
}

void Oleadas::TerminarOleada(DatosOleada& v) {
  enCurso = false;
  esperandoFinal = true;
  if (GameObject* extra = v.instanciaObjetoExtra.get()) world().destroy(*extra);
  v.instanciaObjetoExtra.reset();
  tiempoProximoCambioSuperficie = kNunca;
  startRoutine(FinOleada());
}

glm::vec3 Oleadas::ObtenerPos(DatosOleada& v) {
  if (v.superficies.empty()) return glm::vec3(0);
  if (indiceSuperficieActiva < 0 || indiceSuperficieActiva >= static_cast<int>(v.superficies.size()))
    indiceSuperficieActiva = 0;
  Transform* superficie = v.superficies[static_cast<std::size_t>(indiceSuperficieActiva)].get();
  if (!superficie) return glm::vec3(0);
  const std::vector<glm::vec3>* puntos = v.puntosDe(*superficie);
  if (!puntos || puntos->empty()) return superficie->position();
  return (*puntos)[static_cast<std::size_t>(world().random().range(0, static_cast<int>(puntos->size())))];
}

void Oleadas::RotarSuperficieDeSpawn(const DatosOleada& v) {
  if (v.superficies.empty()) {
    tiempoProximoCambioSuperficie = kNunca;
    return;
  }
  indiceSuperficieActiva = (indiceSuperficieActiva + 1) % static_cast<int>(v.superficies.size());
  tiempoProximoCambioSuperficie = ahora() + DURACION_SUPERFICIE;
}

void Oleadas::LimpiarZombiesInactivos(DatosOleada& v) {
  for (PrefabDatos& p : v.prefabsDatos)
    for (std::size_t i = p.activos.size(); i-- > 0;) {
      GameObject* o = p.activos[i].get();
      if (o && o->activeInHierarchy()) continue;
      p.activos.erase(p.activos.begin() + static_cast<std::ptrdiff_t>(i));
      if (o) world().destroy(*o);
    }
}

bool Oleadas::TodosGenerados(const DatosOleada& v) {
  return std::all_of(v.prefabsDatos.begin(), v.prefabsDatos.end(),
                     [](const PrefabDatos& p) { return p.generados >= p.maxZombies; });
}

int Oleadas::ContarEnemigosPorLayer() const { return world().activeCountOnLayers(layerZombies); }

void Oleadas::LanzarOleadaExtra(int indice) {
  if (indice < 0 || indice >= static_cast<int>(gruposOleadas.size())) return;
  Preparar();
  actual = indice;
  ComenzarOleada(true);
}

void Oleadas::LanzarOleadaExtraSinMusica(int indice) {
  if (indice < 0 || indice >= static_cast<int>(gruposOleadas.size())) return;
  Preparar();
  actual = indice;
  ComenzarOleada(false);
}

// Presentation and flow -----------------------------------------------------------

void Oleadas::ComprobarTeclaFinal() {
  if (esperandoReinicio && world().service<Input>().getKeyDown("E") && !nombreEscenaFinal.empty())
    world().service<SceneService>().loadScene(nombreEscenaFinal);
}

void Oleadas::GuardarEscalasOriginales() {
  if (UiImage* i = imgFelicidades.get()) escalaFelicidades = i->transform().localScale();
  if (UiImage* i = imgProxima.get()) escalaProxima = i->transform().localScale();
  if (UiImage* i = imgFinal.get()) escalaFinal = i->transform().localScale();
  escalasOleadas.clear();
  for (const Handle<UiImage>& h : imagenesPorOleada)
    escalasOleadas.push_back(h ? h->transform().localScale() : glm::vec3(1));
}

void Oleadas::OcultarTodasLasImagenes() {
  for (const Handle<UiImage>* h : {&imgFelicidades, &imgProxima, &imgFinal})
    if (UiImage* i = h->get()) i->gameObject().setActive(false);
  for (const Handle<UiImage>& h : imagenesPorOleada)
    if (UiImage* i = h.get()) i->gameObject().setActive(false);
}

UiImage* Oleadas::imagenDeOleada(int indice) const {
  if (indice < 0 || indice >= static_cast<int>(imagenesPorOleada.size())) return nullptr;
  return imagenesPorOleada[static_cast<std::size_t>(indice)].get();
}

glm::vec3 Oleadas::escalaDeOleada(int indice) const {
  if (indice < 0 || indice >= static_cast<int>(escalasOleadas.size())) return glm::vec3(1);
  return escalasOleadas[static_cast<std::size_t>(indice)];
}

// The banner is held by handle: a level may remove it mid-fade, and the fade
// then just ends.
Routine Oleadas::MostrarImagenConFade(Handle<UiImage> imagen, glm::vec3 escala) {
  if (!imagen) co_return;
  imagen->gameObject().setActive(true);
  const glm::vec3 inicio = kEscalaInicialFadeIn * escala;
  imagen->transform().setLocalScale(inicio);
  grupoDe(*imagen).alpha = 0;
  float t = 0;
  while (UiImage* i = imagen.get()) {
    if (t >= kDuracionFade) {
      grupoDe(*i).alpha = 1;
      i->transform().setLocalScale(escala);
      co_return;
    }
    t += world().time().deltaTime;
    const float k = std::clamp(t / kDuracionFade, 0.f, 1.f);
    grupoDe(*i).alpha = k;
    i->transform().setLocalScale(inicio + (escala - inicio) * k);
    co_await nextFrame();
  }
}

Routine Oleadas::OcultarImagenConFade(Handle<UiImage> imagen, glm::vec3 escala) {
  if (!imagen) co_return;
  grupoDe(*imagen);
  const glm::vec3 fin = kEscalaFinalFadeOut * escala;
  float t = 0;
  while (UiImage* i = imagen.get()) {
    if (t >= kDuracionFade) {
      grupoDe(*i).alpha = 0;
      i->transform().setLocalScale(escala);
      i->gameObject().setActive(false);
      co_return;
    }
    t += world().time().deltaTime;
    const float k = std::clamp(t / kDuracionFade, 0.f, 1.f);
    grupoDe(*i).alpha = 1 - k;
    i->transform().setLocalScale(escala + (fin - escala) * k);
    co_await nextFrame();
  }
}

Routine Oleadas::FinOleada() {
  co_await MostrarImagenConFade(imgFelicidades, escalaFelicidades);
  if (AudioSource* a = audioFelicidades.get()) a->play();
  co_await seconds(kEsperaFelicidades);
  co_await OcultarImagenConFade(imgFelicidades, escalaFelicidades);

  // The finished wave's banner leaves with its wave, the last one too: left on,
  // it would stand over the final banner for the rest of the scene.
  const int terminada = actual;
  actual = terminada + 1;
  if (UiImage* banner = imagenDeOleada(terminada))
    co_await OcultarImagenConFade(handleOf(banner), escalaDeOleada(terminada));
  if (terminada + 1 < cantidadOleadas) {
    co_await seconds(esperaEntre);
    ComenzarOleada(true);
  } else {
    co_await MostrarImagenConFade(imgFinal, escalaFinal);
    if (AudioSource* a = audioFinal.get()) a->play();
    esperandoReinicio = true;
    world().log().info("¡Juego completado!");
  }
}

}  // namespace savia
