/*
 * Holds the named shader values of a material, reads and writes them as JSON, and finds the model
 * file of a renderer. Colours are stored as four-float vectors, so getColor and getVector read the
 * same table and saving does not tell them apart. Loading reports problems through the context and
 * changes the target only if the whole document is valid.
 */
#include "platform/render/renderer.h"

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/data/asset_store.h"

namespace savia {

void Material::setFloat(std::string_view name, float value) {
  // The maps compare with std::less<>, so a string_view can be looked up directly and a
  // std::string is built only for a new name.
  auto it = floats_.find(name);
  if (it != floats_.end()) it->second = value;
  else floats_.emplace(std::string(name), value);
}

float Material::getFloat(std::string_view name, float fallback) const {
  auto it = floats_.find(name);
  return it == floats_.end() ? fallback : it->second;
}

void Material::setVector(std::string_view name, const glm::vec4& value) {
  auto it = vectors_.find(name);
  if (it != vectors_.end()) it->second = value;
  else vectors_.emplace(std::string(name), value);
}

glm::vec4 Material::getVector(std::string_view name, const glm::vec4& fallback) const {
  auto it = vectors_.find(name);
  return it == vectors_.end() ? fallback : it->second;
}

Color Material::getColor(std::string_view name, const Color& fallback) const {
  auto it = vectors_.find(name);
  if (it == vectors_.end()) return fallback;
  const glm::vec4& v = it->second;
  return {v.x, v.y, v.z, v.w};
}

void FieldCodec<Material>::load(Material& out, const json& v, LoadContext& ctx, const std::string& at) {
  if (!v.is_object()) return ctx.error(at, "se esperaba un material {\"floats\", \"vectors\", \"colors\"}, no " + jsonTypeName(v));
  // Works on a copy so that a failed load leaves out untouched. Since the copy starts from the
  // current values, properties not named in the data are kept.
  Material m = out;
  bool ok = true;
  for (auto& [key, table] : v.items()) {
    const std::string here = at + "/" + key;
    if (key != "floats" && key != "vectors" && key != "colors") {
      ctx.error(here, "clave de material desconocida (se admiten \"floats\", \"vectors\" y \"colors\")");
      // Loading goes on after an error so that one pass can report the other bad entries too; ok
      // then blocks the final assignment.
      ok = false;
      continue;
    }
    if (!table.is_object()) {
      ctx.error(here, "se esperaba un objeto de propiedades por nombre, no " + jsonTypeName(table));
      ok = false;
      continue;
    }
    for (auto& [name, value] : table.items()) {
      const std::string where = here + "/" + name;
      if (key == "floats") {
        if (!value.is_number()) {
          ctx.error(where, "se esperaba un número, no " + jsonTypeName(value));
          ok = false;
          continue;
        }
        m.setFloat(name, value.get<float>());
      } else if (key == "colors") {
        // The colour codec returns no result, so failure is detected by the error count having
        // changed across the call.
        std::size_t before = ctx.errors().size();
        Color c;
        FieldCodec<Color>::load(c, value, ctx, where);
        if (ctx.errors().size() != before) {
          ok = false;
          continue;
        }
        m.setColor(name, c);
      } else {
        if (!value.is_array() || value.size() < 2 || value.size() > 4) {
          ctx.error(where, "se esperaba un vector de 2 a 4 números");
          ok = false;
          continue;
        }
        // Only three numbers get a fourth component of 1: [1, 0.5, 0] becomes (1, 0.5, 0, 1),
        // while [1, 0.5] becomes (1, 0.5, 0, 0).
        glm::vec4 vec(0, 0, 0, value.size() == 3 ? 1 : 0);
        bool numbers = true;
        for (std::size_t i = 0; i < value.size(); ++i) {
          if (!value[i].is_number()) {
            ctx.error(where + "/" + std::to_string(i), "se esperaba un número, no " + jsonTypeName(value[i]));
            numbers = false;
            // Stops at the first bad component, so each vector reports at most one of them.
            break;
          }
          vec[static_cast<int>(i)] = value[i].get<float>();
        }
        if (!numbers) {
          ok = false;
          continue;
        }
        m.setVector(name, vec);
      }
    }
  }
  if (ok) out = std::move(m);
}

// Colours come out under "vectors" as four numbers, which load accepts, so the values survive a
// round trip although the "colors" key does not.
json FieldCodec<Material>::save(const Material& m) {
  json floats = json::object(), vectors = json::object();
  for (auto& [name, f] : m.floats()) floats[name] = f;
  for (auto& [name, v] : m.vectors()) vectors[name] = json::array({v.x, v.y, v.z, v.w});
  return json{{"floats", floats}, {"vectors", vectors}};
}

SAVIA_REGISTER(Renderer)

void Renderer::awake() {
  // Clearing first means modelFile_ stays empty for the built-in shapes and after a failed lookup,
  // whatever it held before.
  modelFile_.clear();
  if (mesh != MeshKind::Model) return;
  if (model.empty()) {
    world().log().error("Renderer \"{0}\": la malla es \"Model\" pero no indica el archivo del modelo", gameObject().path());
    return;
  }
  std::string error;
  modelFile_ = world().service<AssetStore>().locate(model, error);
  if (modelFile_.empty())
    world().log().error("Renderer \"{0}\": no se encuentra el modelo \"{1}\": {2}", gameObject().path(), model, error);
}

}  // namespace savia
