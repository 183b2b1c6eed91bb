#pragma once
// Component fields are declared once, with their names, in a static
// `reflect(Reflect<C>&)` of the component (or plain record). That single
// declaration drives loading from data files, cloning and the state dump.
#include <nlohmann/json.hpp>

#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace savia {

using json = nlohmann::json;
class Component;
class LoadContext;
class CloneContext;

// One declared field: how to read it from JSON, write it for a dump, and copy
// it into a clone (remapping references that point inside the cloned tree).
class FieldInfo {
 public:
  explicit FieldInfo(std::string name) : name_(std::move(name)) {}
  virtual ~FieldInfo() = default;
  const std::string& name() const { return name_; }
  virtual void load(void* owner, const json& value, LoadContext& ctx, const std::string& path) const = 0;
  virtual json save(const void* owner) const = 0;
  virtual void copy(void* dst, const void* src, CloneContext& ctx) const = 0;

 private:
  std::string name_;
};

using MessageFn = void (*)(Component&);

// The description of a reflected type: its fields in declaration order and,
// for components, the named operations reachable by message or delayed call.
// The per-frame hooks a component type may have; a type that keeps the
// empty default of one is never called for it.
enum class FramePhase { Update, LateUpdate, FixedUpdate };
constexpr int kFramePhases = 3;

struct TypeInfo {
  std::string name;
  std::vector<std::unique_ptr<FieldInfo>> fields;
  std::map<std::string, MessageFn, std::less<>> messages;
  Component* (*create)() = nullptr;  // components only
  std::array<bool, kFramePhases> runsIn{true, true, true};

  const FieldInfo* field(std::string_view n) const {
    for (auto& f : fields)
      if (f->name() == n) return f.get();
    return nullptr;
  }
  MessageFn message(std::string_view n) const {
    auto it = messages.find(n);
    return it == messages.end() ? nullptr : it->second;
  }
};

// Field codecs: one specialisation per field type (see codecs.h).
template <class T, class Enable = void>
struct FieldCodec;

template <class C, class M>
class MemberField final : public FieldInfo {
 public:
  MemberField(std::string name, M C::*member) : FieldInfo(std::move(name)), member_(member) {}
  void load(void* owner, const json& value, LoadContext& ctx, const std::string& path) const override {
    FieldCodec<M>::load(static_cast<C*>(owner)->*member_, value, ctx, path);
  }
  json save(const void* owner) const override { return FieldCodec<M>::save(static_cast<const C*>(owner)->*member_); }
  void copy(void* dst, const void* src, CloneContext& ctx) const override {
    FieldCodec<M>::copy(static_cast<C*>(dst)->*member_, static_cast<const C*>(src)->*member_, ctx);
  }

 private:
  M C::*member_;
};

template <class C>
class Reflect {
 public:
  explicit Reflect(TypeInfo& info) : info_(info) {}

  // Accepts members of C or of one of its bases, so a derived component can
  // call its base's `reflect` and keep the inherited declarations.
  template <class M, class B>
    requires std::is_base_of_v<B, C>
  Reflect& field(std::string name, M B::*member) {
    info_.fields.push_back(std::make_unique<MemberField<C, M>>(std::move(name), static_cast<M C::*>(member)));
    return *this;
  }

  // A named operation without arguments (named messages and delayed calls).
  template <auto Method>
  Reflect& message(std::string name) {
    info_.messages[std::move(name)] = [](Component& c) { (static_cast<C&>(c).*Method)(); };
    return *this;
  }


 private:
  TypeInfo& info_;
};

// Plain records (wave data, priority layers...) reflect like components.
template <class R>
concept ReflectedRecord = requires(Reflect<R>& r) { R::reflect(r); } && !std::is_base_of_v<Component, R>;

template <class R>
const TypeInfo& recordInfo() {
  static const TypeInfo info = [] {
    TypeInfo t;
    Reflect<R> r(t);
    R::reflect(r);
    return t;
  }();
  return info;
}

}  // namespace savia
