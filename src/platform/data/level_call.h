#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/data/codecs.h"

namespace savia {

// A call a level file sets up: an operation declared in a component's
// `reflect` (`.message<&C::M>("M")` or `.operation<&C::M>("M")`), on one
// component of an object of the same file, with no argument or one constant
// argument. The target, the operation and the argument's type are checked
// when the file is read, so a call that loaded always reaches its operation
// while its target lives. In files (docs/scene-format.md, "Level calls"):
//   {"target": {"ref": "id"}, "operation": "Name"}
//   {"target": {"ref": "id", "type": "Type"}, "operation": "Name", "argument": VALUE}
class LevelCall {
 public:
  LevelCall() = default;
  // A call of an operation without argument, set up from code; nullopt when
  // `target`'s type does not declare one by that name.
  static std::optional<LevelCall> bind(Component& target, std::string_view operation);

  // Calls the operation on its target, enabled or not. False (and nothing
  // done) when the call is empty or its target is gone.
  bool call() const;
  explicit operator bool() const { return operation_ != nullptr; }
  Component* target() const { return target_.get(); }
  const std::string& operation() const { return name_; }
  const CallArgument* argument() const { return argument_.get(); }

 private:
  friend struct FieldCodec<LevelCall>;
  Handle<Component> target_;
  std::string name_;
  const OperationInfo* operation_ = nullptr;
  std::shared_ptr<const CallArgument> argument_;  // immutable, so shared by copies
};

template <>
struct FieldCodec<LevelCall> {
  static constexpr std::string_view kExpected = "a call {\"target\": ..., \"operation\": ...}";
  // null leaves the call empty.
  static void load(LevelCall& out, const json& v, LoadContext& ctx, const std::string& at);
  static json save(const LevelCall& c);
  // A target or argument inside the cloned tree is remapped to the clone.
  static void copy(LevelCall& dst, const LevelCall& src, CloneContext& ctx);
};

}  // namespace savia
