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
#include <tuple>
#include <type_traits>
#include <vector>

namespace savia {

using json = nlohmann::json;
class Component;
class LoadContext;
class CloneContext;

// Field codecs: one specialisation per field type (see codecs.h).
template <class T, class Enable = void>
struct FieldCodec;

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

// The constant argument of a level call (LevelCall, data/level_call.h), read
// from a data file with the codec of the operation's parameter type.
class CallArgument {
 public:
  virtual ~CallArgument() = default;
  virtual json save() const = 0;
  // The argument a clone's call carries: references into the cloned tree
  // point into the clone.
  virtual std::shared_ptr<const CallArgument> copy(CloneContext& ctx) const = 0;
};

template <class T>
class CallArgumentOf final : public CallArgument {
 public:
  T value{};
  json save() const override { return FieldCodec<T>::save(value); }
  std::shared_ptr<const CallArgument> copy(CloneContext& ctx) const override {
    auto c = std::make_shared<CallArgumentOf<T>>();
    FieldCodec<T>::copy(c->value, value, ctx);
    return c;
  }
};

// A named operation a level may call, without an argument or with one
// constant argument of any field type.
struct OperationInfo {
  std::string argumentType;  // what a file must give ("a whole number"...); empty without argument
  // Reads the argument (errors go to `ctx`); null for an operation without one.
  std::shared_ptr<const CallArgument> (*readArgument)(const json& v, LoadContext& ctx, const std::string& at) = nullptr;
  // `argument` is one this operation's readArgument made (null without one).
  void (*call)(Component& target, const CallArgument* argument) = nullptr;
  bool takesArgument() const { return readArgument != nullptr; }
};

// The description of a reflected type: its fields in declaration order and,
// for components, the named operations reachable by message or delayed call.
// The per-frame hooks a component type may have; a type that keeps the
// empty default of one is never called for it.
enum class FramePhase { Update, LateUpdate, FixedUpdate };
constexpr int kFramePhases = 3;

struct TypeInfo {
  std::string name;
  std::vector<std::unique_ptr<FieldInfo>> fields;
  std::map<std::string, MessageFn, std::less<>> messages;         // without arguments
  std::map<std::string, OperationInfo, std::less<>> operations;  // what levels call: messages too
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
  const OperationInfo* operation(std::string_view n) const {
    auto it = operations.find(n);
    return it == operations.end() ? nullptr : &it->second;
  }
};

// What a file must give for a value of type T, in errors: the codec's
// kExpected ("a whole number") where it names one.
template <class T>
constexpr std::string_view expectedValue() {
  if constexpr (requires { FieldCodec<T>::kExpected; })
    return FieldCodec<T>::kExpected;
  else
    return "a value";
}

// The parameters of a member function, for declaring operations.
template <class F>
struct MethodParameters;
template <class R, class B, class... A>
struct MethodParameters<R (B::*)(A...)> {
  using Owner = B;
  using Types = std::tuple<std::remove_cvref_t<A>...>;
};
template <class R, class B, class... A>
struct MethodParameters<R (B::*)(A...) noexcept> : MethodParameters<R (B::*)(A...)> {};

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

  // A named operation without arguments (named messages, delayed calls and
  // level calls).
  template <auto Method>
  Reflect& message(std::string name) {
    info_.messages[name] = [](Component& c) { (static_cast<C&>(c).*Method)(); };
    OperationInfo op;
    op.call = [](Component& c, const CallArgument*) { (static_cast<C&>(c).*Method)(); };
    info_.operations[std::move(name)] = std::move(op);
    return *this;
  }

  // An operation a level file may call (LevelCall): `void M()` is a message
  // as above; `void M(T)` takes one constant argument of any field type T
  // (int, float, bool, std::string, Asset<...>, Template, ...), by value or
  // by const reference. One name, one operation.
  template <auto Method>
  Reflect& operation(std::string name) {
    using Params = MethodParameters<decltype(Method)>;
    static_assert(std::is_base_of_v<typename Params::Owner, C>, "the operation must be a member of the component");
    constexpr std::size_t arity = std::tuple_size_v<typename Params::Types>;
    static_assert(arity <= 1, "a level operation takes no argument or one");
    if constexpr (arity == 0) {
      return message<Method>(std::move(name));
    } else {
      using Arg = std::tuple_element_t<0, typename Params::Types>;
      OperationInfo op;
      op.argumentType = std::string(expectedValue<Arg>());
      op.readArgument = [](const json& v, LoadContext& ctx, const std::string& at) -> std::shared_ptr<const CallArgument> {
        auto argument = std::make_shared<CallArgumentOf<Arg>>();
        FieldCodec<Arg>::load(argument->value, v, ctx, at);
        return argument;
      };
      op.call = [](Component& c, const CallArgument* argument) {
        (static_cast<C&>(c).*Method)(static_cast<const CallArgumentOf<Arg>*>(argument)->value);
      };
      info_.operations[std::move(name)] = std::move(op);
      return *this;
    }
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
