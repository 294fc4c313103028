// The eight analogue channels: line-up switches, microphone and instrument gains,
// mid + side, Clipsafe, phantom power, filter, phase, the whole-channel frames, and the
// headphone source the unit shares with its directory.
#include <array>
#include <atomic>

#include "hardware/Device.h"
#include "hardware/Events.h"
#include "hardware/Layouts.h"
#include "hardware/SimpleItems.h"

namespace Calyxon::Hardware {

// Returns the source that took effect, which differs from the argument when that was negative or
// above the mix. After Apply(p) for an output pair p and then Apply(kHeadphoneMix), Apply(-1)
// returns p.
int HeadphoneSource::Apply(int value) {
  if (value >= 0 && value < kHeadphoneMix) {
    source_.store(static_cast<int8_t>(value));
    lastPair_.store(static_cast<int8_t>(value));
  } else if (value == kHeadphoneMix) {
    // lastPair_ stays as it is, so a later negative request can return to the pair used before the
    // mix.
    source_.store(kHeadphoneMix);
  } else {
    // Negative asks for the last output pair; anything above the mix is taken as that too.
    source_.store(lastPair_.load());
  }
  return source_.load();
}

// A negative request straight after a reset selects pair 0.
void HeadphoneSource::Reset() {
  source_.store(kHeadphoneMix);
  lastPair_.store(0);
}

// Changes only the shared source and sends nothing; the resolved value is dropped.
void Device::ApplyHeadphoneRule(int value) { (void)host_->Headphone().Apply(value); }

// Answers from the host's copy, except for kWholeChannel, which asks the unit and refreshes that
// copy. A result of 0 can be a stored zero, a bad channel, an unknown item or a failed query.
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
      // Asking for kBytesNeeded bytes is what lets DecodeWholeChannel index the answer without
      // checking its length.
      if (!Query(VendorStatus(Cmd::kWholeChannel, channel), response,
                 WholeChannelStatus::kBytesNeeded)) {
        return 0;
      }
      DecodeWholeChannel(channel, response.View());
      return 1;
    }
    case ChannelItem::kClipsafeActive:
      // The unit's active flag counts only while Clipsafe is switched on in the record, so a flag
      // left over after switching it off reads as 0.
      return c.clipsafe != 0 && c.clipsafeActive.load() != 0;
    case ChannelItem::kHeadphoneSource:
      // One source belongs to the host, so the channel argument makes no difference here.
      return host_->Headphone().Get();
    default:
      return 0;
  }
}

// The configuration loader stores a channel's fields through this, then sends them together as one
// whole-channel frame. An item without a row in the simple table is refused.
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
      // The frame is built from the stored record; value goes only into the event.
      if (!Send(EncodeWholeChannel(channel))) return false;
      Report(WM_APP_CHANNEL_ITEM_CHANGED, static_cast<uintptr_t>(item),
             EncodeChannelChange(channel, value));
      return true;
    case ChannelItem::kHeadphoneSource: {
      // Resolved before sending, so a request of -1 sends and reports a real source number. The
      // shared source keeps the new value even if the unit refuses the frame.
      const int source = host_->Headphone().Apply(value);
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

// The caller must have checked the channel, since it indexes the record directly. The frame's
// length depends on the channel: filter and gains are added only up to the last channel that has
// them.
Frame Device::EncodeWholeChannel(int channel) const {
  namespace L = WholeChannelControl;
  const ChannelRecord& c = channels_[static_cast<size_t>(channel)];
  uint8_t flags = 0;
  if (c.inputLineup) flags |= ChannelFlags::kInputLineup;
  if (c.outputLineup) flags |= ChannelFlags::kOutputLineup;
  if (c.clipsafe) flags |= ChannelFlags::kClipsafe;
  if (c.midSide) flags |= ChannelFlags::kMidSide;
  if (c.phantom) flags |= ChannelFlags::kPhantom;
  if (c.phase) flags |= ChannelFlags::kPhase;
  std::array<uint8_t, L::kMaxOperands> operands{};
  // The layout gives positions within the whole frame, while this array starts at the first
  // operand.
  const auto at = [](size_t position) { return position - Avc::kFirstOperand; };
  operands[at(L::kChannel)] = static_cast<uint8_t>(channel);
  operands[at(L::kFlags)] = flags;
  // One past the last position written, so at(end) is the operand count: a last field three places
  // after the first operand gives 4 bytes.
  size_t end = L::kFlags + 1;
  if (channel <= kLastMicChannel) {
    operands[at(L::kFilter)] = c.filter;
    operands[at(L::kMicGain)] = c.micGain;
    end = L::kMicGain + 1;
  }
  if (channel <= kLastInstChannel) {
    operands[at(L::kInstGain)] = c.instGain;
    end = L::kInstGain + 1;
  }
  return VendorControl(Cmd::kWholeChannel, std::span(operands).first(at(end)));
}

// Needs at least kBytesNeeded bytes in r and a checked channel. Values outside their range are
// skipped and leave the stored one in place, so the record never takes an invalid type, filter or
// gain from an answer. No event is sent from here.
void Device::DecodeWholeChannel(int channel, std::span<const uint8_t> r) {
  namespace L = WholeChannelStatus;
  ChannelRecord& c = channels_[static_cast<size_t>(channel)];
  if (kInputTypeRange.Contains(r[L::kInputType])) c.inputType.store(r[L::kInputType]);
  const uint8_t flags = r[L::kFlags];
  c.inputLineup = (flags & ChannelFlags::kInputLineup) != 0;
  c.outputLineup = (flags & ChannelFlags::kOutputLineup) != 0;
  c.clipsafe = (flags & ChannelFlags::kClipsafe) != 0;
  c.midSide = (flags & ChannelFlags::kMidSide) != 0;
  c.phantom = (flags & ChannelFlags::kPhantom) != 0;
  c.phase = (flags & ChannelFlags::kPhase) != 0;
  if (channel <= kLastMicChannel) {
    if (kFilterRange.Contains(r[L::kFilter])) c.filter = r[L::kFilter];
    if (kGainRange.Contains(r[L::kMicGain])) c.micGain = r[L::kMicGain];
  }
  if (channel <= kLastInstChannel && kGainRange.Contains(r[L::kInstGain])) {
    c.instGain = r[L::kInstGain];
  }
}

}  // namespace Calyxon::Hardware
