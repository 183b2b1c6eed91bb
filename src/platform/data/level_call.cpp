/*
 * Reads, runs, saves and clones calls that a data file sets up on a component. Loading goes in
 * stages: the shape of the JSON, then the target object by its id, then the component that
 * receives the call, and last the argument, because only the operation found tells its type. What
 * is kept is a handle to the target and a pointer to the operation's description, so running a
 * call needs no lookup by name.
 */
#include "platform/data/level_call.h"

#include <fmt/format.h>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/data/json_locator.h"

namespace savia {

std::optional<LevelCall> LevelCall::bind(Component& target, std::string_view operation) {
  const OperationInfo* op = target.type().operation(operation);
  // An operation that wants an argument is refused just like an unknown name: `argument_` stays
  // null on this path, and call() would hand it that null.
  if (!op || op->takesArgument()) return std::nullopt;
  LevelCall c;
  c.target_ = handleOf(&target);
  c.name_ = std::string(operation);
  c.operation_ = op;
  return c;
}

bool LevelCall::call() const {
  Component* target = target_.get();
  if (!target || !operation_) return false;
  // Held for the call: the operation may overwrite the field this call is in.
  const std::shared_ptr<const CallArgument> argument = argument_;
  operation_->call(*target, argument.get());
  return true;
}

namespace {

std::string operationNames(const TypeInfo& type) {
  std::string names;
  for (auto& [name, op] : type.operations) names += (names.empty() ? "" : ", ") + name;
  return names.empty() ? "none" : names;
}

// The component of `object` the call goes to: the first that declares the
// operation (of type `typeName` when one is given). Null, with the error
// written, when there is none.
Component* findReceiver(GameObject& object, const std::string& id, const std::string& typeName,
                        const std::string& operation, LoadContext& ctx, const std::string& at) {
  const TypeInfo* namedType = nullptr;
  for (auto& c : object.components()) {
    if (!typeName.empty() && c->type().name != typeName) continue;
    if (c->type().operation(operation)) return c.get();
    // Remembers that a component passed the type filter but lacked the operation, which selects
    // the error below. With type "Door" and no Door on the object, this stays null and the target
    // is blamed; with a Door that has no "Open", the operation is blamed and the names Door does
    // have are listed.
    namedType = &c->type();
  }
  if (!typeName.empty() && !namedType)
    ctx.error(at + "/target", fmt::format("the object \"{}\" has no component \"{}\"", id, typeName));
  else if (namedType && !typeName.empty())
    ctx.error(at + "/operation", fmt::format("\"{}\" has no operation \"{}\" (it has: {})", typeName, operation,
                                             operationNames(*namedType)));
  else
    ctx.error(at + "/operation", fmt::format("no component of the object \"{}\" has the operation \"{}\"", id, operation));
  return nullptr;
}

}  // namespace

// Each error up to the reading of the argument leaves `out` as it was; a JSON null empties it.
void FieldCodec<LevelCall>::load(LevelCall& out, const json& v, LoadContext& ctx, const std::string& at) {
  if (v.is_null()) return void(out = {});
  if (!v.is_object())
    return ctx.error(at, "expected a call {\"target\": {\"ref\": \"id\"}, \"operation\": \"Name\"} or null, got " + jsonTypeName(v));
  // Faults of shape are gathered before giving up, so one load reports them together: {"args": 1,
  // "operation": ""} yields three errors, for the unknown key, the absent target and the empty
  // name.
  bool ok = true;
  for (auto it = v.begin(); it != v.end(); ++it)
    if (it.key() != "target" && it.key() != "operation" && it.key() != "argument") {
      ctx.error(at + "/" + escapePointerToken(it.key()), fmt::format("unknown key \"{}\"", it.key()));
      ok = false;
    }
  std::string id, typeName;
  if (!v.contains("target")) {
    ctx.error(at, "a call needs a \"target\" {\"ref\": \"id\"}");
    ok = false;
  } else if (!readReferenceId(v["target"], ctx, at + "/target", id, typeName)) {
    ok = false;
  } else if (id.empty()) {
    ctx.error(at + "/target", "a call needs a target object, got null");
    ok = false;
  }
  if (!v.contains("operation") || !v["operation"].is_string() || v["operation"].get<std::string>().empty()) {
    ctx.error(v.contains("operation") ? at + "/operation" : at, "a call needs an \"operation\" name");
    ok = false;
  }
  if (!ok) return;
  const std::string operation = v["operation"].get<std::string>();
  // The optional tells an absent argument from one written as null: null counts as given and goes
  // to readArgument().
  const std::optional<json> argument = v.contains("argument") ? std::optional<json>(v["argument"]) : std::nullopt;
  // The operation, and so the argument's type, is known once the target is.
  GameObject* object = ctx.object(id);
  if (!object) return ctx.error(at + "/target", fmt::format("no object has the id \"{}\"", id));
  Component* receiver = findReceiver(*object, id, typeName, operation, ctx, at);
  if (!receiver) return;
  // Not null here, since findReceiver() returns a component only after this same lookup succeeded
  // on its type.
  const OperationInfo* op = receiver->type().operation(operation);
  const std::string& type = receiver->type().name;
  if (argument && !op->takesArgument())
    return ctx.error(at + "/argument", fmt::format("the operation \"{}\" of \"{}\" takes no argument", operation, type));
  if (!argument && op->takesArgument())
    return ctx.error(at, fmt::format("the operation \"{}\" of \"{}\" needs an \"argument\": {}", operation, type,
                                     op->argumentType));
  out.target_ = handleOf(receiver);
  out.name_ = operation;
  out.operation_ = op;
  out.argument_ = argument ? op->readArgument(*argument, ctx, at + "/argument") : nullptr;
}

json FieldCodec<LevelCall>::save(const LevelCall& c) {
  // Empty means without an operation. A call whose target is gone is still written, with a null
  // target passed to describeReference().
  if (!c) return nullptr;
  json out = {{"target", describeReference(c.target())}, {"operation", c.name_}};
  if (c.argument_) out["argument"] = c.argument_->save();
  return out;
}

// The plain assignment comes first and shares everything with `src`; the two steps after it
// replace what must differ. A target outside the cloned tree has no mapping, so the copy keeps
// calling the same component as the original.
void FieldCodec<LevelCall>::copy(LevelCall& dst, const LevelCall& src, CloneContext& ctx) {
  dst = src;
  if (Component* mapped = ctx.mapComponent(src.target_.get())) dst.target_ = handleOf(mapped);
  if (src.argument_) dst.argument_ = src.argument_->copy(ctx);
}

}  // namespace savia
