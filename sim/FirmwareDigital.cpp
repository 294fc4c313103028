// The digital interface commands: output rate, bit depth and noise shaping, output sync,
// input type, channel status, and the whole-interface frame with the input's lock state.
#include "sim/AvcCodes.h"
#include "sim/Firmware.h"

namespace Calyxon::Sim {

namespace {

// Answers the digital interface commands by checking a frame and then writing to or reading from
// s.digital. Single settings take one operand byte: AnswerDigitalCommand judges its range and
// StoreValue checks command type and length before storing it. The whole-interface command carries
// the same five settings in one frame, and a STATUS adds the input's lock state. A refused command
// leaves the state as it was.
constexpr uint8_t kRateCodeMin = 1;  // 44.1 kHz
constexpr uint8_t kRateCodeMax = 6;  // 192 kHz
constexpr uint8_t kSyncMax = 2;

// Whole-interface frame bytes.
constexpr size_t kWholeInputType = 7;
constexpr size_t kWholeChannelStatus = 8;
constexpr size_t kWholeBitDepth = 9;
constexpr size_t kWholeRate = 10;
constexpr size_t kWholeSync = 11;
constexpr size_t kWholeInputState = 12;  // STATUS: bit 0 unlocked, bit 1 asynchronous
// Counts bytes 0-11, so a CONTROL ends with the sync byte; the input state at byte 12 is only
// reported.
constexpr size_t kWholeControlSize = 12;

// 24 and 16 bit, or 16 bit with noise shaping 1-4 (codes 0-3).
bool IsBitDepth(uint8_t code) { return code == 24 || code == 16 || code <= 3; }

// The type is tested before the length, so a short STATUS still gets kResponseNotImplemented and
// not a rejection.
uint8_t StoreValue(const VendorCommand& c, bool valid, uint8_t& target) {
  if (c.ctype != kCtypeControl) return kResponseNotImplemented;
  if (!c.Has(kOperandByte + 1) || !valid) return kResponseRejected;
  target = c.Byte(kOperandByte);
  return kResponseAccepted;
}

}  // namespace

uint8_t AnswerDigitalCommand(UnitState& s, VendorCommand& c) {
  DigitalState& d = s.digital;
  const bool has = c.Has(kOperandByte + 1);
  // A missing operand reads as 0, which several settings accept as valid; StoreValue's own length
  // check is what rejects the short frame.
  const uint8_t value = has ? c.Byte(kOperandByte) : 0;
  switch (c.command) {
    case cmd::kDigitalRate:
      return StoreValue(c, value >= kRateCodeMin && value <= kRateCodeMax, d.rateCode);
    case cmd::kDigitalBitDepth:
      return StoreValue(c, IsBitDepth(value), d.bitDepth);
    case cmd::kDigitalSync:
      return StoreValue(c, value <= kSyncMax, d.outputSync);
    case cmd::kDigitalInputType:
      return StoreValue(c, value <= 1, d.inputType);
    case cmd::kChannelStatus:
      return StoreValue(c, value <= 1, d.channelStatus);
    case cmd::kWholeDigital:
      if (c.ctype == kCtypeStatus) {
        c.response[kWholeInputType] = d.inputType;
        c.response[kWholeChannelStatus] = d.channelStatus;
        c.response[kWholeBitDepth] = d.bitDepth;
        c.response[kWholeRate] = d.rateCode;
        c.response[kWholeSync] = d.outputSync;
        c.response[kWholeInputState] =
            static_cast<uint8_t>((d.unlocked ? 0x01 : 0) | (d.asynchronous ? 0x02 : 0));
        return kResponseStable;
      }
      if (c.ctype != kCtypeControl) return kResponseNotImplemented;
      // The length test must stay first, as it short-circuits the byte reads after it. Storing
      // starts only once all five values have passed.
      if (!c.Has(kWholeControlSize) || c.Byte(kWholeInputType) > 1 ||
          c.Byte(kWholeChannelStatus) > 1 || !IsBitDepth(c.Byte(kWholeBitDepth)) ||
          c.Byte(kWholeRate) < kRateCodeMin || c.Byte(kWholeRate) > kRateCodeMax ||
          c.Byte(kWholeSync) > kSyncMax) {
        return kResponseRejected;
      }
      d.inputType = c.Byte(kWholeInputType);
      d.channelStatus = c.Byte(kWholeChannelStatus);
      d.bitDepth = c.Byte(kWholeBitDepth);
      d.rateCode = c.Byte(kWholeRate);
      d.outputSync = c.Byte(kWholeSync);
      return kResponseAccepted;
    default:
      return kResponseNotImplemented;
  }
}

}  // namespace Calyxon::Sim
