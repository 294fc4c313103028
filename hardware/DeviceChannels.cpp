// The eight analogue channels: line-up switches, microphone and instrument gains,
// mid + side, Clipsafe, phantom power, filter, phase, the whole-channel frames, and the
// process-wide headphone source.
#include <array>
#include <atomic>

#include "hardware/Device.h"
#include "hardware/Events.h"

namespace Calyxon::Hardware {
namespace {

// Channels 0-3 have microphone preamps (gain, phantom, filter, phase); 0-1 also take an
// instrument.
constexpr int kLastMicChannel = 3;
constexpr int kLastInstChannel = 1;
constexpr int kLastMidSidePair = 2;
constexpr int kFilterMax = 2;
constexpr uint32_t kWholeChannelBytesNeeded = 13;  // bytes 8-12

// Channel flags byte of the whole-channel frames.
constexpr uint8_t kFlagInputLineup = 0x01;
constexpr uint8_t kFlagOutputLineup = 0x02;
constexpr uint8_t kFlagClipsafe = 0x04;
constexpr uint8_t kFlagMidSide = 0x08;
constexpr uint8_t kFlagPhantom = 0x20;
constexpr uint8_t kFlagPhase = 0x40;

std::atomic<int8_t> headphoneSource{kHeadphoneMix};
std::atomic<int8_t> lastHeadphonePair{0};

bool ValidGain(int value) { return value >= kGainMin && value <= kGainMax; }

}  // namespace

int Device::HeadphoneSource() { return headphoneSource.load(); }

void Device::ResetProcessState() {
  headphoneSource.store(kHeadphoneMix);
  lastHeadphonePair.store(0);
}

void Device::ApplyHeadphoneRule(int value) {
  if (value >= 0 && value < kHeadphoneMix) {
    headphoneSource.store(static_cast<int8_t>(value));
    lastHeadphonePair.store(static_cast<int8_t>(value));
  } else if (value == kHeadphoneMix) {
    headphoneSource.store(kHeadphoneMix);
  } else {
    // Negative asks for the last output pair; anything above the mix is taken as that too.
    headphoneSource.store(lastHeadphonePair.load());
  }
}

int Device::GetChannelItem(int item, int channel) {
  if (channel < 0 || channel >= kChannelCount) return 0;
  ChannelRecord& c = channels_[static_cast<size_t>(channel)];
  switch (item) {
    case ChannelItem::kInputType:
      return c.inputType.load();
    case ChannelItem::kOutputLineup:
      return c.outputLineup;
    case ChannelItem::kInputLineup:
      return c.inputLineup;
    case ChannelItem::kMicGain:
      return c.micGain;
    case ChannelItem::kInstGain:
      return c.instGain;
    case ChannelItem::kMidSide:
      return c.midSide;
    case ChannelItem::kClipsafe:
      return c.clipsafe;
    case ChannelItem::kPhantom:
      return c.phantom;
    case ChannelItem::kFilter:
      return c.filter;
    case ChannelItem::kPhase:
      return c.phase;
    case ChannelItem::kWholeChannel: {
      Response response;
      if (!Query(VendorStatus(Cmd::kWholeChannel, channel), response, kWholeChannelBytesNeeded)) {
        return 0;
      }
      DecodeWholeChannel(channel, response.View());
      return 1;
    }
    case ChannelItem::kClipsafeActive:
      return c.clipsafe != 0 && c.clipsafeActive.load() != 0;
    case ChannelItem::kHeadphoneSource:
      return headphoneSource.load();
    default:
      return 0;
  }
}

bool Device::SetChannelItem(int channel, int item, int value) {
  if (channel < 0 || channel >= kChannelCount) return false;
  ChannelRecord& c = channels_[static_cast<size_t>(channel)];
  const uint8_t low = static_cast<uint8_t>(value & 0xFF);
  uint8_t command = 0;
  uint8_t stored = 0;
  switch (item) {
    case ChannelItem::kOutputLineup:
      if (low > 1) return false;
      c.outputLineup = stored = low;
      command = Cmd::kOutputLineUp;
      break;
    case ChannelItem::kInputLineup:
      if (low > 1) return false;
      c.inputLineup = stored = low;
      command = Cmd::kInputLineUp;
      break;
    case ChannelItem::kMicGain:
      if (channel > kLastMicChannel || !ValidGain(low)) return false;
      c.micGain = stored = low;
      command = Cmd::kMicGain;
      break;
    case ChannelItem::kInstGain:
      if (channel > kLastInstChannel || !ValidGain(low)) return false;
      c.instGain = stored = low;
      command = Cmd::kInstGain;
      break;
    case ChannelItem::kMidSide:
      // The channel argument is the input pair here; the pair's flag lives in the record
      // of the channel with the pair's number.
      if (channel > kLastMidSidePair) return false;
      c.midSide = stored = value != 0;
      command = Cmd::kMidSide;
      break;
    case ChannelItem::kClipsafe:
      c.clipsafe = stored = value != 0;
      command = Cmd::kClipsafe;
      break;
    case ChannelItem::kPhantom:
      if (channel > kLastMicChannel) return false;
      c.phantom = stored = value != 0;
      command = Cmd::kPhantom;
      break;
    case ChannelItem::kFilter:
      if (channel > kLastMicChannel || value < 0 || value > kFilterMax) return false;
      c.filter = stored = static_cast<uint8_t>(value);
      command = Cmd::kInputFilter;
      break;
    case ChannelItem::kPhase:
      if (channel > kLastMicChannel) return false;
      c.phase = stored = value != 0;
      command = Cmd::kPhase;
      break;
    case ChannelItem::kWholeChannel: {
      if (!Send(EncodeWholeChannel(channel))) return false;
      Report(WM_APP_CHANNEL_ITEM_CHANGED, static_cast<uintptr_t>(item),
             EncodeChannelChange(channel, value));
      return true;
    }
    case ChannelItem::kHeadphoneSource: {
      ApplyHeadphoneRule(value);
      const int source = headphoneSource.load();
      if (!Send(VendorControl(Cmd::kHeadphoneSource,
                              std::array<uint8_t, 1>{static_cast<uint8_t>(source)}))) {
        return false;
      }
      Report(WM_APP_CHANNEL_ITEM_CHANGED, static_cast<uintptr_t>(item),
             EncodeChannelChange(channel, source));
      return true;
    }
    default:
      return false;  // 0 and 11 are reported by the unit, not set
  }
  const std::array<uint8_t, 2> operands{static_cast<uint8_t>(channel), stored};
  if (!Send(VendorControl(command, operands))) return false;
  Report(WM_APP_CHANNEL_ITEM_CHANGED, static_cast<uintptr_t>(item),
         EncodeChannelChange(channel, value));
  return true;
}

Frame Device::EncodeWholeChannel(int channel) const {
  const ChannelRecord& c = channels_[static_cast<size_t>(channel)];
  uint8_t flags = 0;
  if (c.inputLineup) flags |= kFlagInputLineup;
  if (c.outputLineup) flags |= kFlagOutputLineup;
  if (c.clipsafe) flags |= kFlagClipsafe;
  if (c.midSide) flags |= kFlagMidSide;
  if (c.phantom) flags |= kFlagPhantom;
  if (c.phase) flags |= kFlagPhase;
  std::array<uint8_t, 5> operands{static_cast<uint8_t>(channel), flags, 0, 0, 0};
  size_t count = 2;
  if (channel <= kLastMicChannel) {
    operands[2] = c.filter;
    operands[3] = c.micGain;
    count = 4;
  }
  if (channel <= kLastInstChannel) {
    operands[4] = c.instGain;
    count = 5;
  }
  return VendorControl(Cmd::kWholeChannel, std::span(operands).first(count));
}

void Device::DecodeWholeChannel(int channel, std::span<const uint8_t> r) {
  ChannelRecord& c = channels_[static_cast<size_t>(channel)];
  if (r[8] <= 2) c.inputType.store(r[8]);
  const uint8_t flags = r[9];
  c.inputLineup = (flags & kFlagInputLineup) != 0;
  c.outputLineup = (flags & kFlagOutputLineup) != 0;
  c.clipsafe = (flags & kFlagClipsafe) != 0;
  c.midSide = (flags & kFlagMidSide) != 0;
  c.phantom = (flags & kFlagPhantom) != 0;
  c.phase = (flags & kFlagPhase) != 0;
  if (channel <= kLastMicChannel) {
    if (r[10] <= kFilterMax) c.filter = r[10];
    if (ValidGain(r[11])) c.micGain = r[11];
  }
  if (channel <= kLastInstChannel && ValidGain(r[12])) c.instGain = r[12];
}

}  // namespace Calyxon::Hardware
