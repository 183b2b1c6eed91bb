/*
 * Moves values between JSON and the declared fields of components and records. loadDeclaredFields
 * drives the reading: it matches each key to a FieldInfo, lets that field load its value, then
 * checks the range. Problems are reported to the LoadContext under the JSON path `at` and reading
 * goes on with the next field, so one pass can collect several errors. The reference readers here
 * serve the handle codecs of the header, which try a late reference first and an id second. Saving
 * and dumping walk the same field list.
 */
#include "platform/data/codecs.h"

#include <charconv>

#include "platform/core/registry.h"
#include "platform/data/asset_store.h"

namespace savia {

// Each phrase is worded to follow "expected ..., got" in the error messages.
std::string jsonTypeName(const json& v) {
  switch (v.type()) {
    case json::value_t::null: return "null";
    case json::value_t::boolean: return "a boolean";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned: return "a whole number";
    case json::value_t::number_float: return "a number";
    case json::value_t::string: return "a text";
    case json::value_t::array: return "an array";
    case json::value_t::object: return "an object";
    // Reached by the library's remaining kinds, binary and discarded values.
    default: return "an unsupported value";
  }
}

bool readFloat(const json& v, LoadContext& ctx, const std::string& at, float& out) {
  if (!v.is_number()) {
    ctx.error(at, "expected a number, got " + jsonTypeName(v));
    return false;
  }
  // The range is tested as a double, before narrowing: 1e39 is a valid double but has no finite
  // float. `out` is untouched on failure.
  const double d = v.get<double>();
  constexpr double kFloatMax = std::numeric_limits<float>::max();  // <limits> through fields.h
  if (d > kFloatMax || d < -kFloatMax) {
    ctx.error(at, fmt::format("the number {} is beyond the range of a float (about 3.4e38)", v.dump()));
    return false;
  }
  out = static_cast<float>(d);
  return true;
}

// The text made here is for reading by people: readReference accepts an object or null, so a
// reference field does not load it back.
json describeReference(const GameObject* o) { return o ? json(o->path()) : json(nullptr); }
json describeReference(const Component* c) {
  return c ? json(c->gameObject().path() + ":" + c->type().name) : json(nullptr);
}

namespace {
// Shared by both readReferenceId overloads. A null `type` means the field does not accept a "type"
// key. There are three outcomes: false with an error reported, true with an empty id for JSON
// null, and true with the id to look up.
bool readReference(const json& v, LoadContext& ctx, const std::string& at, std::string& id, std::string* type) {
  id.clear();
  if (type) type->clear();
  if (v.is_null()) return true;
  // Two keys that include both "type" and "ref" leave no room for a third, so the size tests here
  // and below also refuse stray keys.
  const bool typed = type && v.is_object() && v.size() == 2 && v.contains("type") && v["type"].is_string();
  if (!v.is_object() || !v.contains("ref") || !v["ref"].is_string() || (v.size() != 1 && !typed)) {
    ctx.error(at, type ? "expected a reference {\"ref\": \"id\"} or {\"ref\": \"id\", \"type\": \"Type\"} or null, got " +
                             jsonTypeName(v)
                       : "expected a reference {\"ref\": \"id\"} or null, got " + jsonTypeName(v));
    return false;
  }
  id = v["ref"].get<std::string>();
  // Callers take an empty id as "leave the field empty", so an empty text in the file must fail
  // here instead of passing for null.
  if (id.empty()) {
    ctx.error(at + "/ref", "the referenced id is empty");
    return false;
  }
  if (typed) *type = v["type"].get<std::string>();
  return true;
}
}  // namespace

std::pair<std::string_view, std::string_view> firstPointerToken(std::string_view path) {
  const auto slash = path.find('/');
  if (slash == std::string_view::npos) return {path, {}};
  return {path.substr(0, slash), path.substr(slash + 1)};
}

std::optional<std::size_t> pointerIndex(std::string_view token) {
  std::size_t i = 0;
  const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), i);
  // The whole token has to be digits: "2" gives 2, while "", "2x", "-1" and a number too large for
  // size_t give none.
  if (token.empty() || ec != std::errc() || end != token.data() + token.size()) return std::nullopt;
  return i;
}

void* locateInFields(Component& owner, std::string_view path) {
  auto [field, rest] = firstPointerToken(path);
  // Only the first token is resolved here. For "objetivos/0/quien" the field is "objetivos", and
  // "0/quien" is left for that field to follow into its element.
  const FieldInfo* info = owner.type().field(field);
  return info ? info->locate(&owner, rest) : nullptr;
}

bool readLateReference(const json& v, LoadContext& ctx, const std::string& at, void* slot, const LateSlot& kind,
                       bool typed) {
  // False means only that this is not a late reference, with nothing reported, so the caller goes
  // on to try {"ref": ...}. Once "find" is present the answer is true even after an error, which
  // keeps the caller from reporting the same value twice.
  if (!v.is_object() || !v.contains("find")) return false;
  for (auto it = v.begin(); it != v.end(); ++it)
    if (it.key() != "find" && !(typed && it.key() == "type")) {
      ctx.error(at + "/" + escapePointerToken(it.key()),
                typed ? fmt::format("unknown key \"{}\" in a late reference {{\"find\": \"Name\", \"type\": \"Type\"}}", it.key())
                      : fmt::format("unknown key \"{}\" in a late reference {{\"find\": \"Name\"}}", it.key()));
      return true;
    }
  const json& name = v["find"];
  if (!name.is_string() || name.get<std::string>().empty()) {
    ctx.error(at + "/find", "expected the name of the object to find, got " + jsonTypeName(name));
    return true;
  }
  LateReference reference;
  reference.name = name.get<std::string>();
  if (v.contains("type")) {
    if (!v["type"].is_string()) {
      ctx.error(at + "/type", "expected a component type name, got " + jsonTypeName(v["type"]));
      return true;
    }
    reference.type = v["type"].get<std::string>();
    // Checked at load time because the slot's fill function compares type names: a misspelt one
    // would match no component, and the field would just stay empty.
    if (!ComponentRegistry::instance().find(reference.type)) {
      ctx.error(at + "/type", fmt::format("unknown component type \"{}\"", reference.type));
      return true;
    }
  }
  reference.slot = kind;
  ctx.addLateReference(at, slot, std::move(reference));
  return true;
}

bool readReferenceId(const json& v, LoadContext& ctx, const std::string& at, std::string& id) {
  return readReference(v, ctx, at, id, nullptr);
}

bool readReferenceId(const json& v, LoadContext& ctx, const std::string& at, std::string& id, std::string& type) {
  return readReference(v, ctx, at, id, &type);
}

// Both spellings are gathered in `parts` and stored at the end, so a bad colour leaves `out` as it
// was.
void FieldCodec<Color>::load(Color& out, const json& v, LoadContext& ctx, const std::string& at) {
  if (v.is_string()) {
    std::string s = v.get<std::string>();
    auto hex = [](char c) -> int {
      if (c >= '0' && c <= '9') return c - '0';
      if (c >= 'a' && c <= 'f') return c - 'a' + 10;
      if (c >= 'A' && c <= 'F') return c - 'A' + 10;
      return -1;
    };
    if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
      // Alpha starts at 1, so a colour given without it is opaque.
      float parts[4] = {1, 1, 1, 1};
      // i steps over pairs of digits and k over channels: "#ff8000" reads 255, 128 and 0 at i = 1,
      // 3 and 5, giving about 1, 0.502 and 0.
      for (std::size_t i = 1, k = 0; i < s.size(); i += 2, ++k) {
        int hi = hex(s[i]), lo = hex(s[i + 1]);
        if (hi < 0 || lo < 0) return ctx.error(at, "expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
        parts[k] = (hi * 16 + lo) / 255.f;
      }
      out = {parts[0], parts[1], parts[2], parts[3]};
      return;
    }
    return ctx.error(at, "expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
  }
  if (!v.is_array() || (v.size() != 3 && v.size() != 4))
    return ctx.error(at, "expected a colour [r, g, b] or [r, g, b, a], got " + jsonTypeName(v));
  // Array components are taken as they are, with no scaling by 255 and no clamping to 0..1.
  float parts[4] = {1, 1, 1, 1};
  for (std::size_t i = 0; i < v.size(); ++i)
    if (!readFloat(v[i], ctx, at + "/" + std::to_string(i), parts[i])) return;
  out = {parts[0], parts[1], parts[2], parts[3]};
}

// A number means different things by position: alone it is the mask itself, inside an array it is
// a layer number. So 5 selects layers 0 and 2, while [5] selects layer 5, whose bit is 32.
void FieldCodec<LayerMask>::load(LayerMask& out, const json& v, LoadContext& ctx, const std::string& at) {
  // Adds one layer to `m`. Bits are combined with OR, so naming a layer twice changes nothing.
  auto one = [&](const json& e, const std::string& where, LayerMask& m) -> bool {
    if (e.is_string()) {
      auto layer = ctx.world().layers().find(e.get<std::string>());
      if (!layer) {
        ctx.error(where, fmt::format("the layer \"{}\" does not exist", e.get<std::string>()));
        return false;
      }
      m.bits |= 1u << *layer;
      return true;
    }
    if (e.is_number_integer() && e.get<long long>() >= 0 && e.get<long long>() < kLayerCount) {
      m.bits |= 1u << e.get<int>();
      return true;
    }
    ctx.error(where, "expected a layer name or a layer number 0..31, got " + jsonTypeName(e));
    return false;
  };
  LayerMask m;
  // The unsigned test comes first because a huge unsigned value read as long long can turn
  // negative: 18446744073709551615 would become -1 and select everything. This way it reaches the
  // 32-bit check and is refused.
  if (v.is_number_unsigned() || (v.is_number_integer() && v.get<long long>() >= 0)) {
    auto bits = v.get<unsigned long long>();
    if (bits > 0xFFFFFFFFull) return ctx.error(at, "the mask does not fit in 32 bits");
    out.bits = static_cast<std::uint32_t>(bits);
    return;
  }
  // -1 is the one negative number accepted; others fall through to the final error.
  if (v.is_number_integer() && v.get<long long>() == -1) return void(out = LayerMask::everything());
  if (v.is_string()) {
    if (one(v, at, m)) out = m;
    return;
  }
  if (v.is_array()) {
    // One bad element abandons the whole list, and `out` keeps its earlier mask.
    for (std::size_t i = 0; i < v.size(); ++i)
      if (!one(v[i], at + "/" + std::to_string(i), m)) return;
    out = m;
    return;
  }
  ctx.error(at, "expected a layer mask (number, layer name or array of layers), got " + jsonTypeName(v));
}

// Lets the asset codec template in the header reach the store without the header including it.
std::shared_ptr<const void> loadAssetField(LoadContext& ctx, const std::string& relative, AssetMaker make, std::string& error) {
  return ctx.world().service<AssetStore>().load(relative, make, error);
}

void FieldCodec<Template>::load(Template& out, const json& v, LoadContext& ctx, const std::string& at) {
  if (v.is_null()) return void(out = {});
  if (v.is_string()) {
    std::vector<std::string> errors;
    GameObject* proto = ctx.world().service<AssetStore>().loadTemplate(v.get<std::string>(), errors);
    if (!proto) {
      // One template file can yield several errors; they are all reported at the field that asked
      // for it.
      for (auto& e : errors) ctx.error(at, e);
      return;
    }
    out.object = proto->handle();
    out.path = v.get<std::string>();
    out.fromFile = true;
    return;
  }
  std::string id;
  if (!readReferenceId(v, ctx, at, id) || id.empty()) return;
  GameObject* o = ctx.object(id);
  if (!o) return ctx.error(at, fmt::format("no object has the id \"{}\"", id));
  // With fromFile false, save describes the object and not the path, so a path left from an
  // earlier value is cleared as well.
  out.object = o->handle();
  out.fromFile = false;
  out.path.clear();
}

namespace {

// Field names keep their accents and ñ ("dañoPorMordida"): the plain-letter
// spellings a keyboard without them gives ("danoPorMordida", "danioPorMordida")
// fold to one key, lower case, so the error can name the field meant.
std::string foldSpelling(std::string_view name, bool eneAsNi) {
  // Accented letters take more than one byte in UTF-8, so they are compared as substrings and
  // skipped by their full length. With eneAsNi false "daño" folds to "dano", with true to "danio".
  static constexpr std::pair<std::string_view, std::string_view> kLetters[] = {
      {"á", "a"}, {"é", "e"}, {"í", "i"}, {"ó", "o"}, {"ú", "u"}, {"ü", "u"}, {"ñ", "n"},
      {"Á", "a"}, {"É", "e"}, {"Í", "i"}, {"Ó", "o"}, {"Ú", "u"}, {"Ü", "u"}, {"Ñ", "n"}};
  std::string out;
  for (std::size_t i = 0; i < name.size();) {
    bool replaced = false;
    for (auto [accented, plain] : kLetters)
      if (name.substr(i, accented.size()) == accented) {
        out += (eneAsNi && plain == "n") ? "ni" : plain;
        i += accented.size();
        replaced = true;
        break;
      }
    if (replaced) continue;
    const char c = name[i++];
    // Only A to Z are lowered; bytes of other characters pass through unchanged.
    out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return out;
}

// The loadable field a misspelt key most likely means, or null.
const FieldInfo* nearMiss(const TypeInfo& info, std::string_view key) {
  const std::string folded = foldSpelling(key, false);
  // The key is folded one way and each field name both ways, so "danoPorMordida" and
  // "danioPorMordida" both find "dañoPorMordida". Run-time fields are skipped, since a suggestion
  // to set one would be refused in turn. The first match wins.
  for (auto& f : info.fields)
    if (f->loadable() && (foldSpelling(f->name(), false) == folded || foldSpelling(f->name(), true) == folded)) return f.get();
  return nullptr;
}

}  // namespace

// Walks the keys of the file, not the fields of the type, so a field the file leaves out keeps the
// value it already had.
void loadDeclaredFields(const TypeInfo& info, void* owner, const json& v, LoadContext& ctx, const std::string& at) {
  if (!v.is_object()) return ctx.error(at, "expected an object of fields, got " + jsonTypeName(v));
  for (auto it = v.begin(); it != v.end(); ++it) {
    // A key may itself contain "/" or "~", which have a meaning in a JSON pointer, so it is
    // escaped before joining the path.
    const std::string where = at + "/" + escapePointerToken(it.key());
    const FieldInfo* f = info.field(it.key());
    if (!f) {
      std::string message = info.name.empty() ? fmt::format("this record has no field \"{}\"", it.key())
                                              : fmt::format("\"{}\" has no field \"{}\"", info.name, it.key());
      if (const FieldInfo* meant = nearMiss(info, it.key()))
        message += fmt::format("; did you mean \"{}\"? Field names are written with their accents and ñ", meant->name());
      ctx.error(where, message);
      continue;
    }
    if (!f->loadable()) {
      // Named with its object too: a scene holds many components of one type.
      const Component* owner = ctx.fieldsOwner();
      // Within this block `owner` is the component from the context and hides the parameter, which
      // may point at a record nested inside that component.
      const std::string onObject = owner ? fmt::format(" on the object \"{}\"", owner->gameObject().name()) : "";
      ctx.error(where, info.name.empty()
                           ? fmt::format("the field \"{}\" of this record{} is run-time state and cannot be set", it.key(),
                                         onObject)
                           : fmt::format("the field \"{}\" of \"{}\"{} is run-time state and cannot be set", it.key(),
                                         info.name, onObject));
      continue;
    }
    // Field loading returns no result, so a grown error count is the sign that it failed. The
    // range check is then skipped, as it would judge a value that was not fully read.
    const std::size_t errorsBefore = ctx.errors().size();
    f->load(owner, it.value(), ctx, where);
    if (ctx.errors().size() != errorsBefore) continue;
    // The range is checked on the value already stored in the owner. miss->at extends the field's
    // path, so the error can point inside the field.
    if (auto miss = f->outsideRange(owner))
      ctx.error(where + miss->at, fmt::format("{} must be {}, got {:g}",
                                              info.name.empty() ? fmt::format("the field \"{}\" of this record", f->name())
                                                                : fmt::format("the field \"{}\" of \"{}\"", f->name(), info.name),
                                              f->range().describe(), miss->value));
  }
}

// Run-time fields are written too, although loadDeclaredFields refuses them as input.
json saveDeclaredFields(const TypeInfo& info, const void* owner) {
  json out = json::object();
  for (auto& f : info.fields) out[f->name()] = f->save(owner);
  return out;
}

// Differs from saving in that each field receives the layer names, which lets masks be shown by
// name.
json dumpDeclaredFields(const TypeInfo& info, const void* owner, const LayerNames& names) {
  json out = json::object();
  for (auto& f : info.fields) out[f->name()] = f->dump(owner, names);
  return out;
}

json FieldCodec<LayerMask>::dump(const LayerMask& m, const LayerNames& names) {
  json out = json::array();
  for (int layer = 0; layer < kLayerCount; ++layer) {
    if (!m.contains(layer)) continue;
    const std::string& name = names.name(layer);
    // An unnamed layer is written as its number, which load reads as a layer number inside an
    // array. Bits 5, with layer 0 named "Suelo" and layer 2 unnamed, give ["Suelo", 2].
    if (name.empty()) out.push_back(layer);
    else out.push_back(name);
  }
  return out;
}

}  // namespace savia
