// The items whose setter does nothing but check the value, store one byte, report and
// send that byte with one vendor command. One row per item; the setters, the
// configuration loader's store step and the automation members walk the same rows.
// Items with more to them (master volume, the assignment mask, ADAT mode, identify,
// the digital rate, the headphone source, whole frames) keep their own code.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "hardware/UnitRecords.h"
#include "hardware/UnitRules.h"
#include "hardware/VendorFrame.h"

namespace Calyxon::Hardware {

enum class ValueRule : uint8_t {
  kSwitch,    // any value; stored as 1 when not 0
  kRange,     // a value inside the row's range, stored as it is; others are refused
  kByte,      // the low byte, unchecked
  kBitDepth,  // one of the bit-depth codes
};

enum class ReportWhen : uint8_t {
  kBeforeSend,  // right after the store, whatever the unit answers
  kIfAccepted,  // only when the unit accepted
  kNever,
};

enum class ItemFamily : uint8_t { kUnit, kDigital, kChannel };

struct SimpleItem {
  ItemFamily family;
  int item;
  uint8_t command;
  ValueRule rule;
  Range range;      // for kRange
  int lastChannel;  // channel items: the highest channel (or input pair) that has it
  bool lowByte;     // channel items: the setter checks only the low byte of its argument
  ReportWhen report;
  // Where the byte is stored: the member of the family's record (the others are null).
  uint8_t UnitRecord::*unitField = nullptr;
  uint8_t DigitalRecord::*digitalField = nullptr;
  uint8_t ChannelRecord::*channelField = nullptr;
};

inline constexpr Range kNoRange{0, 0};

// clang-format off
inline constexpr std::array kSimpleItems{
    // family, item, command, rule, range, last channel, low byte, report, field
    SimpleItem{ItemFamily::kUnit, UnitItem::kMasterMute, Cmd::kMasterMute, ValueRule::kSwitch, kNoRange, 0, false, ReportWhen::kBeforeSend, &UnitRecord::masterMute},
    // The volume lock is reported like the mute: a lock set by an automation client shows
    // on the panel at once.
    SimpleItem{ItemFamily::kUnit, UnitItem::kVolumeLock, Cmd::kVolumeLock, ValueRule::kSwitch, kNoRange, 0, false, ReportWhen::kBeforeSend, &UnitRecord::volumeLock},
    SimpleItem{ItemFamily::kUnit, UnitItem::kFrontPanelMeters, Cmd::kFrontPanelMeters, ValueRule::kByte, kNoRange, 0, false, ReportWhen::kBeforeSend, &UnitRecord::frontPanelMeters},
    SimpleItem{ItemFamily::kUnit, UnitItem::kRateConverter, Cmd::kRateConverter, ValueRule::kRange, kThreeWayRange, 0, false, ReportWhen::kBeforeSend, &UnitRecord::rateConverter},
    SimpleItem{ItemFamily::kUnit, UnitItem::kWordclockOut, Cmd::kWordclockOut, ValueRule::kRange, kThreeWayRange, 0, false, ReportWhen::kBeforeSend, &UnitRecord::wordclockOut},
    SimpleItem{ItemFamily::kDigital, DigitalItem::kBitDepth, Cmd::kDigitalBitDepth, ValueRule::kBitDepth, kNoRange, 0, false, ReportWhen::kIfAccepted, nullptr, &DigitalRecord::bits},
    SimpleItem{ItemFamily::kDigital, DigitalItem::kOutputSync, Cmd::kDigitalOutSync, ValueRule::kRange, kThreeWayRange, 0, false, ReportWhen::kIfAccepted, nullptr, &DigitalRecord::sync},
    SimpleItem{ItemFamily::kDigital, DigitalItem::kInputType, Cmd::kDigitalInType, ValueRule::kRange, kDigitalInputRange, 0, false, ReportWhen::kIfAccepted, nullptr, &DigitalRecord::inputType},
    SimpleItem{ItemFamily::kDigital, DigitalItem::kChannelStatus, Cmd::kChannelStatus, ValueRule::kSwitch, kNoRange, 0, false, ReportWhen::kIfAccepted, nullptr, &DigitalRecord::channelStatus},
    SimpleItem{ItemFamily::kChannel, ChannelItem::kOutputLineup, Cmd::kOutputLineUp, ValueRule::kRange, kLineupRange, kLastChannel, true, ReportWhen::kIfAccepted, nullptr, nullptr, &ChannelRecord::outputLineup},
    SimpleItem{ItemFamily::kChannel, ChannelItem::kInputLineup, Cmd::kInputLineUp, ValueRule::kRange, kLineupRange, kLastChannel, true, ReportWhen::kIfAccepted, nullptr, nullptr, &ChannelRecord::inputLineup},
    SimpleItem{ItemFamily::kChannel, ChannelItem::kMicGain, Cmd::kMicGain, ValueRule::kRange, kGainRange, kLastMicChannel, true, ReportWhen::kIfAccepted, nullptr, nullptr, &ChannelRecord::micGain},
    SimpleItem{ItemFamily::kChannel, ChannelItem::kInstGain, Cmd::kInstGain, ValueRule::kRange, kGainRange, kLastInstChannel, true, ReportWhen::kIfAccepted, nullptr, nullptr, &ChannelRecord::instGain},
    SimpleItem{ItemFamily::kChannel, ChannelItem::kMidSide, Cmd::kMidSide, ValueRule::kSwitch, kNoRange, kLastMidSidePair, false, ReportWhen::kIfAccepted, nullptr, nullptr, &ChannelRecord::midSide},
    SimpleItem{ItemFamily::kChannel, ChannelItem::kClipsafe, Cmd::kClipsafe, ValueRule::kSwitch, kNoRange, kLastChannel, false, ReportWhen::kIfAccepted, nullptr, nullptr, &ChannelRecord::clipsafe},
    SimpleItem{ItemFamily::kChannel, ChannelItem::kPhantom, Cmd::kPhantom, ValueRule::kSwitch, kNoRange, kLastMicChannel, false, ReportWhen::kIfAccepted, nullptr, nullptr, &ChannelRecord::phantom},
    SimpleItem{ItemFamily::kChannel, ChannelItem::kFilter, Cmd::kInputFilter, ValueRule::kRange, kFilterRange, kLastMicChannel, false, ReportWhen::kIfAccepted, nullptr, nullptr, &ChannelRecord::filter},
    SimpleItem{ItemFamily::kChannel, ChannelItem::kPhase, Cmd::kPhase, ValueRule::kSwitch, kNoRange, kLastMicChannel, false, ReportWhen::kIfAccepted, nullptr, nullptr, &ChannelRecord::phase},
};
// clang-format on

// The row of an item, or null when the item is not a simple one.
[[nodiscard]] constexpr const SimpleItem* FindSimpleItem(ItemFamily family, int item) {
  for (const SimpleItem& row : kSimpleItems) {
    if (row.family == family && row.item == item) return &row;
  }
  return nullptr;
}

// The byte a value is stored as under a row's rule; nothing when the rule refuses it.
[[nodiscard]] constexpr std::optional<uint8_t> ApplyRule(const SimpleItem& row, int value) {
  switch (row.rule) {
    case ValueRule::kSwitch:
      return static_cast<uint8_t>(value != 0);
    case ValueRule::kRange:
      if (!row.range.Contains(value)) return std::nullopt;
      return static_cast<uint8_t>(value);
    case ValueRule::kByte:
      return static_cast<uint8_t>(value & 0xFF);
    case ValueRule::kBitDepth:
      if (!ValidBitDepth(value)) return std::nullopt;
      return static_cast<uint8_t>(value);
  }
  return std::nullopt;
}

}  // namespace Calyxon::Hardware
