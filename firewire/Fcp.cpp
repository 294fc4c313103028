// Matching an FCP response to the command it answers.
#include "firewire/Fcp.h"

#include <algorithm>

namespace Calyxon::FireWire {

bool ResponseMatches(std::span<const uint8_t> command, std::span<const uint8_t> response) {
  if (command.size() < kMatchedHeaderSize || response.size() < kMatchedHeaderSize) return false;
  if (response[kCtypeByte] < kFirstResponseCode) return false;  // a command, not an answer
  if (response[kSubunitByte] != command[kSubunitByte]) return false;
  if (response[kOpcodeByte] != command[kOpcodeByte]) return false;
  if (command[kOpcodeByte] != kOpcodeVendorDependent) return true;
  // Every vendor command shares one opcode: the company id and the command byte tell
  // which one a response belongs to.
  if (command.size() < kVendorHeaderSize || response.size() < kVendorHeaderSize) return false;
  return std::equal(command.begin() + kCompanyIdByte, command.begin() + kVendorHeaderSize,
                    response.begin() + kCompanyIdByte);
}

}  // namespace Calyxon::FireWire
