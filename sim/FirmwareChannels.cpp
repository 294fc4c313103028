// The analogue channel commands: line-up, preamplifier gains, phantom power, filter,
// phase, mid + side, Clipsafe, the headphone source, and the whole-channel frame.
#include "sim/AvcCodes.h"
#include "sim/Firmware.h"

namespace Calyxon::Sim {

namespace {

constexpr size_t kChannelByte = kOperandByte;
// The value directly follows the channel; both are positions in the whole frame, not in the
// operands.
constexpr size_t kValueByte = kOperandByte + 1;
constexpr uint8_t kFilterMax = 2;
// Sources are numbered from 0, so six values are accepted.
constexpr uint8_t kHeadphoneSourceMax = 5;
// Mid + side decoding can be set for each input pair of the eight channels.
constexpr int kInputPairs = kChannelCount / 2;

// Channel flags byte of the whole-channel frame.
constexpr uint8_t kFlagInputLineup = 0x01;
constexpr uint8_t kFlagOutputLineup = 0x02;
constexpr uint8_t kFlagClipsafe = 0x04;
constexpr uint8_t kFlagMidSide = 0x08;
constexpr uint8_t kFlagPhantom = 0x20;
constexpr uint8_t kFlagPhase = 0x40;
// The bits no flag uses: the six flags add up to 0x6F, and 0x90 is the rest of the byte.
constexpr uint8_t kFlagsUnused = 0x90;

// Whole-channel frame bytes.
constexpr size_t kWholeFlags = 8;
constexpr size_t kWholeFilter = 9;
constexpr size_t kWholeMicGain = 10;
constexpr size_t kWholeInstGain = 11;
// A status response reports the input type first, which the control frame does not carry, so every
// later field sits one byte further on than in the control frame: flags at 9 instead of 8, filter
// at 10 instead of 9.
constexpr size_t kStatusType = 8;
constexpr size_t kStatusFlags = 9;
constexpr size_t kStatusFilter = 10;
constexpr size_t kStatusMicGain = 11;
constexpr size_t kStatusInstGain = 12;

// Uses the same bits as the control frame: a channel with only input line-up and phantom power on
// gives 0x21.
uint8_t Flags(const ChannelState& ch) {
  return static_cast<uint8_t>((ch.inputLineup ? kFlagInputLineup : 0) |
                              (ch.outputLineup ? kFlagOutputLineup : 0) |
                              (ch.clipsafe ? kFlagClipsafe : 0) | (ch.midSide ? kFlagMidSide : 0) |
                              (ch.phantom ? kFlagPhantom : 0) | (ch.phase ? kFlagPhase : 0));
}

bool IsGainStep(uint8_t value) { return value >= kGainMin && value <= kGainMax; }

// A single-field command: operand 7 the channel (below channels), operand 8 the value.
uint8_t StoreField(const VendorCommand& c, int channels, uint8_t min, uint8_t max, UnitState& s,
                   uint8_t ChannelState::*field) {
  // These commands can only be set; a status request for one is answered as not implemented.
  if (c.ctype != kCtypeControl) return kResponseNotImplemented;
  // Has takes a length, not a position, hence the 1 added. It must pass before Byte, which does
  // not check its position.
  if (!c.Has(kValueByte + 1)) return kResponseRejected;
  const uint8_t channel = c.Byte(kChannelByte);
  const uint8_t value = c.Byte(kValueByte);
  // Everything is checked before the store, so a rejected command changes nothing. The channel
  // check also keeps the array index in range.
  if (channel >= channels || value < min || value > max) return kResponseRejected;
  s.channels[channel].*field = value;
  return kResponseAccepted;
}

// Sets all of a channel's fields or none: every check comes before the first write, so a bad gain
// cannot leave the flags half applied.
uint8_t WholeChannelControl(UnitState& s, const VendorCommand& c) {
  if (!c.Has(kWholeFlags + 1)) return kResponseRejected;
  const uint8_t channel = c.Byte(kChannelByte);
  if (channel >= kChannelCount) return kResponseRejected;
  const bool mic = channel < kMicChannels;
  const bool inst = channel < kInstChannels;
  // The length needed depends on the channel: 9 bytes reach the flags, 11 the microphone gain and
  // 12 the instrument gain.
  if (mic && !c.Has(kWholeMicGain + 1)) return kResponseRejected;
  if (inst && !c.Has(kWholeInstGain + 1)) return kResponseRejected;
  const uint8_t flags = c.Byte(kWholeFlags);
  if ((flags & kFlagsUnused) != 0) return kResponseRejected;
  // Filter and gain are checked only where the channel has them; on other channels these bytes are
  // ignored, whatever they hold.
  if (mic && (c.Byte(kWholeFilter) > kFilterMax || !IsGainStep(c.Byte(kWholeMicGain)))) {
    return kResponseRejected;
  }
  if (inst && !IsGainStep(c.Byte(kWholeInstGain))) return kResponseRejected;
  ChannelState& ch = s.channels[channel];
  // Each flag is stored as 0 or 1, as the single-field commands do. A clear bit switches the
  // setting off, so a sender must include every flag it wants to keep.
  ch.inputLineup = (flags & kFlagInputLineup) ? 1 : 0;
  ch.outputLineup = (flags & kFlagOutputLineup) ? 1 : 0;
  ch.clipsafe = (flags & kFlagClipsafe) ? 1 : 0;
  ch.midSide = (flags & kFlagMidSide) ? 1 : 0;
  // Channels without a preamplifier have no phantom power or phase switch to set.
  ch.phantom = (mic && (flags & kFlagPhantom)) ? 1 : 0;
  ch.phase = (mic && (flags & kFlagPhase)) ? 1 : 0;
  if (mic) {
    ch.filter = c.Byte(kWholeFilter);
    ch.micGain = c.Byte(kWholeMicGain);
  }
  if (inst) ch.instGain = c.Byte(kWholeInstGain);
  return kResponseAccepted;
}

// The request needs only the channel. The fields written below can lie past its end, which works
// because AnswerFrame has padded the response.
uint8_t WholeChannelStatus(const UnitState& s, VendorCommand& c) {
  if (!c.Has(kChannelByte + 1)) return kResponseRejected;
  const uint8_t channel = c.Byte(kChannelByte);
  if (channel >= kChannelCount) return kResponseRejected;
  const ChannelState& ch = s.channels[channel];
  // Fields a channel does not have read as 0.
  c.response[kStatusType] = static_cast<uint8_t>(ch.inputType);
  // Mid + side is reported from this channel's own record, while the single command can reach only
  // the first kInputPairs records.
  c.response[kStatusFlags] = Flags(ch);
  c.response[kStatusFilter] = channel < kMicChannels ? ch.filter : 0;
  c.response[kStatusMicGain] = channel < kMicChannels ? ch.micGain : 0;
  c.response[kStatusInstGain] = channel < kInstChannels ? ch.instGain : 0;
  return kResponseStable;
}

}  // namespace

// Each single-field entry gives StoreField the number of channels that have the setting, its
// lowest and highest value, and the member to store it in.
uint8_t AnswerChannelCommand(UnitState& s, VendorCommand& c) {
  switch (c.command) {
    case cmd::kClipsafe:
      return StoreField(c, kChannelCount, 0, 1, s, &ChannelState::clipsafe);
    case cmd::kPhantom:
      return StoreField(c, kMicChannels, 0, 1, s, &ChannelState::phantom);
    case cmd::kInputFilter:
      return StoreField(c, kMicChannels, 0, kFilterMax, s, &ChannelState::filter);
    case cmd::kPhase:
      return StoreField(c, kMicChannels, 0, 1, s, &ChannelState::phase);
    case cmd::kMidSide:  // operand 7 is the input pair; its flag lives in channel record n
      return StoreField(c, kInputPairs, 0, 1, s, &ChannelState::midSide);
    case cmd::kInputLineup:
      return StoreField(c, kChannelCount, 0, 1, s, &ChannelState::inputLineup);
    case cmd::kMicGain:
      return StoreField(c, kMicChannels, kGainMin, kGainMax, s, &ChannelState::micGain);
    case cmd::kInstGain:
      return StoreField(c, kInstChannels, kGainMin, kGainMax, s, &ChannelState::instGain);
    case cmd::kOutputLineup:
      return StoreField(c, kChannelCount, 0, 1, s, &ChannelState::outputLineup);
    case cmd::kHeadphoneSource:
      if (c.ctype != kCtypeControl) return kResponseNotImplemented;
      // The length test must come first, so that the operand is read only if present. The
      // headphone source belongs to the whole unit, so this operand is the value itself and
      // StoreField does not fit.
      if (!c.Has(kOperandByte + 1) || c.Byte(kOperandByte) > kHeadphoneSourceMax) {
        return kResponseRejected;
      }
      s.headphoneSource = c.Byte(kOperandByte);
      return kResponseAccepted;
    case cmd::kWholeChannel:
      // The one command here that can be read back as well as set.
      if (c.ctype == kCtypeControl) return WholeChannelControl(s, c);
      if (c.ctype == kCtypeStatus) return WholeChannelStatus(s, c);
      return kResponseNotImplemented;
    default:
      return kResponseNotImplemented;
  }
}

}  // namespace Calyxon::Sim
