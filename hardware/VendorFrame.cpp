/*
 * Builds AV/C command frames and carries out the exchange with the unit. Each builder starts from
 * a zeroed Frame, fills in its header bytes and sets the response code that counts as success.
 * Transact then sends that Frame and compares the reply with the code it carries, so no state is
 * kept between calls.
 */
#include "hardware/VendorFrame.h"

#include <algorithm>

namespace Calyxon::Hardware {
namespace {

Frame Header(uint8_t ctype, uint8_t opcode, uint32_t length) {
  Frame frame;
  frame.length = length;
  frame.bytes[Avc::kCtypeByte] = ctype;
  frame.bytes[Avc::kSubunitByte] = Avc::kSubunitAudio;
  frame.bytes[Avc::kOpcodeByte] = opcode;
  std::copy(kVendorCompanyId.begin(), kVendorCompanyId.end(),
            frame.bytes.begin() + Avc::kCompanyIdByte);
  return frame;
}

}  // namespace

Frame VendorControl(uint8_t command, std::span<const uint8_t> operands, uint32_t length,
                    uint32_t timeoutMs) {
  Frame frame = Header(Avc::kControl, Avc::kOpcodeVendorDependent, length);
  frame.bytes[Avc::kCommandByte] = command;
  // Operands that do not fit are dropped: a 15-byte frame has room for 8, and a length of 7 or
  // less gives 0 instead of wrapping below zero.
  const size_t room = length > Avc::kFirstOperand ? length - Avc::kFirstOperand : 0;
  std::copy_n(operands.begin(), std::min(operands.size(), room),
              frame.bytes.begin() + Avc::kFirstOperand);
  frame.timeoutMs = timeoutMs;
  frame.expected = Avc::kAccepted;
  return frame;
}

Frame VendorStatus(uint8_t command, int operand7, uint32_t length) {
  Frame frame = Header(Avc::kStatus, Avc::kOpcodeVendorDependent, length);
  frame.bytes[Avc::kCommandByte] = command;
  // A negative operand7 leaves the byte at zero, the same frame as passing 0.
  if (operand7 >= 0) frame.bytes[Avc::kFirstOperand] = static_cast<uint8_t>(operand7);
  frame.expected = Avc::kImplementedStable;
  return frame;
}

Frame NotifyFrame() {
  Frame frame = Header(Avc::kNotify, Avc::kOpcodeNotify, kVendorFrameLength);
  frame.expected = Avc::kInterim;
  return frame;
}

Frame SignalSourceQuery() {
  Frame frame;
  constexpr std::array<uint8_t, kSignalSourceFrameLength> kQuery{
      Avc::kStatus, Avc::kSubunitUnit, Avc::kOpcodeSignalSource, 0x0F, 0xFF, 0xFF, 0x60, 0x07};
  std::copy(kQuery.begin(), kQuery.end(), frame.bytes.begin());
  frame.length = kSignalSourceFrameLength;
  frame.timeoutMs = kSignalSourceTimeoutMs;
  frame.expected = Avc::kImplementedStable;
  return frame;
}

bool Transact(CBcoCtrl& channel, const Frame& frame, Response& response, uint32_t bytesNeeded) {
  response.length = 0;
  response.result = channel.SendFrame(frame.bytes.data(), frame.length, frame.timeoutMs,
                                      response.bytes.data(), frame.length, &response.length);
  if (response.result != kOk) return false;
  // Only the bytes inside the frame's own length were copied; a reply that claims more
  // still has its bytes cut there.
  const uint32_t valid = std::min(response.length, frame.length);
  // Zero fails even when bytesNeeded is 0, because byte 0 is read below.
  if (valid == 0 || valid < bytesNeeded) {
    // Whatever the first byte holds, a cut answer is not the unit's word.
    response.result = kErrShortResponse;
    return false;
  }
  // A mismatch here returns false with result still kOk, which tells a refused command from a
  // failed channel.
  return response.bytes[Avc::kCtypeByte] == frame.expected;
}

}  // namespace Calyxon::Hardware
