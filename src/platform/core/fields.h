#pragma once
// Component fields are declared once, where the member is declared:
//
//   SAVIA_FIELD(float, saludMaxima) = 100;        // tuning: loaded, cloned, dumped
//   SAVIA_STATE(bool, destruccionAceptada) = false;  // run-time state: cloned, dumped
//   SAVIA_TRANSIENT(bool, ataqueEnCurso) = false;    // run-time state a clone starts afresh: dumped
//
// The macros declare the member and number it; the type's description lists
// the fields in declaration order, a base class's before its derived
// class's. That description drives loading from data files, cloning and the
// state dump. Named operations (messages and delayed calls) are declared in
// a static `reflect(Reflect<C>&)`. The rules are in docs/engine.md.
#include <nlohmann/json.hpp>

#include <array>
#include <cstddef>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace savia {

using json = nlohmann::json;
class Component;
class LoadContext;
class CloneContext;
struct LayerMask;
class LayerNames;

// Tuning is set by level files; state is what the component keeps while it
// runs; transient state is run-time state a clone does not inherit (the flag
// a running routine owns: the clone runs no such routine, so an inherited
// `true` would never clear). All are dumped; only tuning may be loaded;
// transient state is not cloned (the clone keeps its default).
enum class FieldKind { Tuning, State, Transient };

// The values a numeric field accepts (every number of a vector or a list of
// numbers): loading refuses one outside. Declared with SAVIA_FIELD_IN.
struct FieldRange {
  double least = -std::numeric_limits<double>::infinity();
  double most = std::numeric_limits<double>::infinity();
  bool leastExcluded = false;  // "above", not "at least"

  constexpr bool bounded() const {
    return least != -std::numeric_limits<double>::infinity() || most != std::numeric_limits<double>::infinity();
  }
  constexpr bool holds(double v) const { return (leastExcluded ? v > least : v >= least) && v <= most; }
  // For errors: "at least 0", "above 0", "at most 5", "between 0 and 100000".
  std::string describe() const;
};

// The ranges fields are declared with: SAVIA_FIELD_IN(atLeast(0), float, radius).
namespace field_range {
constexpr FieldRange atLeast(double least) { return {least}; }
constexpr FieldRange above(double least) { return {least, std::numeric_limits<double>::infinity(), true}; }
constexpr FieldRange between(double least, double most) { return {least, most}; }
}  // namespace field_range

// A number of a loaded field outside its range: where below the field's own
// pointer ("" for a plain number, "/2" for the third of a vector) and what.
struct RangeMiss {
  std::string at;
  double value = 0;
};

// Field types whose numbers a range can bound.
template <class M>
struct RangeScan {
  static constexpr bool kScannable = false;
};
template <class M>
  requires std::is_arithmetic_v<M> && (!std::is_same_v<M, bool>)
struct RangeScan<M> {
  static constexpr bool kScannable = true;
  static std::optional<RangeMiss> find(const M& v, const FieldRange& r) {
    if (r.holds(static_cast<double>(v))) return std::nullopt;
    return RangeMiss{"", static_cast<double>(v)};
  }
};
// Each element of a fixed vector (glm::vec) or a list (not the letters of a text).
template <class M>
  requires requires(const M& m) {
    m[0];
    typename M::value_type;
  } && (!std::is_same_v<M, std::string>) && RangeScan<typename M::value_type>::kScannable
struct RangeScan<M> {
  static constexpr bool kScannable = true;
  static std::optional<RangeMiss> find(const M& list, const FieldRange& r) {
    for (std::size_t i = 0; i < static_cast<std::size_t>(elementCount(list)); ++i)
      if (auto miss = RangeScan<typename M::value_type>::find(list[i], r)) {
        miss->at = "/" + std::to_string(i) + miss->at;
        return miss;
      }
    return std::nullopt;
  }

 private:
  static auto elementCount(const M& list) {
    if constexpr (requires { list.size(); })
      return list.size();
    else
      return M::length();
  }
};

// One declared field: how to read it from JSON, write it for a dump, and copy
// it into a clone (remapping references that point inside the cloned tree).
class FieldInfo {
 public:
  FieldInfo(std::string name, FieldKind kind, FieldRange range = {})
      : name_(std::move(name)), kind_(kind), range_(range) {}
  virtual ~FieldInfo() = default;
  const std::string& name() const { return name_; }
  FieldKind kind() const { return kind_; }
  // Whether a data file may set it.
  bool loadable() const { return kind_ == FieldKind::Tuning; }
  // Whether a clone takes the original's value.
  bool cloned() const { return kind_ != FieldKind::Transient; }
  // The values a file may give (unbounded unless declared).
  const FieldRange& range() const { return range_; }
  // The first number of the field's value in `owner` outside its range.
  virtual std::optional<RangeMiss> outsideRange(const void* owner) const = 0;
  virtual void load(void* owner, const json& value, LoadContext& ctx, const std::string& path) const = 0;
  virtual json save(const void* owner) const = 0;
  // As save, for people and tools reading a dump: layer masks, at any depth,
  // as the names of their layers.
  virtual json dump(const void* owner, const LayerNames& names) const = 0;
  // Copies the value into a clone; a transient field is left as it is.
  virtual void copy(void* dst, const void* src, CloneContext& ctx) const = 0;
  // The storage a JSON pointer inside the field names ("" the field itself,
  // "2" an element, "2/campo" a record's field in it), or null when there is
  // none (late references find their slot again through it).
  virtual void* locate(void* owner, std::string_view path) const = 0;

 private:
  std::string name_;
  FieldKind kind_;
  FieldRange range_;
};

using MessageFn = void (*)(Component&);

// Field codecs: one specialisation per field type (see codecs.h).
template <class T, class Enable = void>
struct FieldCodec;
// The storage a JSON pointer inside a value names (see FieldInfo::locate).
template <class T>
void* locateField(T& value, std::string_view path);
// A value as a dump shows it (see FieldInfo::dump).
template <class T>
json dumpField(const T& value, const LayerNames& names);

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

// The per-frame hooks a component type may have; a type that keeps the
// empty default of one is never called for it.
enum class FramePhase { Update, LateUpdate, FixedUpdate };
constexpr int kFramePhases = 3;

// The description of a reflected type: its fields in declaration order and,
// for components, the named operations reachable by message or delayed call.
struct TypeInfo {
  std::string name;
  std::vector<std::unique_ptr<FieldInfo>> fields;
  std::map<std::string, MessageFn, std::less<>> messages;         // without arguments
  std::map<std::string, OperationInfo, std::less<>> operations;  // what levels call: messages too
  Component* (*create)() = nullptr;  // components only
  const char* source = "";            // the file that registers a component type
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
  MemberField(std::string name, FieldKind kind, M C::*member, FieldRange range = {})
      : FieldInfo(std::move(name), kind, range), member_(member) {}
  std::optional<RangeMiss> outsideRange(const void* owner) const override {
    if constexpr (RangeScan<M>::kScannable) {
      if (range().bounded()) return RangeScan<M>::find(static_cast<const C*>(owner)->*member_, range());
    }
    return std::nullopt;
  }
  void load(void* owner, const json& value, LoadContext& ctx, const std::string& path) const override {
    FieldCodec<M>::load(static_cast<C*>(owner)->*member_, value, ctx, path);
  }
  json save(const void* owner) const override { return FieldCodec<M>::save(static_cast<const C*>(owner)->*member_); }
  json dump(const void* owner, const LayerNames& names) const override {
    return dumpField(static_cast<const C*>(owner)->*member_, names);
  }
  void copy(void* dst, const void* src, CloneContext& ctx) const override {
    if (!cloned()) return;
    FieldCodec<M>::copy(static_cast<C*>(dst)->*member_, static_cast<const C*>(src)->*member_, ctx);
  }
  void* locate(void* owner, std::string_view path) const override {
    return locateField(static_cast<C*>(owner)->*member_, path);
  }

 private:
  M C::*member_;
};

// Declares what a component has besides its fields: named operations without
// arguments, for named messages and delayed calls.
template <class C>
class Reflect {
 public:
  explicit Reflect(TypeInfo& info) : info_(info) {}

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

namespace field_detail {

// The fields of a class are numbered while the class is read: each field
// macro asks for the best `saviaFieldCounter` overload visible so far (the
// highest FieldRank wins) and declares the next one. The overloads are hidden
// friends taking a pointer to the declaring class, so argument-dependent
// lookup on a derived class also sees its bases' fields.
inline constexpr int kMaxFields = 256;
template <int N>
struct FieldRank : FieldRank<N - 1> {};
template <>
struct FieldRank<0> {};
template <int N>
struct FieldCount {
  static constexpr int value = N;
};
template <int N>
struct FieldIndex {};

// The start of every count: no fields.
FieldCount<0> saviaFieldCounter(FieldRank<0>, const void*);

}  // namespace field_detail
}  // namespace savia

// The number of fields of C declared so far. A macro, not a function
// template: inside a class it must be worked out anew at each use.
#define SAVIA_FIELD_COUNT_(C)                                                                        \
  decltype(saviaFieldCounter(::savia::field_detail::FieldRank<::savia::field_detail::kMaxFields>{},        \
                        static_cast<C*>(nullptr)))::value

namespace savia {
namespace field_detail {

// Receives the numbered fields of C (and its bases) when C's description is made.
template <class C>
class FieldSink {
 public:
  explicit FieldSink(TypeInfo& info) : info_(info) {}
  template <FieldKind K, class M, class B>
    requires std::is_base_of_v<B, C>
  void add(const char* name, M B::*member) {
    info_.fields.push_back(std::make_unique<MemberField<C, M>>(name, K, static_cast<M C::*>(member)));
  }
  // A field with a range: only number types (and vectors and lists of them).
  template <FieldKind K, class M, class B>
    requires std::is_base_of_v<B, C> && RangeScan<M>::kScannable
  void add(const char* name, M B::*member, FieldRange range) {
    info_.fields.push_back(std::make_unique<MemberField<C, M>>(name, K, static_cast<M C::*>(member), range));
  }

 private:
  TypeInfo& info_;
};

template <class C, int... I>
void describeFields(FieldSink<C>& sink, std::integer_sequence<int, I...>) {
  (saviaDescribeField(FieldIndex<I>{}, static_cast<C*>(nullptr), sink), ...);
}

}  // namespace field_detail

// Adds the declared fields of C, in order, to its description.
template <class C>
void describeFields(TypeInfo& info) {
  constexpr int n = SAVIA_FIELD_COUNT_(C);
  static_assert(n < field_detail::kMaxFields, "too many fields in one type");
  field_detail::FieldSink<C> sink(info);
  field_detail::describeFields<C>(sink, std::make_integer_sequence<int, n>{});
}

// Plain records (wave data, priority layers...) declare fields like
// components, after SAVIA_RECORD(Record).
template <class R>
concept DeclaredRecord = requires { typename R::SaviaFieldOwner; } && std::is_same_v<typename R::SaviaFieldOwner, R>;
template <class R>
concept ReflectedRecord = DeclaredRecord<R> && !std::is_base_of_v<Component, R>;

template <class R>
const TypeInfo& recordInfo() {
  static const TypeInfo info = [] {
    TypeInfo t;
    describeFields<R>(t);
    return t;
  }();
  return info;
}

}  // namespace savia

// ---------------------------------------------------------------------------
// Declaring fields.

// Opens the field list of a plain record (a struct of level data). First
// thing in the struct; leaves the access public.
#define SAVIA_RECORD(Record) \
 public:                     \
  using SaviaFieldOwner = Record;

// Opens the field list of a component class, numbered on from its base
// class's fields. SAVIA_COMPONENT starts with this; an abstract component
// base with fields of its own (Collider) uses it alone. Until the alias below,
// `Class::SaviaFieldOwner` still names the base class (Component at least).
#define SAVIA_COMPONENT_BASE(Class)                                                                   \
 public:                                                                                              \
  friend ::savia::field_detail::FieldCount<SAVIA_FIELD_COUNT_(Class::SaviaFieldOwner)> saviaFieldCounter(     \
      ::savia::field_detail::FieldRank<SAVIA_FIELD_COUNT_(Class::SaviaFieldOwner)>, Class*);             \
  using SaviaFieldOwner = Class;

// SAVIA_FIELD(Type, name) = default;   a tuning field
// SAVIA_STATE(Type, name) = default;   a run-time state field
// SAVIA_TRANSIENT(Type, name) = default;   run-time state a clone starts afresh
// The type may contain commas: SAVIA_FIELD(std::array<float, 3>, pesos).
#define SAVIA_FIELD(...) SAVIA_FIELD_PICK_(Tuning, __VA_ARGS__)
#define SAVIA_STATE(...) SAVIA_FIELD_PICK_(State, __VA_ARGS__)
#define SAVIA_TRANSIENT(...) SAVIA_FIELD_PICK_(Transient, __VA_ARGS__)
// For a member whose name in data files differs from its own (the member
// name is taken, e.g. `type`): SAVIA_NAMED_FIELD("type", LightType, lightType).
#define SAVIA_NAMED_FIELD(key, ...) SAVIA_FIELD_NAMED_PICK_(Tuning, key, __VA_ARGS__)
#define SAVIA_NAMED_STATE(key, ...) SAVIA_FIELD_NAMED_PICK_(State, key, __VA_ARGS__)
#define SAVIA_NAMED_TRANSIENT(key, ...) SAVIA_FIELD_NAMED_PICK_(Transient, key, __VA_ARGS__)
// A tuning field whose values are bounded: loading refuses a number outside
// with the field's name and place. The range is one of atLeast(x), above(x),
// between(x, y) (namespace savia::field_range):
//   SAVIA_FIELD_IN(atLeast(0), float, radius) = 0.5f;
#define SAVIA_FIELD_IN(range, ...) \
  SAVIA_FIELD_CAT_(SAVIA_FIELD_SPLIT_, SAVIA_FIELD_NARGS_(__VA_ARGS__))(SAVIA_FIELD_DECLARE_IN_, (range), __VA_ARGS__)

// The type is every argument but the last, which is the member's name.
#define SAVIA_FIELD_PICK_(kind, ...) \
  SAVIA_FIELD_CAT_(SAVIA_FIELD_SPLIT_, SAVIA_FIELD_NARGS_(__VA_ARGS__))(SAVIA_FIELD_DECLARE_, kind, __VA_ARGS__)
#define SAVIA_FIELD_NAMED_PICK_(kind, key, ...) \
  SAVIA_FIELD_CAT_(SAVIA_FIELD_SPLIT_, SAVIA_FIELD_NARGS_(__VA_ARGS__))(SAVIA_FIELD_DECLARE_NAMED_##kind##_, key, __VA_ARGS__)
#define SAVIA_FIELD_NARGS_(...) SAVIA_FIELD_NARGS_I_(__VA_ARGS__, 6, 5, 4, 3, 2, 1, 0)
#define SAVIA_FIELD_NARGS_I_(a1, a2, a3, a4, a5, a6, n, ...) n
#define SAVIA_FIELD_CAT_(a, b) SAVIA_FIELD_CAT_I_(a, b)
#define SAVIA_FIELD_CAT_I_(a, b) a##b
#define SAVIA_FIELD_SPLIT_2(m, k, t1, n) m(k, (t1), n)
#define SAVIA_FIELD_SPLIT_3(m, k, t1, t2, n) m(k, (t1, t2), n)
#define SAVIA_FIELD_SPLIT_4(m, k, t1, t2, t3, n) m(k, (t1, t2, t3), n)
#define SAVIA_FIELD_SPLIT_5(m, k, t1, t2, t3, t4, n) m(k, (t1, t2, t3, t4), n)
#define SAVIA_FIELD_SPLIT_6(m, k, t1, t2, t3, t4, t5, n) m(k, (t1, t2, t3, t4, t5), n)
#define SAVIA_FIELD_UNPAREN_(t) SAVIA_FIELD_UNPAREN_I_ t
#define SAVIA_FIELD_UNPAREN_I_(...) __VA_ARGS__

#define SAVIA_FIELD_DECLARE_(kind, type, name) SAVIA_FIELD_DECLARE_AS_(kind, #name, type, name, )
#define SAVIA_FIELD_DECLARE_NAMED_Tuning_(key, type, name) SAVIA_FIELD_DECLARE_AS_(Tuning, key, type, name, )
#define SAVIA_FIELD_DECLARE_NAMED_State_(key, type, name) SAVIA_FIELD_DECLARE_AS_(State, key, type, name, )
#define SAVIA_FIELD_DECLARE_NAMED_Transient_(key, type, name) SAVIA_FIELD_DECLARE_AS_(Transient, key, type, name, )
#define SAVIA_FIELD_DECLARE_IN_(range, type, name) \
  SAVIA_FIELD_DECLARE_AS_(Tuning, #name, type, name, SAVIA_FIELD_RANGE_ARG_ range)
#define SAVIA_FIELD_RANGE_ARG_(...) , ::savia::field_range::__VA_ARGS__

// The field's number, the next count, the entry in the description, then the
// member itself (so `= default;` or `{...};` may follow the macro).
#define SAVIA_FIELD_DECLARE_AS_(kind, key, type, name, range)                                                   \
  static constexpr int saviaFieldIndex_##name = SAVIA_FIELD_COUNT_(SaviaFieldOwner);                      \
  friend ::savia::field_detail::FieldCount<saviaFieldIndex_##name + 1> saviaFieldCounter(                        \
      ::savia::field_detail::FieldRank<saviaFieldIndex_##name + 1>, SaviaFieldOwner*);                      \
  template <class SaviaSink>                                                                                \
  friend void saviaDescribeField(::savia::field_detail::FieldIndex<saviaFieldIndex_##name>, SaviaFieldOwner*,    \
                            SaviaSink& sink) {                                                              \
    sink.template add<::savia::FieldKind::kind>(key, &SaviaFieldOwner::name range);                        \
  }                                                                                                         \
  SAVIA_FIELD_UNPAREN_(type) name
