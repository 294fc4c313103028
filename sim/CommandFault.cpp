// Matching command faults against frames and spoiling the answers.
#include "sim/CommandFault.h"

#include <algorithm>

#include "sim/AvcCodes.h"

namespace Calyxon::Sim {

namespace {

// This value is above 0xFF and differs from both named keys, so a frame too short to classify
// cannot match a fault set for a vendor command, a notify frame or a signal source frame.
constexpr uint16_t kNoKey = 0xFFFF;
constexpr uint8_t kGarblePattern = 0xA5;

}  // namespace

// The two opcodes are tested before the vendor byte, so those frames get their key even when they
// are too short to hold a vendor byte. Their keys start at 0x100 and cannot collide with a
// one-byte command.
uint16_t CommandKey(std::span<const uint8_t> frame) {
  if (frame.size() <= kOpcodeByte) return kNoKey;
  if (frame[kOpcodeByte] == kOpcodeSignalSource) return kSignalSourceKey;
  if (frame[kOpcodeByte] == kOpcodeNotifyState) return kNotifyFrameKey;
  if (frame.size() <= kVendorCommandByte) return kNoKey;
  return frame[kVendorCommandByte];
}

CommandFault CommandFault::Refuse(uint16_t command, uint8_t code) {
  CommandFault fault;
  fault.command = command;
  fault.response = code;
  return fault;
}

CommandFault CommandFault::Patch(uint16_t command, uint16_t position, uint8_t value) {
  CommandFault fault;
  fault.command = command;
  // A new fault starts with a refusal code in response, so it has to be cleared for the unit to
  // act on the frame.
  fault.response.reset();
  fault.patches.emplace_back(position, value);
  return fault;
}

CommandFault CommandFault::Garble(uint16_t command) {
  CommandFault fault;
  fault.command = command;
  fault.response.reset();
  fault.garble = true;
  return fault;
}

CommandFault CommandFault::Truncate(uint16_t command, uint32_t bytes) {
  CommandFault fault;
  fault.command = command;
  fault.response.reset();
  fault.truncate = bytes;
  return fault;
}

CommandFault CommandFault::OnlyFor(uint8_t frameCtype) const {
  CommandFault fault = *this;
  fault.ctype = frameCtype;
  return fault;
}

CommandFault CommandFault::When(uint16_t position, uint8_t value) const {
  CommandFault fault = *this;
  fault.when = std::make_pair(position, value);
  return fault;
}

CommandFault CommandFault::AndPatch(uint16_t position, uint8_t value) const {
  CommandFault fault = *this;
  fault.patches.emplace_back(position, value);
  return fault;
}

CommandFault CommandFault::Times(int frames) const {
  CommandFault fault = *this;
  fault.count = frames;
  return fault;
}

bool CommandFault::Matches(std::span<const uint8_t> frame) const {
  if (CommandKey(frame) != command) return false;
  if (ctype && *ctype != frame[kCtypeByte]) return false;
  // The position is checked before the byte is read, so a frame too short to hold it does not
  // match.
  if (when && (when->first >= frame.size() || frame[when->first] != when->second)) return false;
  return true;
}

// The order matters. Patches go in list order, so the last one for a position wins, and the
// garbling then scrambles patched bytes too: 0x0C patched in at byte 5 leaves as 0x0C ^ 0xA5 =
// 0xA9.
size_t CommandFault::Spoil(std::span<uint8_t> answer, size_t length) const {
  for (const auto& [position, value] : patches) {
    if (position < length) answer[position] = value;
  }
  if (garble) {
    for (size_t i = kCompanyIdByte; i < length; ++i) answer[i] ^= kGarblePattern;
  }
  // Cutting never lengthens an answer: a limit of 20 leaves 8 bytes at 8.
  if (truncate) length = std::min<size_t>(length, *truncate);
  return length;
}

}  // namespace Calyxon::Sim
