// The handler of each member: what its get (or call) and its put do. Private to the
// automation core; DeviceManager::Invoke checks the arguments before it calls one.
#pragma once

#include <array>
#include <span>

#include "automation/Members.h"
#include "automation/Value.h"

namespace Calyxon::Automation {

class DeviceManager;

// One call: the object, its member and the arguments, already checked against the
// member's signature.
struct Call {
  DeviceManager& self;
  const Member& member;
  std::span<const Value> args;

  [[nodiscard]] int32_t Int(size_t i) const { return std::get<int32_t>(args[i]); }
  [[nodiscard]] const std::string& Text(size_t i) const { return std::get<std::string>(args[i]); }
  // The member's result while no unit is selected.
  [[nodiscard]] Value NoUnit() const { return MakeValue(member.type[0], member.noUnit); }
};

struct Handler {
  int id;
  Value (*get)(const Call& call);                     // get of a property, or the method
  void (*put)(const Call& call, const Value& value);  // null: read-only or a method
};

// In the order of kMembers.
extern const std::array<Handler, kMembers.size()> kHandlers;

}  // namespace Calyxon::Automation
