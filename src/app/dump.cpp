#include "app/dump.h"

#include "platform/data/codecs.h"
#include "platform/scene/scene_service.h"

namespace savia {

nlohmann::json dumpObject(GameObject& o) {
  json out;
  out["path"] = o.path();
  out["name"] = o.name();
  out["tag"] = o.tag();
  out["layer"] = o.layer();
  out["activeSelf"] = o.activeSelf();
  out["activeInHierarchy"] = o.activeInHierarchy();
  out["position"] = FieldCodec<glm::vec3>::save(o.transform().position());
  out["rotation"] = FieldCodec<glm::vec3>::save(o.transform().eulerAngles());
  json comps = json::array();
  for (auto& c : o.components()) {
    json jc;
    jc["type"] = c->type().name;
    jc["enabled"] = c->enabled();
    jc["fields"] = saveDeclaredFields(c->type(), c.get());
    comps.push_back(std::move(jc));
  }
  out["components"] = std::move(comps);
  return out;
}

nlohmann::json dumpWorld(World& world) {
  json out;
  out["scene"] = world.service<SceneService>().activeSceneName();
  out["frames"] = world.time().frameCount;
  out["time"] = world.time().time;
  json objects = json::array();
  for (GameObject* o : world.objects()) objects.push_back(dumpObject(*o));
  out["objects"] = std::move(objects);
  return out;
}

}  // namespace savia
