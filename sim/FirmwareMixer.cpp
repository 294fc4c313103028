// The monitor mixer commands: per mix its source, bus gain and mute, solo mask and the
// mix shown on the panel; per input its gain, mute and placement (pan, or balance of a
// linked pair); and the 74-byte whole-mix frame.
#include "sim/AvcCodes.h"
#include "sim/Bytes.h"
#include "sim/Firmware.h"

namespace Calyxon::Sim {

namespace {

// Answers the mixer commands against s.mixes, with the mix number as the first operand and, for
// input commands, the input number as the second. Control commands go through Target, which checks
// type, length and indices and returns a pointer into the unit state, so writes through it take
// effect at once. Each handler then checks its own value before storing. The whole-mix command
// moves a complete MixState in one frame, and the mix source can also be read by itself.
constexpr size_t kMixByte = kOperandByte;
constexpr size_t kInputByte = kOperandByte + 1;
// One bit per mix input, bit 0 for input 0. A mask of 0 means no solo, so all unmuted inputs are
// heard.
constexpr uint16_t kSoloMaskBits = 0x0FFF;

// Whole-mix frame bytes.
constexpr size_t kWholeBusGain = 8;
constexpr size_t kWholeBusMute = 10;
constexpr size_t kWholeSolo = 11;
constexpr size_t kWholeSource = 13;
constexpr size_t kWholeInputs = 14;
// Input i starts at byte 14 + 5 * i: input 0 fills bytes 14-18 and input 11 fills 69-73, the end
// of the 74-byte frame.
constexpr size_t kWholeInputSize = 5;  // gain high, gain low, mute, placement command, value
static_assert(kWholeInputs + kMixInputs * kWholeInputSize == kWholeMixFrameSize);

bool IsPlacement(int8_t value) { return value >= -kPanLimit && value <= kPanLimit; }

// Checks the control frame's length and its mix operand (and input operand when asked).
MixState* Target(UnitState& s, const VendorCommand& c, size_t length, bool withInput,
                 uint8_t* code) {
  *code = kResponseRejected;
  if (c.ctype != kCtypeControl) {
    *code = kResponseNotImplemented;
    return nullptr;
  }
  // The length given by the caller has to cover the operands read here and the value the caller
  // reads afterwards.
  if (!c.Has(length) || c.Byte(kMixByte) >= kMixCount) return nullptr;
  if (withInput && c.Byte(kInputByte) >= kMixInputs) return nullptr;
  *code = kResponseAccepted;
  return &s.mixes[c.Byte(kMixByte)];
}

uint8_t MixSourceCommand(UnitState& s, VendorCommand& c) {
  if (c.ctype == kCtypeStatus) {
    if (!c.Has(kMixByte + 1)) return kResponseRejected;
    const uint8_t which = c.Byte(kMixByte);
    // Tested before the range check so that one STATUS can return the sources of all mixes, one
    // byte each in mix order from the byte after the operand.
    if (which == kAllMixes) {
      for (int m = 0; m < kMixCount; ++m) {
        c.response[kMixByte + 1 + static_cast<size_t>(m)] =
            s.mixes[static_cast<size_t>(m)].mixSource;
      }
      return kResponseStable;
    }
    if (which >= kMixCount) return kResponseRejected;
    c.response[kMixByte + 1] = s.mixes[which].mixSource;
    return kResponseStable;
  }
  uint8_t code = 0;
  // Anything but a STATUS ends up here, and Target turns away types other than CONTROL.
  MixState* mix = Target(s, c, kMixByte + 2, false, &code);
  if (mix == nullptr) return code;
  if (c.Byte(kMixByte + 1) > 1) return kResponseRejected;
  mix->mixSource = c.Byte(kMixByte + 1);
  return kResponseAccepted;
}

uint8_t WholeMixControl(UnitState& s, const VendorCommand& c) {
  uint8_t code = 0;
  MixState* mix = Target(s, c, kWholeMixFrameSize, false, &code);
  if (mix == nullptr) return code;
  const uint16_t solo = ReadBE16(c.frame, kWholeSolo);
  // Solo bits 12-15 have no input behind them, so a mask such as 0x1001 is rejected rather than
  // trimmed.
  if (c.Byte(kWholeBusMute) > 1 || (solo & ~kSoloMaskBits) != 0 || c.Byte(kWholeSource) > 1) {
    return kResponseRejected;
  }
  // A separate pass checks all inputs before anything is stored. Merged with the storing loop
  // below, a bad value in input 11 would leave the mix half updated.
  for (size_t i = 0; i < kMixInputs; ++i) {
    const size_t at = kWholeInputs + i * kWholeInputSize;
    const uint8_t placement = c.Byte(at + 3);
    if (c.Byte(at + 2) > 1 ||
        (placement != cmd::kMixInputPan && placement != cmd::kMixInputBalance) ||
        !IsPlacement(c.Signed(at + 4))) {
      return kResponseRejected;
    }
  }
  mix->busGain = c.Gain(kWholeBusGain);
  mix->busMute = c.Byte(kWholeBusMute);
  mix->soloMask = solo;
  mix->mixSource = c.Byte(kWholeSource);
  for (size_t i = 0; i < kMixInputs; ++i) {
    const size_t at = kWholeInputs + i * kWholeInputSize;
    MixInputState& input = mix->inputs[i];
    input.gain = c.Gain(at);
    input.mute = c.Byte(at + 2);
    // The command code itself is kept, so a STATUS can report whether the placement is a pan or a
    // balance.
    input.placementCommand = c.Byte(at + 3);
    input.placement = c.Signed(at + 4);
  }
  return kResponseAccepted;
}

uint8_t WholeMixStatus(const UnitState& s, VendorCommand& c) {
  // A STATUS needs only the mix operand, not the full 74 bytes a CONTROL must bring.
  if (!c.Has(kMixByte + 1) || c.Byte(kMixByte) >= kMixCount) return kResponseRejected;
  const MixState& mix = s.mixes[c.Byte(kMixByte)];
  WriteBE16(c.response, kWholeBusGain, static_cast<uint16_t>(mix.busGain));
  c.response[kWholeBusMute] = mix.busMute;
  WriteBE16(c.response, kWholeSolo, mix.soloMask);
  c.response[kWholeSource] = mix.mixSource;
  for (size_t i = 0; i < kMixInputs; ++i) {
    const size_t at = kWholeInputs + i * kWholeInputSize;
    const MixInputState& input = mix.inputs[i];
    // The cast keeps the two's complement bits: a gain of -256, which is -1 dB in 1/256 dB steps,
    // goes out as FF 00.
    WriteBE16(c.response, at, static_cast<uint16_t>(input.gain));
    c.response[at + 2] = input.mute;
    c.response[at + 3] = input.placementCommand;
    c.response[at + 4] = static_cast<uint8_t>(input.placement);
  }
  return kResponseStable;
}

}  // namespace

uint8_t AnswerMixerCommand(UnitState& s, VendorCommand& c) {
  uint8_t code = 0;
  switch (c.command) {
    case cmd::kMixSource:
      return MixSourceCommand(s, c);
    case cmd::kMixShown:
      // Target serves only as the check here; the mix shown belongs to the unit, not to a mix.
      if (Target(s, c, kMixByte + 1, false, &code) == nullptr) return code;
      s.shownMix = c.Byte(kMixByte);
      return kResponseAccepted;
    case cmd::kMixSolo: {
      MixState* mix = Target(s, c, kMixByte + 3, false, &code);
      if (mix == nullptr) return code;
      const uint16_t solo = ReadBE16(c.frame, kMixByte + 1);
      // A mask of 0x0005 solos inputs 0 and 2; 0 clears the solo.
      if ((solo & ~kSoloMaskBits) != 0) return kResponseRejected;
      mix->soloMask = solo;
      return kResponseAccepted;
    }
    case cmd::kMixBusMute: {
      MixState* mix = Target(s, c, kMixByte + 2, false, &code);
      if (mix == nullptr) return code;
      if (c.Byte(kMixByte + 1) > 1) return kResponseRejected;
      mix->busMute = c.Byte(kMixByte + 1);
      return kResponseAccepted;
    }
    case cmd::kMixBusGain: {
      MixState* mix = Target(s, c, kMixByte + 3, false, &code);
      if (mix == nullptr) return code;
      // Gain has no range check, so all 16-bit values are taken; kGainOff is the one that silences
      // the bus completely.
      mix->busGain = c.Gain(kMixByte + 1);
      return kResponseAccepted;
    }
    case cmd::kMixInputMute: {
      MixState* mix = Target(s, c, kInputByte + 2, true, &code);
      if (mix == nullptr) return code;
      if (c.Byte(kInputByte + 1) > 1) return kResponseRejected;
      mix->inputs[c.Byte(kInputByte)].mute = c.Byte(kInputByte + 1);
      return kResponseAccepted;
    }
    case cmd::kMixInputGain: {
      MixState* mix = Target(s, c, kInputByte + 3, true, &code);
      if (mix == nullptr) return code;
      mix->inputs[c.Byte(kInputByte)].gain = c.Gain(kInputByte + 1);
      return kResponseAccepted;
    }
    case cmd::kMixInputPan:
    case cmd::kMixInputBalance: {
      // A pan places a single input; a balance makes the input the lead of a linked pair.
      MixState* mix = Target(s, c, kInputByte + 2, true, &code);
      if (mix == nullptr) return code;
      const int8_t value = c.Signed(kInputByte + 1);
      if (!IsPlacement(value)) return kResponseRejected;
      MixInputState& input = mix->inputs[c.Byte(kInputByte)];
      // Both commands share the placement field, so the last one sent decides how it is read. For
      // a linked pair, MixBus takes the balance from the even input.
      input.placementCommand = c.command;
      input.placement = value;
      return kResponseAccepted;
    }
    case cmd::kWholeMix:
      if (c.ctype == kCtypeControl) return WholeMixControl(s, c);
      if (c.ctype == kCtypeStatus) return WholeMixStatus(s, c);
      return kResponseNotImplemented;
    default:
      return kResponseNotImplemented;
  }
}

}  // namespace Calyxon::Sim
