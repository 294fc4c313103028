// The handler of each member: what its get (or call) and its put do. Private to the
// automation core; DeviceManager::Invoke checks the arguments before it calls one.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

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

// The unit model's reports that tell a member changed: which kind of item, and the item.
// The kind says what the member's parameters are taken from: none (rate, unit and
// digital items), the channel (channel items), the mix (mix items and a bus's gain and
// mute, sent as strip -1) or the mix and its input (an input's elements; a whole mix
// reports every input).
enum class Source : uint8_t { None, Rate, Unit, Digital, Channel, Mix, MixBus, MixInput };

struct Report {
  Source source = Source::None;
  int item = 0;
};

struct Reports {
  std::array<Report, 2> items{};  // the items whose change events report the member
  // The model does not report a client's put of the member (the name, the ADAT mode, the
  // page): the D-Bus adaptor signals it after the put when the value changed.
  bool afterPut = false;
};

struct Handler {
  int id;
  Value (*get)(const Call& call);                     // get of a property, or the method
  void (*put)(const Call& call, const Value& value);  // null: read-only or a method
  Reports reports{};                                  // none: no change is signalled
};

// In the order of kMembers.
extern const std::array<Handler, kMembers.size()> kHandlers;

// The handler row of a member of kMembers.
[[nodiscard]] inline const Handler& HandlerOf(const Member& member) {
  return kHandlers[static_cast<size_t>(&member - kMembers.data())];
}

// Why the value of a put is refused before the member runs: a unit name that the unit's
// record cannot hold (too long, or a character with no 8-bit form). Empty when it is not.
[[nodiscard]] std::string PutRefusal(const Member& member, const Value& value);

}  // namespace Calyxon::Automation
