/*
 * Builds detached object trees from scene and template files in two passes. The first creates the
 * objects and components and records ids; the second reads their values, so a reference may point
 * forward in the file. Errors are collected rather than stopping at the first, and a single one is
 * enough to discard what was built. Only after a load without errors are the references by name
 * handed to LateReferences, which fills them once a matching object enters the world.
 */
#include "platform/data/scene_loader.h"

#include <fmt/format.h>

#include <set>
#include <variant>

#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/data/asset_store.h"
#include "platform/data/codecs.h"
#include "platform/data/json_file.h"
#include "platform/data/late_references.h"

namespace savia {
namespace {

// Positions and scales past this many units are no level's: physics and
// rendering lose all precision there.
constexpr double kWorldExtent = 1e6;

// Call build() for every root first and loadValues() once after that; a root built later would
// have an id that earlier values could not find. The parsed document must outlive both calls,
// because the waiting entries point into it.
class ObjectBuilder {
 public:
  explicit ObjectBuilder(LoadContext& ctx) : ctx_(ctx), world_(ctx.world()) {}

  // First pass: creates the object, its id, its components and its children;
  // its values wait for loadValues(), once every id of the file is known.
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
    const bool fromTemplate = v.contains("template");
    if (fromTemplate) {
      const json& t = v["template"];
      if (!t.is_string()) {
        ctx_.error(at + "/template", "expected a template path, got " + jsonTypeName(t));
        return nullptr;
      }
      std::vector<std::string> errors;
      GameObject* proto = world_.service<AssetStore>().loadTemplate(t.get<std::string>(), errors);
      // The template's own errors are repeated at the place that names it, so the scene's author
      // sees which object asked for it.
      for (auto& e : errors) ctx_.error(at + "/template", e);
      if (!proto) return nullptr;
      // The instance is a copy, so the overrides read below change this object and not the
      // prototype that other instances are cloned from.
      o = &world_.cloneDetached(*proto);
    } else {
      if (!v.contains("name") || !v["name"].is_string()) {
        ctx_.error(at, "every object needs a \"name\" text");
        return nullptr;
      }
      o = &world_.createDetached(v["name"].get<std::string>());
    }
    created_.push_back(o);
    // Attached at once, because only roots are returned to the loader: a child is reached, and
    // discarded after an error, through its root.
    if (parent) o->transform().setParent(parent, false);

    // An instance may rename its copy or leave out the name and keep the template's. A plain
    // object's name was already checked above, so the error here can only concern an instance.
    if (v.contains("name")) {
      if (v["name"].is_string())
        o->setName(v["name"].get<std::string>());
      else
        ctx_.error(at + "/name", "expected a text, got " + jsonTypeName(v["name"]));
    }
    // Ids are recorded in this pass so that the second can resolve a reference to an object
    // further down the file.
    if (v.contains("id")) {
      if (v["id"].is_string() && !v["id"].get<std::string>().empty())
        ctx_.addId(v["id"].get<std::string>(), *o, at + "/id");
      else
        ctx_.error(at + "/id", "expected a non-empty text");
    }
    // Queued ahead of its components and children, which gives file order by owner: an object A
    // with component X and child B is read as A, X, B.
    pending_.push_back(PendingObject{o, &v, at});
    if (v.contains("components")) readComponents(*o, v["components"], at + "/components", fromTemplate);
    if (v.contains("children")) {
      const json& kids = v["children"];
      if (!kids.is_array()) {
        ctx_.error(at + "/children", "expected an array of objects, got " + jsonTypeName(kids));
      } else {
        // The result is not needed: a child that fails has reported its error, and its siblings
        // are still built so that theirs are reported too.
        for (std::size_t i = 0; i < kids.size(); ++i)
          build(kids[i], at + "/children/" + std::to_string(i), &o->transform());
      }
    }
    return o;
  }

  void discardAll(std::vector<GameObject*>& roots) {
    for (GameObject* r : roots) world_.discardDetached(*r);
    // Emptied so that a failed result carries no pointers to discarded objects.
    roots.clear();
  }

 private:
  // The object's own values: tag, layer, active flag and pose.
  void readAttributes(GameObject& o, const json& v, const std::string& at) {
    if (v.contains("tag")) {
      std::string tag;
      FieldCodec<std::string>::load(tag, v["tag"], ctx_, at + "/tag");
      // An empty tag changes nothing, so an instance keeps the one its template gave it.
      if (!tag.empty()) o.setTag(tag);
    }
    if (v.contains("layer")) readLayer(o, v["layer"], at + "/layer");
    if (v.contains("active")) {
      bool active = true;
      FieldCodec<bool>::load(active, v["active"], ctx_, at + "/active");
      o.setActive(active);
    }
    Transform& tr = o.transform();
    if (v.contains("position")) {
      glm::vec3 p = tr.localPosition();
      if (readPose(p, v["position"], at + "/position", FieldRange{-kWorldExtent, kWorldExtent}, "a position"))
        tr.setLocalPosition(p);
    }
    if (v.contains("rotation")) {
      glm::vec3 e(0);
      FieldCodec<glm::vec3>::load(e, v["rotation"], ctx_, at + "/rotation");
      tr.setLocalEulerAngles(e);
    }
    if (v.contains("scale")) {
      glm::vec3 s = tr.localScale();
      if (readPose(s, v["scale"], at + "/scale", FieldRange{-kWorldExtent, kWorldExtent}, "a scale")) {
        // One zero axis refuses the whole scale: [1, 0, 1] reports "/scale/1" and sets nothing.
        // The return leaves the method, so an attribute read after the scale would be skipped;
        // keep this block last. Negative factors pass.
        for (int i = 0; i < 3; ++i)
          if (s[i] == 0) return ctx_.error(at + "/scale/" + std::to_string(i), "a scale of 0 flattens the object to nothing");
        tr.setLocalScale(s);
      }
    }
  }

  // Reads a pose vector; false after an error (a number past `range`, named
  // as `what`, is one).
  bool readPose(glm::vec3& out, const json& v, const std::string& at, const FieldRange& range, const char* what) {
    // Read into a copy, so that `out` changes only when the whole vector is accepted.
    glm::vec3 read = out;
    // The codec returns nothing, so a failed read shows only as a longer error list.
    const std::size_t errorsBefore = ctx_.errors().size();
    FieldCodec<glm::vec3>::load(read, v, ctx_, at);
    if (ctx_.errors().size() != errorsBefore) return false;
    if (auto miss = RangeScan<glm::vec3>::find(read, range)) {
      ctx_.error(at + miss->at, fmt::format("{} must be {}, got {:g}", what, range.describe(), miss->value));
      return false;
    }
    out = read;
    return true;
  }

  void readLayer(GameObject& o, const json& v, const std::string& at) {
    if (v.is_string()) {
      // Names are looked up as the world has them now, so loadProjectSettings() must have run
      // before a scene that uses its layer names.
      auto layer = world_.layers().find(v.get<std::string>());
      if (!layer) return ctx_.error(at, fmt::format("the layer \"{}\" does not exist", v.get<std::string>()));
      o.setLayer(*layer);
    } else if (v.is_number_integer() && v.get<long long>() >= 0 && v.get<long long>() < kLayerCount) {
      o.setLayer(v.get<int>());
    } else {
      ctx_.error(at, "expected a layer name or a layer number 0..31, got " + jsonTypeName(v));
    }
  }

  // On a plain object every entry adds a component. On a template instance
  // an entry of a type the template's root has overrides one of those: the
  // only one, or the one its "index" names (0 is the first of that type).
  void readComponents(GameObject& o, const json& list, const std::string& at, bool fromTemplate) {
    if (!list.is_array()) return ctx_.error(at, "expected an array of components, got " + jsonTypeName(list));
    // Taken before any entry adds a component, so only what came from the template can be
    // overridden. Two entries of a type the template lacks therefore add two components, and the
    // second does not override the first.
    const std::vector<Component*> inherited = fromTemplate ? componentsOf(o) : std::vector<Component*>{};
    std::set<const Component*> overridden;
    for (std::size_t i = 0; i < list.size(); ++i) {
      const json& c = list[i];
      const std::string where = at + "/" + std::to_string(i);
      if (!c.is_object()) {
        ctx_.error(where, "expected a component description, got " + jsonTypeName(c));
        // A bad entry is skipped and the rest are still checked; the error already recorded makes
        // the load fail in the end.
        continue;
      }
      for (auto it = c.begin(); it != c.end(); ++it)
        if (it.key() != "type" && it.key() != "enabled" && it.key() != "fields" && it.key() != "index")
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
      // Keeps the order of the object's components, which is what "index" counts in.
      std::vector<Component*> sameType;
      for (Component* existing : inherited)
        if (&existing->type() == type) sameType.push_back(existing);
      Component* target = nullptr;
      if (sameType.empty()) {
        if (c.contains("index")) {
          ctx_.error(where + "/index", fromTemplate
                                           ? fmt::format("the template has no component \"{}\" to override", typeName)
                                           : std::string("\"index\" picks a component of a template to override; this object has no template"));
          continue;
        }
        // Added now, while its fields wait, so that references elsewhere in the file can find the
        // component in the second pass.
        target = o.addComponent(*type);
      } else {
        target = overrideTarget(sameType, c, typeName, where);
        if (!target) continue;
        // insert() reports false when the component is already in the set. With two components of
        // one type, entries with index 0 and 1 are fine, but 0 twice is an error, where the later
        // entry would otherwise quietly replace values of the earlier.
        if (!overridden.insert(target).second) {
          ctx_.error(where, fmt::format("the template's component \"{}\" is overridden twice", typeName));
          continue;
        }
      }
      pending_.push_back(PendingComponent{type, target, &c, where});
    }
  }

  // The inherited component an override entry names, or null after an error.
  Component* overrideTarget(const std::vector<Component*>& sameType, const json& entry, const std::string& typeName,
                            const std::string& where) {
    // The index may be left out only while there is no choice: with one match it is taken, with
    // three the entry must say 0, 1 or 2.
    if (!entry.contains("index")) {
      if (sameType.size() == 1) return sameType[0];
      ctx_.error(where, fmt::format("the template has {} components \"{}\": say which one to override with \"index\" (0..{})",
                                    sameType.size(), typeName, sameType.size() - 1));
      return nullptr;
    }
    const json& index = entry["index"];
    // The sign is tested before the cast below, which would turn -1 into a huge position.
    if (!index.is_number_integer() || index.get<long long>() < 0 ||
        index.get<long long>() >= static_cast<long long>(sameType.size())) {
      ctx_.error(where + "/index", fmt::format("expected the index of one of the template's {} components \"{}\" (0..{})",
                                               sameType.size(), typeName, sameType.size() - 1));
      return nullptr;
    }
    return sameType[static_cast<std::size_t>(index.get<long long>())];
  }

  // Plain pointers to components the object owns. They stay good while readComponents() adds more,
  // since a growing list moves the owning pointers and not the components.
  static std::vector<Component*> componentsOf(GameObject& o) {
    std::vector<Component*> out;
    for (auto& c : o.components()) out.push_back(c.get());
    return out;
  }

 public:
  // Second pass, once every object and component of the file exists: values
  // are read in file order with their references resolved on the spot, so
  // nothing waits holding a pointer into a field.
  void loadValues() {
    // Both kinds of entry share one queue because separate lists would lose the file order between
    // an object and its components.
    for (auto& p : pending_) {
      if (auto* object = std::get_if<PendingObject>(&p)) {
        readAttributes(*object->object, *object->description, object->at);
        continue;
      }
      auto& c = std::get<PendingComponent>(p);
      const json& entry = *c.description;
      // Without the key the flag is not touched, so an overridden component keeps the template's
      // setting.
      if (entry.contains("enabled")) {
        bool on = true;
        FieldCodec<bool>::load(on, entry["enabled"], ctx_, c.at + "/enabled");
        c.target->setEnabled(on);
      }
      if (entry.contains("fields")) {
        // Tells the context whose fields these are, so that a reference by name can be recorded
        // with its owner and its path inside the fields. It is reset right after, or a value read
        // later could be checked against the wrong component.
        ctx_.readingFields(c.target, c.at + "/fields");
        loadDeclaredFields(*c.type, c.target, entry["fields"], ctx_, c.at + "/fields");
        ctx_.readingFields(nullptr, {});
      }
    }
    pending_.clear();
  }

 private:
  // `description` points into the parsed document and `at` is its JSON pointer, the prefix of the
  // object's errors.
  struct PendingObject {
    GameObject* object;
    const json* description;
    std::string at;
  };
  // `target` is either newly added or inherited from a template; the second pass treats both
  // alike.
  struct PendingComponent {
    const TypeInfo* type;
    Component* target;
    const json* description;
    std::string at;
  };

  LoadContext& ctx_;
  World& world_;
  std::vector<GameObject*> created_;
  std::vector<std::variant<PendingObject, PendingComponent>> pending_;  // in file order
};

// Readers check every value's type before reading it; should one slip, the
// library's exception becomes an error of the file, not an abort.
template <class Read>
void guarded(LoadContext& ctx, Read read) {
  try {
    read();
  } catch (const nlohmann::json::exception& e) {
    // The exception carries no JSON pointer of ours, so the error is placed at the top of the
    // document. The rest of that read is abandoned, while errors recorded before it stay.
    ctx.error("", jsonLibraryDetail(e.what()));
  }
}

// All or nothing: any error, even an unknown key, returns no roots. The caller decides beforehand,
// through the context, whether late references are allowed.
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
      guarded(ctx, [&] {
        // Every root is built before any value is read, so the first object may refer to the last.
        for (std::size_t i = 0; i < objects.size(); ++i)
          if (GameObject* o = builder.build(objects[i], "/objects/" + std::to_string(i), nullptr)) result.roots.push_back(o);
        builder.loadValues();
      });
    }
  }
  result.errors = ctx.errors();
  result.ok = ctx.ok();
  // Late references are passed on only after success; on failure their owners belong to the
  // objects being discarded.
  if (!result.ok)
    builder.discardAll(result.roots);
  else if (!ctx.lateReferences().empty())
    world.service<LateReferences>().add(ctx.takeLateReferences());
  return result;
}

}  // namespace

// `file` is not opened here: the content comes from `text`, and the path serves to name the source
// in errors.
SceneLoadResult loadSceneText(World& world, std::string_view text, const std::filesystem::path& file) {
  json doc;
  std::string error;
  if (!parseDataText(text, file, doc, error)) return {false, {error}, {}};
  LoadContext ctx(world, file, JsonLocator(text));
  ctx.allowLateReferences();
  return loadParsedScene(world, doc, ctx);
}

SceneLoadResult loadSceneFile(World& world, const std::filesystem::path& file) {
  std::string text, error;
  if (!readTextFile(file, text, error)) return {false, {error}, {}};
  return loadSceneText(world, text, file);
}

// The document itself is the root object, with the empty pointer, so its first component lies at
// "/components/0". The result holds either the root and no errors, or null and the errors.
TemplateLoadResult loadTemplateFile(World& world, const std::filesystem::path& file) {
  std::string text, error;
  if (!readTextFile(file, text, error)) return {nullptr, {error}};
  json doc;
  if (!parseDataText(text, file, doc, error)) return {nullptr, {error}};
  LoadContext ctx(world, file, JsonLocator(text));
  ctx.allowLateReferences();  // filled in each scene a copy enters
  ObjectBuilder builder(ctx);
  GameObject* root = nullptr;
  guarded(ctx, [&] {
    root = builder.build(doc, "", nullptr);
    builder.loadValues();
  });
  // `root` is null when build() refused the document or threw before returning, and then there is
  // nothing to discard here.
  if (!ctx.ok()) {
    if (root) world.discardDetached(*root);
    return {nullptr, ctx.errors()};
  }
  // Registered as the template's own, so that they pass to each copy instead of waiting on the
  // prototype as a scene's would.
  if (!ctx.lateReferences().empty()) world.service<LateReferences>().addToTemplate(ctx.takeLateReferences());
  return {root, {}};
}

}  // namespace savia
