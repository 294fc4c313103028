// The eight analogue channels: line-up switches, microphone and instrument gains,
// mid + side, Clipsafe, phantom power, filter, phase, the whole-channel frames, and the
// process-wide headphone source.
#include <array>
#include <atomic>

#include "hardware/Device.h"
#include "hardware/Events.h"
#include "hardware/SimpleItems.h"

namespace Calyxon::Hardware {
namespace {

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

bool Device::StoreChannelItem(int channel, int item, int value) {
  if (channel < 0 || channel >= kChannelCount) return false;
  const SimpleItem* row = FindSimpleItem(ItemFamily::kChannel, item);
  return row != nullptr && StoreSimple(*row, channel, value);
}

bool Device::SetChannelItem(int channel, int item, int value) {
  if (channel < 0 || channel >= kChannelCount) return false;
  if (const SimpleItem* row = FindSimpleItem(ItemFamily::kChannel, item)) {
    return SetSimple(*row, channel, value);
  }
  switch (item) {
    case ChannelItem::kWholeChannel:
      if (!Send(EncodeWholeChannel(channel))) return false;
      Report(WM_APP_CHANNEL_ITEM_CHANGED, static_cast<uintptr_t>(item),
             EncodeChannelChange(channel, value));
      return true;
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
  if (kInputTypeRange.Contains(r[8])) c.inputType.store(r[8]);
  const uint8_t flags = r[9];
  c.inputLineup = (flags & kFlagInputLineup) != 0;
  c.outputLineup = (flags & kFlagOutputLineup) != 0;
  c.clipsafe = (flags & kFlagClipsafe) != 0;
  c.midSide = (flags & kFlagMidSide) != 0;
  c.phantom = (flags & kFlagPhantom) != 0;
  c.phase = (flags & kFlagPhase) != 0;
  if (channel <= kLastMicChannel) {
    if (kFilterRange.Contains(r[10])) c.filter = r[10];
    if (kGainRange.Contains(r[11])) c.micGain = r[11];
  }
  if (channel <= kLastInstChannel && kGainRange.Contains(r[12])) c.instGain = r[12];
}

}  // namespace Calyxon::Hardware
