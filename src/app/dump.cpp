/*
 * Builds a JSON picture of a world from the top down. dumpWorld writes the run's own values and
 * calls dumpObject for each object, which lists its components with tuning fields under "fields"
 * and everything else under "state". declaredFields supplies both halves, and dumpState adds live
 * values of a few component types that it reads through their methods.
 */
#include "app/dump.h"

#include "platform/animation/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/data/codecs.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/quality_settings.h"
#include "platform/scene/scene_service.h"
#include "platform/ui/ui_service.h"

namespace savia {

namespace {

// The tuning fields, or the run-time state fields (transient ones too), as
// a dump shows them: layer masks by layer name, at any depth.
json declaredFields(const Component& c, bool tuning) {
  // Starting from an object makes a component without matching fields show {} and not null.
  json out = json::object();
  const LayerNames& names = c.world().layers();
  // Any kind other than Tuning counts as state, so the calls with true and false split the fields
  // with no overlap and no gap.
  for (auto& f : c.type().fields)
    if ((f->kind() == FieldKind::Tuning) == tuning) out[f->name()] = f->dump(&c, names);
  return out;
}

// Both keys are present even without a controller: "parameters" is then an empty object. A
// parameter is read with the getter of its declared type, so its JSON value keeps that type.
json animatorState(const Animator& a) {
  json out = json::object();
  json parameters = json::object();
  if (const AnimatorController* controller = a.controller.get()) {
    for (const AnimatorParameter& p : controller->parameters()) {
      switch (p.type) {
        case AnimatorParameterType::Bool: parameters[p.name] = a.getBool(p.name); break;
        case AnimatorParameterType::Trigger: parameters[p.name] = a.getTrigger(p.name); break;
        case AnimatorParameterType::Float: parameters[p.name] = a.getFloat(p.name); break;
        case AnimatorParameterType::Int: parameters[p.name] = a.getInteger(p.name); break;
      }
    }
  }
  out["parameters"] = std::move(parameters);
  json states = json::array();
  // States are added in layer order, so a position in the array is the layer's index.
  for (int layer = 0; layer < a.layerCount(); ++layer) {
    const AnimatorStateInfo s = a.currentState(layer);
    states.push_back({{"name", s.name}, {"normalizedTime", s.normalizedTime}});
  }
  out["states"] = std::move(states);
  return out;
}

json qualityState(const QualitySettings& q) {
  const DisplayState& d = q.applied();
  // The braces become an object because each entry is a pair that starts with a string. The
  // resolution pair starts with a number, so it becomes an array: 1280 by 720 is written as [1280,
  // 720].
  return {
      {"globalTextureMipmapLimit", d.globalTextureMipmapLimit},
      {"shadows", FieldCodec<ShadowQuality>::save(d.shadows)},
      {"terrainDetailDensityScale", d.terrainDetailDensityScale},
      {"vSyncCount", d.vSyncCount},
      {"qualityLevel", d.qualityLevel},
      {"targetFrameRate", d.targetFrameRate},
      {"resolution", {d.screenWidth, d.screenHeight}},
      {"fullScreenMode", FieldCodec<FullScreenMode>::save(d.fullScreenMode)},
  };
}

}  // namespace

// The declared state goes in first, so an extra value with the same name as a field would replace
// it. The casts also match derived types, and at most one branch runs.
json dumpState(Component& c) {
  json out = declaredFields(c, false);
  if (auto* body = dynamic_cast<RigidBody*>(&c)) {
    out["velocity"] = FieldCodec<glm::vec3>::save(body->velocity());
    out["angularVelocity"] = FieldCodec<glm::vec3>::save(body->angularVelocity());
  } else if (auto* animator = dynamic_cast<Animator*>(&c)) {
    out["animator"] = animatorState(*animator);
  } else if (auto* sound = dynamic_cast<AudioSource*>(&c)) {
    out["playing"] = sound->isPlaying();
    out["paused"] = sound->isPaused();
  }
  return out;
}

// Child objects are not nested or visited here; dumpWorld lists objects side by side. The rotation
// is written as three Euler angles, not as a quaternion.
json dumpObject(GameObject& o) {
  json out;
  out["id"] = o.id();
  out["path"] = o.path();
  out["name"] = o.name();
  out["tag"] = o.tag();
  out["layer"] = o.layer();
  out["layerName"] = o.world().layers().name(o.layer());
  out["activeSelf"] = o.activeSelf();
  out["activeInHierarchy"] = o.activeInHierarchy();
  out["position"] = FieldCodec<glm::vec3>::save(o.transform().position());
  out["rotation"] = FieldCodec<glm::vec3>::save(o.transform().eulerAngles());
  out["localScale"] = FieldCodec<glm::vec3>::save(o.transform().localScale());
  json comps = json::array();
  for (auto& c : o.components()) {
    json jc;
    jc["type"] = c->type().name;
    jc["enabled"] = c->enabled();
    // Tuning and state are kept under separate keys, so a field set by the designer can be told
    // from one that changes during the run.
    jc["fields"] = declaredFields(*c, true);
    jc["state"] = dumpState(*c);
    comps.push_back(std::move(jc));
  }
  out["components"] = std::move(comps);
  return out;
}

// The "cursor" and "quality" keys are left out when their service does not exist, so a reader of
// the dump must not count on them.
json dumpWorld(World& world) {
  json out;
  out["scene"] = world.service<SceneService>().activeSceneName();
  out["frames"] = world.time().frameCount;
  out["time"] = world.time().time;
  out["timeScale"] = world.timeScale();
  // Read, never made: a dump changes nothing in the world it describes.
  if (const UiService* ui = world.findService<UiService>())
    out["cursor"] = {{"lockState", FieldCodec<CursorLockMode>::save(ui->cursor().lockState)},
                     {"visible", ui->cursor().visible}};
  if (const QualitySettings* quality = world.findService<QualitySettings>()) out["quality"] = qualityState(*quality);
  json objects = json::array();
  // Objects keep the order world.objects() gives, with no sorting, so a change in that order shows
  // up when two dumps are compared.
  for (GameObject* o : world.objects()) objects.push_back(dumpObject(*o));
  out["objects"] = std::move(objects);
  return out;
}

}  // namespace savia
