#pragma once
// Field codecs: how each field type is read from a data file, written to the
// state dump, and copied into a clone. Include this (through
// "platform/engine.h") in any file that declares fields. This header holds
// the codecs of the core and data types; a type defined elsewhere keeps its
// codec next to it (KeyCode in input/keys.h, for one).
#include <fmt/format.h>

#include <array>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/color.h"
#include "platform/core/fields.h"
#include "platform/core/layers.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/data/asset.h"
#include "platform/data/load_context.h"
#include "platform/data/template.h"

namespace savia {

std::string jsonTypeName(const json& v);
// For dumps: "Root/Child" for objects, "Root/Child:Type" for components.
json describeReference(const GameObject* o);
json describeReference(const Component* c);

// A JSON number as a float: false, with an error at `at`, when it is not a
// number or lies beyond a float's range (it would read as infinity).
bool readFloat(const json& v, LoadContext& ctx, const std::string& at, float& out);

template <class T>
struct TrivialCopy {
  static void copy(T& dst, const T& src, CloneContext&) { dst = src; }
};

template <>
struct FieldCodec<bool> : TrivialCopy<bool> {
  static constexpr std::string_view kExpected = "true or false";
  static void load(bool& out, const json& v, LoadContext& ctx, const std::string& at) {
    if (!v.is_boolean()) return ctx.error(at, "expected true or false, got " + jsonTypeName(v));
    out = v.get<bool>();
  }
  static json save(bool v) { return v; }
};

template <>
struct FieldCodec<int> : TrivialCopy<int> {
  static constexpr std::string_view kExpected = "a whole number";
  static void load(int& out, const json& v, LoadContext& ctx, const std::string& at) {
    if (!v.is_number_integer()) return ctx.error(at, "expected a whole number, got " + jsonTypeName(v));
    auto n = v.get<long long>();
    if (n < INT32_MIN || n > INT32_MAX) return ctx.error(at, "the number does not fit in 32 bits");
    out = static_cast<int>(n);
  }
  static json save(int v) { return v; }
};

template <>
struct FieldCodec<float> : TrivialCopy<float> {
  static constexpr std::string_view kExpected = "a number";
  static void load(float& out, const json& v, LoadContext& ctx, const std::string& at) { readFloat(v, ctx, at, out); }
  static json save(float v) { return v; }
};

template <>
struct FieldCodec<std::string> : TrivialCopy<std::string> {
  static constexpr std::string_view kExpected = "a text";
  static void load(std::string& out, const json& v, LoadContext& ctx, const std::string& at) {
    if (!v.is_string()) return ctx.error(at, "expected a text, got " + jsonTypeName(v));
    out = v.get<std::string>();
  }
  static json save(const std::string& v) { return v; }
};

template <int N>
struct VectorCodec {
  using V = glm::vec<N, float>;
  static void load(V& out, const json& v, LoadContext& ctx, const std::string& at) {
    if (!v.is_array() || v.size() != N) return ctx.error(at, fmt::format("expected an array of {} numbers", N));
    V r;
    for (int i = 0; i < N; ++i)
      if (!readFloat(v[i], ctx, at + "/" + std::to_string(i), r[i])) return;
    out = r;
  }
  static json save(const V& v) {
    json a = json::array();
    for (int i = 0; i < N; ++i) a.push_back(v[i]);
    return a;
  }
  static void copy(V& dst, const V& src, CloneContext&) { dst = src; }
};
template <>
struct FieldCodec<glm::vec2> : VectorCodec<2> {};
template <>
struct FieldCodec<glm::vec3> : VectorCodec<3> {};

template <>
struct FieldCodec<Color> : TrivialCopy<Color> {
  static constexpr std::string_view kExpected = "a colour";
  static void load(Color& out, const json& v, LoadContext& ctx, const std::string& at);
  static json save(const Color& c) { return json::array({c.r, c.g, c.b, c.a}); }
};

template <>
struct FieldCodec<LayerMask> : TrivialCopy<LayerMask> {
  static constexpr std::string_view kExpected = "a layer mask";
  // A number (the bits), a layer name, or an array of layer names/numbers.
  static void load(LayerMask& out, const json& v, LoadContext& ctx, const std::string& at);
  static json save(const LayerMask& m) { return m.bits; }
  // The names of its layers (a layer without a name by its number), which
  // load reads back as the same mask.
  static json dump(const LayerMask& m, const LayerNames& names);
};

// "2/campo" -> {"2", "campo"}; "2" -> {"2", ""}.
std::pair<std::string_view, std::string_view> firstPointerToken(std::string_view path);
// A pointer token naming an array element, or none.
std::optional<std::size_t> pointerIndex(std::string_view token);

// References --------------------------------------------------------------------
// {"ref": "id"} names an object of the same file; null leaves the field empty.
bool readReferenceId(const json& v, LoadContext& ctx, const std::string& at, std::string& id);
// Component references may add "type" to pick a component by its type name
// (for fields typed with a base class, e.g. any Component).
bool readReferenceId(const json& v, LoadContext& ctx, const std::string& at, std::string& id, std::string& type);

// {"find": "Name"} (component fields may add "type"): a late reference, left
// empty now and filled when an object of that name enters the scene
// (LateReferences). True when `v` is one; it is then read or an error.
bool readLateReference(const json& v, LoadContext& ctx, const std::string& at, void* slot, const LateSlot& kind,
                       bool typed);

template <>
struct FieldCodec<Handle<GameObject>> {
  static constexpr LateSlot kLate{
      [](const void* slot) { return !*static_cast<const Handle<GameObject>*>(slot); },
      [](void* slot, GameObject& found, std::string_view) {
        *static_cast<Handle<GameObject>*>(slot) = found.handle();
        return true;
      }};
  static void load(Handle<GameObject>& out, const json& v, LoadContext& ctx, const std::string& at) {
    if (readLateReference(v, ctx, at, &out, kLate, false)) return out.reset();
    std::string id;
    if (!readReferenceId(v, ctx, at, id)) return;
    if (id.empty()) return out.reset();
    GameObject* o = ctx.object(id);
    if (!o) return ctx.error(at, fmt::format("no object has the id \"{}\"", id));
    out = o->handle();
  }
  static json save(const Handle<GameObject>& h) { return describeReference(h.get()); }
  static void copy(Handle<GameObject>& dst, const Handle<GameObject>& src, CloneContext& ctx) {
    GameObject* mapped = ctx.mapObject(src.get());
    dst = mapped ? mapped->handle() : src;
  }
};

template <>
struct FieldCodec<Handle<Transform>> {
  static constexpr LateSlot kLate{
      [](const void* slot) { return !*static_cast<const Handle<Transform>*>(slot); },
      [](void* slot, GameObject& found, std::string_view) {
        *static_cast<Handle<Transform>*>(slot) = Handle<Transform>(&found.transform(), found.lifeToken());
        return true;
      }};
  static void load(Handle<Transform>& out, const json& v, LoadContext& ctx, const std::string& at) {
    if (readLateReference(v, ctx, at, &out, kLate, false)) return out.reset();
    std::string id;
    if (!readReferenceId(v, ctx, at, id)) return;
    if (id.empty()) return out.reset();
    GameObject* o = ctx.object(id);
    if (!o) return ctx.error(at, fmt::format("no object has the id \"{}\"", id));
    out = Handle<Transform>(&o->transform(), o->lifeToken());
  }
  static json save(const Handle<Transform>& h) { return describeReference(h ? &h->gameObject() : nullptr); }
  static void copy(Handle<Transform>& dst, const Handle<Transform>& src, CloneContext& ctx) {
    GameObject* mapped = src ? ctx.mapObject(&src->gameObject()) : nullptr;
    dst = mapped ? Handle<Transform>(&mapped->transform(), mapped->lifeToken()) : src;
  }
};

// A component reference: the first component of the field's type on the
// object named by "ref" (or the first whose type name is "type", if given).
template <class C>
  requires std::is_base_of_v<Component, C>
struct FieldCodec<Handle<C>> {
  // The first component of the field's type (named `type`, if given) on the
  // object found.
  static constexpr LateSlot kLate{
      [](const void* slot) { return !*static_cast<const Handle<C>*>(slot); },
      [](void* slot, GameObject& found, std::string_view type) {
        for (C* candidate : found.getComponents<C>())
          if (type.empty() || candidate->type().name == type) {
            *static_cast<Handle<C>*>(slot) = handleOf(candidate);
            return true;
          }
        return false;
      }};
  static void load(Handle<C>& out, const json& v, LoadContext& ctx, const std::string& at) {
    if (readLateReference(v, ctx, at, &out, kLate, true)) return out.reset();
    std::string id, type;
    if (!readReferenceId(v, ctx, at, id, type)) return;
    if (id.empty()) return out.reset();
    GameObject* o = ctx.object(id);
    if (!o) return ctx.error(at, fmt::format("no object has the id \"{}\"", id));
    C* c = nullptr;
    for (C* candidate : o->getComponents<C>())
      if (type.empty() || candidate->type().name == type) {
        c = candidate;
        break;
      }
    if (!c)
      return ctx.error(at, type.empty()
                               ? fmt::format("the object \"{}\" has no component of the type this field needs", id)
                               : fmt::format("the object \"{}\" has no component \"{}\" of the type this field needs", id, type));
    out = handleOf(c);
  }
  static json save(const Handle<C>& h) { return describeReference(static_cast<const Component*>(h.get())); }
  static void copy(Handle<C>& dst, const Handle<C>& src, CloneContext& ctx) {
    Component* mapped = ctx.mapComponent(src.get());
    dst = mapped ? handleOf(static_cast<C*>(mapped)) : src;
  }
};

// The asset of an asset field, through the world's asset store.
std::shared_ptr<const void> loadAssetField(LoadContext& ctx, const std::string& relative, AssetMaker make, std::string& error);

template <class T>
struct FieldCodec<Asset<T>> : TrivialCopy<Asset<T>> {
  static constexpr std::string_view kExpected = "an asset path";
  static void load(Asset<T>& out, const json& v, LoadContext& ctx, const std::string& at) {
    if (v.is_null()) return void(out = {});
    if (!v.is_string()) return ctx.error(at, "expected an asset path, got " + jsonTypeName(v));
    std::string error;
    auto loaded = loadAssetField(ctx, v.get<std::string>(), &makeAsset<T>, error);
    if (!loaded) return ctx.error(at, error);
    out = {std::static_pointer_cast<const T>(loaded), v.get<std::string>()};
  }
  static json save(const Asset<T>& a) { return a ? json(a.path) : json(nullptr); }
};

template <>
struct FieldCodec<Template> {
  static constexpr std::string_view kExpected = "a template path or {\"ref\": \"id\"}";
  // "templates/x.json" (a template file) or {"ref": "id"} (an object of the scene).
  static void load(Template& out, const json& v, LoadContext& ctx, const std::string& at);
  static json save(const Template& t) { return t.fromFile ? json(t.path) : describeReference(t.object.get()); }
  static void copy(Template& dst, const Template& src, CloneContext& ctx) {
    dst = src;
    if (GameObject* mapped = ctx.mapObject(src.object.get())) dst.object = mapped->handle();
  }
};

// Containers and records --------------------------------------------------------
// Each element of a list as a dump shows it.
template <class List>
json dumpElements(const List& list, const LayerNames& names) {
  json a = json::array();
  for (auto& e : list) a.push_back(dumpField(e, names));
  return a;
}

template <class T>
struct FieldCodec<std::vector<T>> {
  static void load(std::vector<T>& out, const json& v, LoadContext& ctx, const std::string& at) {
    if (!v.is_array()) return ctx.error(at, "expected an array, got " + jsonTypeName(v));
    out.clear();
    out.resize(v.size());
    for (std::size_t i = 0; i < v.size(); ++i) FieldCodec<T>::load(out[i], v[i], ctx, at + "/" + std::to_string(i));
  }
  static json save(const std::vector<T>& list) {
    json a = json::array();
    for (auto& e : list) a.push_back(FieldCodec<T>::save(e));
    return a;
  }
  static json dump(const std::vector<T>& list, const LayerNames& names) { return dumpElements(list, names); }
  static void* locate(std::vector<T>& list, std::string_view path) {
    auto [head, rest] = firstPointerToken(path);
    auto i = pointerIndex(head);
    return i && *i < list.size() ? locateField(list[*i], rest) : nullptr;
  }
  static void copy(std::vector<T>& dst, const std::vector<T>& src, CloneContext& ctx) {
    dst.clear();
    dst.resize(src.size());
    for (std::size_t i = 0; i < src.size(); ++i) FieldCodec<T>::copy(dst[i], src[i], ctx);
  }
};

template <class T, std::size_t N>
struct FieldCodec<std::array<T, N>> {
  static void load(std::array<T, N>& out, const json& v, LoadContext& ctx, const std::string& at) {
    if (!v.is_array() || v.size() != N) return ctx.error(at, fmt::format("expected an array of {} values", N));
    for (std::size_t i = 0; i < N; ++i) FieldCodec<T>::load(out[i], v[i], ctx, at + "/" + std::to_string(i));
  }
  static json save(const std::array<T, N>& list) {
    json a = json::array();
    for (auto& e : list) a.push_back(FieldCodec<T>::save(e));
    return a;
  }
  static json dump(const std::array<T, N>& list, const LayerNames& names) { return dumpElements(list, names); }
  static void* locate(std::array<T, N>& list, std::string_view path) {
    auto [head, rest] = firstPointerToken(path);
    auto i = pointerIndex(head);
    return i && *i < N ? locateField(list[*i], rest) : nullptr;
  }
  static void copy(std::array<T, N>& dst, const std::array<T, N>& src, CloneContext& ctx) {
    for (std::size_t i = 0; i < N; ++i) FieldCodec<T>::copy(dst[i], src[i], ctx);
  }
};

// Reads the declared fields of `info` from a JSON object into `owner`;
// unknown names and run-time state fields are errors.
void loadDeclaredFields(const TypeInfo& info, void* owner, const json& v, LoadContext& ctx, const std::string& at);
json saveDeclaredFields(const TypeInfo& info, const void* owner);
// The declared fields of `info` (every kind) as a dump shows them.
json dumpDeclaredFields(const TypeInfo& info, const void* owner, const LayerNames& names);

template <ReflectedRecord R>
struct FieldCodec<R> {
  static void load(R& out, const json& v, LoadContext& ctx, const std::string& at) {
    loadDeclaredFields(recordInfo<R>(), &out, v, ctx, at);
  }
  static json save(const R& r) { return saveDeclaredFields(recordInfo<R>(), &r); }
  static json dump(const R& r, const LayerNames& names) { return dumpDeclaredFields(recordInfo<R>(), &r, names); }
  static void* locate(R& r, std::string_view path) {
    auto [head, rest] = firstPointerToken(path);
    const FieldInfo* f = recordInfo<R>().field(head);
    return f ? f->locate(&r, rest) : nullptr;
  }
  static void copy(R& dst, const R& src, CloneContext& ctx) {
    for (auto& f : recordInfo<R>().fields) f->copy(&dst, &src, ctx);
  }
};

// Enumerations: a type E becomes a field type by providing, next to it,
//   constexpr std::array<std::string_view, N> enumNames(E) { return {...}; }
// Files may spell the value by name or by number.
template <class E>
  requires std::is_enum_v<E> && requires(E e) { enumNames(e); }
struct FieldCodec<E> : TrivialCopy<E> {
  static void load(E& out, const json& v, LoadContext& ctx, const std::string& at) {
    const auto names = enumNames(E{});
    if (v.is_number_integer()) {
      auto n = v.get<long long>();
      if (n < 0 || n >= static_cast<long long>(names.size())) return ctx.error(at, "the value is out of range");
      out = static_cast<E>(n);
      return;
    }
    if (v.is_string()) {
      for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == v.get<std::string>()) return void(out = static_cast<E>(i));
      return ctx.error(at, fmt::format("unknown value \"{}\"", v.get<std::string>()));
    }
    ctx.error(at, "expected a name or a number, got " + jsonTypeName(v));
  }
  static json save(E e) { return std::string(enumNames(E{})[static_cast<std::size_t>(e)]); }
};

template <class T>
void* locateField(T& value, std::string_view path) {
  if (path.empty()) return &value;
  if constexpr (requires { FieldCodec<T>::locate(value, path); })
    return FieldCodec<T>::locate(value, path);
  else
    return nullptr;
}

template <class T>
json dumpField(const T& value, const LayerNames& names) {
  if constexpr (requires { FieldCodec<T>::dump(value, names); })
    return FieldCodec<T>::dump(value, names);
  else
    return FieldCodec<T>::save(value);
}

// The storage a path through a component's fields names ("jugador1",
// "jugadores/2", "objetivos/0/quien"), or null.
void* locateInFields(Component& owner, std::string_view path);

}  // namespace savia
