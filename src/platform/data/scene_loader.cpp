#include "platform/data/scene_loader.h"

#include <fmt/format.h>

#include <set>

#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/data/asset_store.h"
#include "platform/data/codecs.h"
#include "platform/data/json_file.h"

namespace savia {
namespace {

class ObjectBuilder {
 public:
  explicit ObjectBuilder(LoadContext& ctx) : ctx_(ctx), world_(ctx.world()) {}

  GameObject* build(const json& v, const std::string& at, Transform* parent) {
    if (!v.is_object()) {
      ctx_.error(at, "expected an object description, got " + jsonTypeName(v));
      return nullptr;
    }
    static const std::set<std::string> kKeys = {"id", "name", "tag", "layer", "active", "position",
                                                "rotation", "scale", "template", "components", "children"};
    for (auto it = v.begin(); it != v.end(); ++it)
      if (!kKeys.count(it.key())) ctx_.error(at + "/" + escapePointerToken(it.key()), fmt::format("unknown key \"{}\"", it.key()));

    GameObject* o = nullptr;
    if (v.contains("template")) {
      const json& t = v["template"];
      if (!t.is_string()) {
        ctx_.error(at + "/template", "expected a template path, got " + jsonTypeName(t));
        return nullptr;
      }
      std::vector<std::string> errors;
      GameObject* proto = world_.service<AssetStore>().loadTemplate(t.get<std::string>(), errors);
      for (auto& e : errors) ctx_.error(at + "/template", e);
      if (!proto) return nullptr;
      o = &world_.cloneDetached(*proto);
    } else {
      if (!v.contains("name") || !v["name"].is_string()) {
        ctx_.error(at, "every object needs a \"name\" text");
        return nullptr;
      }
      o = &world_.createDetached(v["name"].get<std::string>());
    }
    created_.push_back(o);
    if (parent) o->transform().setParent(parent, false);

    if (v.contains("name")) {
      if (v["name"].is_string())
        o->setName(v["name"].get<std::string>());
      else
        ctx_.error(at + "/name", "expected a text, got " + jsonTypeName(v["name"]));
    }
    if (v.contains("id")) {
      if (v["id"].is_string() && !v["id"].get<std::string>().empty())
        ctx_.addId(v["id"].get<std::string>(), *o, at + "/id");
      else
        ctx_.error(at + "/id", "expected a non-empty text");
    }
    if (v.contains("tag")) {
      std::string tag;
      FieldCodec<std::string>::load(tag, v["tag"], ctx_, at + "/tag");
      if (!tag.empty()) o->setTag(tag);
    }
    if (v.contains("layer")) readLayer(*o, v["layer"], at + "/layer");
    if (v.contains("active")) {
      bool active = true;
      FieldCodec<bool>::load(active, v["active"], ctx_, at + "/active");
      o->setActive(active);
    }
    Transform& tr = o->transform();
    if (v.contains("position")) {
      glm::vec3 p = tr.localPosition();
      FieldCodec<glm::vec3>::load(p, v["position"], ctx_, at + "/position");
      tr.setLocalPosition(p);
    }
    if (v.contains("rotation")) {
      glm::vec3 e(0);
      FieldCodec<glm::vec3>::load(e, v["rotation"], ctx_, at + "/rotation");
      tr.setLocalEulerAngles(e);
    }
    if (v.contains("scale")) {
      glm::vec3 s = tr.localScale();
      FieldCodec<glm::vec3>::load(s, v["scale"], ctx_, at + "/scale");
      tr.setLocalScale(s);
    }
    if (v.contains("components")) readComponents(*o, v["components"], at + "/components");
    if (v.contains("children")) {
      const json& kids = v["children"];
      if (!kids.is_array()) {
        ctx_.error(at + "/children", "expected an array of objects, got " + jsonTypeName(kids));
      } else {
        for (std::size_t i = 0; i < kids.size(); ++i) build(kids[i], at + "/children/" + std::to_string(i), &tr);
      }
    }
    return o;
  }

  void discardAll(std::vector<GameObject*>& roots) {
    for (GameObject* r : roots) world_.discardDetached(*r);
    roots.clear();
  }

 private:
  void readLayer(GameObject& o, const json& v, const std::string& at) {
    if (v.is_string()) {
      auto layer = world_.layers().find(v.get<std::string>());
      if (!layer) return ctx_.error(at, fmt::format("the layer \"{}\" does not exist", v.get<std::string>()));
      o.setLayer(*layer);
    } else if (v.is_number_integer() && v.get<long long>() >= 0 && v.get<long long>() < kLayerCount) {
      o.setLayer(v.get<int>());
    } else {
      ctx_.error(at, "expected a layer name or a layer number 0..31, got " + jsonTypeName(v));
    }
  }

  void readComponents(GameObject& o, const json& list, const std::string& at) {
    if (!list.is_array()) return ctx_.error(at, "expected an array of components, got " + jsonTypeName(list));
    for (std::size_t i = 0; i < list.size(); ++i) {
      const json& c = list[i];
      const std::string where = at + "/" + std::to_string(i);
      if (!c.is_object()) {
        ctx_.error(where, "expected a component description, got " + jsonTypeName(c));
        continue;
      }
      for (auto it = c.begin(); it != c.end(); ++it)
        if (it.key() != "type" && it.key() != "enabled" && it.key() != "fields")
          ctx_.error(where + "/" + escapePointerToken(it.key()), fmt::format("unknown key \"{}\"", it.key()));
      if (!c.contains("type") || !c["type"].is_string()) {
        ctx_.error(where, "every component needs a \"type\" text");
        continue;
      }
      const std::string typeName = c["type"].get<std::string>();
      const TypeInfo* type = ComponentRegistry::instance().find(typeName);
      if (!type) {
        ctx_.error(where + "/type", fmt::format("unknown component type \"{}\"", typeName));
        continue;
      }
      // On a template instance, a listed type overrides the existing component.
      Component* target = nullptr;
      for (auto& existing : o.components())
        if (&existing->type() == type) {
          target = existing.get();
          break;
        }
      if (!target) target = o.addComponent(*type);
      if (c.contains("enabled")) {
        bool on = true;
        FieldCodec<bool>::load(on, c["enabled"], ctx_, where + "/enabled");
        target->setEnabled(on);
      }
      if (c.contains("fields")) loadDeclaredFields(*type, target, c["fields"], ctx_, where + "/fields");
    }
  }

  LoadContext& ctx_;
  World& world_;
  std::vector<GameObject*> created_;
};

SceneLoadResult loadParsedScene(World& world, const json& doc, LoadContext& ctx) {
  SceneLoadResult result;
  ObjectBuilder builder(ctx);
  if (!doc.is_object()) {
    ctx.error("", "a scene file holds an object with an \"objects\" array");
  } else {
    for (auto it = doc.begin(); it != doc.end(); ++it)
      if (it.key() != "objects" && it.key() != "description")
        ctx.error("/" + escapePointerToken(it.key()), fmt::format("unknown key \"{}\"", it.key()));
    if (!doc.contains("objects") || !doc["objects"].is_array()) {
      ctx.error("/objects", "a scene file needs an \"objects\" array");
    } else {
      const json& objects = doc["objects"];
      for (std::size_t i = 0; i < objects.size(); ++i)
        if (GameObject* o = builder.build(objects[i], "/objects/" + std::to_string(i), nullptr)) result.roots.push_back(o);
    }
  }
  ctx.resolve();
  result.errors = ctx.errors();
  result.ok = ctx.ok();
  if (!result.ok) builder.discardAll(result.roots);
  (void)world;
  return result;
}

}  // namespace

SceneLoadResult loadSceneText(World& world, std::string_view text, const std::filesystem::path& file) {
  json doc;
  std::string error;
  if (!parseDataText(text, file, doc, error)) return {false, {error}, {}};
  LoadContext ctx(world, file, JsonLocator(text));
  return loadParsedScene(world, doc, ctx);
}

SceneLoadResult loadSceneFile(World& world, const std::filesystem::path& file) {
  std::string text, error;
  if (!readTextFile(file, text, error)) return {false, {error}, {}};
  return loadSceneText(world, text, file);
}

TemplateLoadResult loadTemplateFile(World& world, const std::filesystem::path& file) {
  std::string text, error;
  if (!readTextFile(file, text, error)) return {nullptr, {error}};
  json doc;
  if (!parseDataText(text, file, doc, error)) return {nullptr, {error}};
  LoadContext ctx(world, file, JsonLocator(text));
  ObjectBuilder builder(ctx);
  GameObject* root = builder.build(doc, "", nullptr);
  ctx.resolve();
  if (!ctx.ok()) {
    if (root) world.discardDetached(*root);
    return {nullptr, ctx.errors()};
  }
  return {root, {}};
}

}  // namespace savia
