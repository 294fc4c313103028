// The calibration table's start values and the argument checks of every member call.
#include "automation/DeviceManager.h"

#include <climits>

#include "automation/MemberHandlers.h"

namespace Calyxon::Automation {
namespace {

// Start values: line inputs at the bottom of their range, line outputs at the top, and
// microphone and instrument entries marked as not calibrated (only instrument channels
// 0 and 1 exist; the other two entries start at 0).
constexpr int16_t kLineInStart = -30827;  // 0x8795
constexpr int16_t kLineOutStart = 30935;  // 0x78D7
constexpr int16_t kUncalibrated = -32768;

}  // namespace

size_t MaxPathBytes() { return PATH_MAX - 1; }

Hardware::CalibrationTable DeviceManager::InitialCalibration() {
  Hardware::CalibrationTable table;
  table.lineInPlus4.fill(kLineInStart);
  table.lineInMinus10.fill(kLineInStart);
  table.lineOutPlus4.fill(kLineOutStart);
  table.lineOutMinus10.fill(kLineOutStart);
  for (auto& steps : table.mic) steps.fill(kUncalibrated);
  table.inst = {kUncalibrated, kUncalibrated, 0, 0};
  return table;
}

DeviceManager::DeviceManager() : calibration_(InitialCalibration()) {}

CallError DeviceManager::Invoke(std::string_view name, Access access, std::span<const Value> args,
                                Value* result) {
  const Member* member = FindMember(name);
  if (member == nullptr) return CallError::NoSuchMember;
  return Invoke(*member, access, args, result);
}

CallError DeviceManager::Invoke(const Member& member, Access access, std::span<const Value> args,
                                Value* result) {
  if (&member < kMembers.data() || &member >= kMembers.data() + kMembers.size()) {
    return CallError::NoSuchMember;
  }
  const Handler& handler = kHandlers[static_cast<size_t>(&member - kMembers.data())];
  if (access == Access::Put && handler.put == nullptr) return CallError::NotWritable;

  const size_t wanted = member.params.size() + (access == Access::Put ? 1 : 0);
  if (args.size() != wanted) return CallError::WrongArguments;
  for (size_t i = 0; i < member.params.size(); ++i) {
    if (!HasType(args[i], member.params[i])) return CallError::WrongArguments;
  }
  if (access == Access::Put && !HasType(args.back(), member.type[0])) {
    return CallError::WrongArguments;
  }

  if (access == Access::Put) {
    if (std::string why = PutRefusal(member, args.back()); !why.empty()) {
      refusal_ = std::move(why);
      return CallError::RefusedValue;
    }
  }

  const Call call{*this, member, args};
  if (access == Access::Put) {
    handler.put(call, args.back());
  } else if (result != nullptr) {
    *result = handler.get(call);
  } else {
    (void)handler.get(call);
  }
  return CallError::None;
}

}  // namespace Calyxon::Automation
