// Frame dispatch of the unit's firmware: the AV/C header, the unit's change notification,
// the standard signal-source query, and the vendor-dependent commands by family.
#include "sim/Firmware.h"

#include <algorithm>

#include "sim/AvcCodes.h"
#include "sim/Bytes.h"

namespace Calyxon::Sim {

namespace {

// The response to a frame the unit does not act on: the frame itself with a new code.
size_t Echo(std::span<const uint8_t> frame, std::span<uint8_t> response, size_t length,
            uint8_t code) {
  // Never writes past the response buffer; the returned length may therefore be smaller than the
  // one asked for.
  length = std::min(length, response.size());
  // Zeroing comes first, so a frame shorter than length is padded: 8 bytes echoed at length 15 end
  // in 7 zeros. The frame and the response must not overlap, or the request would be wiped before
  // it is copied.
  std::fill(response.begin(), response.begin() + static_cast<ptrdiff_t>(length), 0);
  std::copy_n(frame.begin(), std::min(frame.size(), length), response.begin());
  if (length > 0) response[kCtypeByte] = code;
  return length;
}

// Does not check the length; AnswerFrame first turns away frames too short to hold the company id.
bool CompanyIdMatches(std::span<const uint8_t> frame) {
  return std::equal(std::begin(kCompanyIdBytes), std::end(kCompanyIdBytes),
                    frame.begin() + kCompanyIdByte);
}

// A standard SIGNAL SOURCE status to the unit: the unit reports that the destination
// plug is fed from its isochronous input plug 0 and that the signal is effective.
size_t AnswerSignalSource(std::span<const uint8_t> frame, std::span<uint8_t> response) {
  if (frame[kCtypeByte] != kCtypeStatus) {
    return Echo(frame, response, frame.size(), kResponseNotImplemented);
  }
  if (frame.size() < kSignalSourceFrameSize) {
    return Echo(frame, response, frame.size(), kResponseRejected);
  }
  // The echo keeps the request's other bytes, so only the status and the source plug need filling
  // in.
  const size_t length = Echo(frame, response, frame.size(), kResponseStable);
  response[kSignalSourceStatusByte] = 0x00;  // output status effective, no conversion
  response[kSignalSourcePlugByte] = kSubunitUnit;
  response[kSignalSourcePlugByte + 1] = 0x00;
  return length;
}

// The least length of a vendor response. AnswerFrame pads shorter requests up to it, so handlers
// can write fields the request did not carry.
size_t NaturalLength(uint8_t command) {
  switch (command) {
    case cmd::kWholeMix:
      return kWholeMixFrameSize;
    case cmd::kCalibration:
      return kCalibrationFrameSize;
    default:
      return kVendorFrameSize;
  }
}

uint8_t AnswerVendor(UnitState& state, VendorCommand& command) {
  // The high half of the command byte picks the family: 0xC5 masks to 0xC0 and goes to the channel
  // commands.
  switch (command.command & 0xF0) {
    case 0xA0:
    case 0xB0:
      return AnswerUnitCommand(state, command);
    case 0xC0:
      return AnswerChannelCommand(state, command);
    case 0xD0:
      return AnswerDigitalCommand(state, command);
    case 0xE0:
      return AnswerMixerCommand(state, command);
    default:
      return kResponseNotImplemented;
  }
}

}  // namespace

// Volume goes high byte first, so 0x1234 becomes 0x12, 0x34. Input types are packed two to a byte
// with the lower channel in the low half: types 1 and 2 on channels 0 and 1 give 0x21. The last
// byte is 3 when the digital input is both unlocked and asynchronous.
NotifyState CurrentNotifyState(const UnitState& state) {
  const auto type = [&](int channel) {
    return static_cast<uint8_t>(state.channels[static_cast<size_t>(channel)].inputType);
  };
  const auto volume = static_cast<uint16_t>(state.masterVolume);
  return {static_cast<uint8_t>(volume >> 8), static_cast<uint8_t>(volume),
          static_cast<uint8_t>(type(0) | type(1) << 4),
          static_cast<uint8_t>(type(2) | type(3) << 4),
          static_cast<uint8_t>((state.digital.unlocked ? 1 : 0) |
                               (state.digital.asynchronous ? 2 : 0))};
}

// The buffer must hold at least kNotifyFrameSize bytes; anything after them is left alone.
void WriteNotifyResponse(const UnitState& state, uint8_t responseCode, std::span<uint8_t> out) {
  std::fill(out.begin(), out.begin() + kNotifyFrameSize, 0);
  out[kCtypeByte] = responseCode;
  out[kAddressByte] = kSubunitAudio;
  out[kOpcodeByte] = kOpcodeNotifyState;
  std::copy(std::begin(kCompanyIdBytes), std::end(kCompanyIdBytes), out.begin() + kCompanyIdByte);
  const NotifyState notify = CurrentNotifyState(state);
  std::copy(notify.begin(), notify.end(), out.begin() + kNotifyVolumeByte);
}

// Checks run from the outside in, each making sure the bytes read by the next are there: header,
// address and opcode, company id, then the vendor command. The state can change only in the vendor
// handlers at the end.
FrameAnswer AnswerFrame(UnitState& state, std::span<const uint8_t> frame,
                        std::span<uint8_t> response) {
  FrameAnswer answer;
  if (frame.size() <= kOpcodeByte) {
    answer.length = Echo(frame, response, frame.size(), kResponseRejected);
    return answer;
  }
  const uint8_t ctype = frame[kCtypeByte];
  const uint8_t address = frame[kAddressByte];
  const uint8_t opcode = frame[kOpcodeByte];
  // Tested before the company id because this is a standard command, addressed to the unit as a
  // whole, and carries none.
  if (address == kSubunitUnit && opcode == kOpcodeSignalSource) {
    answer.length = AnswerSignalSource(frame, response);
    return answer;
  }
  if (address != kSubunitAudio ||
      (opcode != kOpcodeVendorDependent && opcode != kOpcodeNotifyState)) {
    answer.length = Echo(frame, response, frame.size(), kResponseNotImplemented);
    return answer;
  }
  if (frame.size() < kVendorCommandByte) {  // too short to carry the company id
    answer.length = Echo(frame, response, frame.size(), kResponseRejected);
    return answer;
  }
  if (!CompanyIdMatches(frame)) {
    answer.length = Echo(frame, response, frame.size(), kResponseNotImplemented);
    return answer;
  }
  if (opcode == kOpcodeNotifyState) {
    if (ctype != kCtypeNotify) {
      answer.length = Echo(frame, response, frame.size(), kResponseNotImplemented);
      return answer;
    }
    WriteNotifyResponse(state, kResponseInterim, response);
    // A short request still gets the full state: 8 bytes in give 15 out, while 20 in give 20 out
    // with the last 5 echoed.
    answer.length = std::max(frame.size(), kNotifyFrameSize);
    if (frame.size() > kNotifyFrameSize) {  // bytes past the state carry nothing: echoed
      std::copy(frame.begin() + kNotifyFrameSize, frame.end(), response.begin() + kNotifyFrameSize);
    }
    // Nothing is remembered here; the caller must act on the flag to report the next change.
    answer.armsNotification = true;
    return answer;
  }
  if (frame.size() < kVendorHeaderSize) {
    answer.length = Echo(frame, response, frame.size(), kResponseRejected);
    return answer;
  }
  const uint8_t command = frame[kVendorCommandByte];
  // A request longer than the command's usual length keeps its own length.
  const size_t length = std::max(frame.size(), NaturalLength(command));
  // Prepares the padded copy that handlers fill in. It must come before the handler runs, as it
  // overwrites the whole response.
  Echo(frame, response, length, ctype);
  VendorCommand vendor{frame, response.first(length), ctype, command};
  // The handler may change the unit's state as well as the response; only the response is reset
  // below.
  const uint8_t code = AnswerVendor(state, vendor);
  if (code == kResponseRejected || code == kResponseNotImplemented) {
    Echo(frame, response, length, code);  // nothing of a half-made answer stays
  } else {
    // The response code replaces the command type that the echo left in this byte.
    response[kCtypeByte] = code;
  }
  answer.length = length;
  return answer;
}

}  // namespace Calyxon::Sim
