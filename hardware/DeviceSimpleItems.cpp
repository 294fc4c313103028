// The setter and the store step shared by every simple item (hardware/SimpleItems.h):
// check the value by the row's rule, store one byte in the row's record field, report
// and send that byte.
#include <array>

#include "hardware/Device.h"
#include "hardware/Events.h"
#include "hardware/SimpleItems.h"

namespace Calyxon::Hardware {

namespace {

// Every row stores into a field of its own family's record, and no item has two rows.
constexpr bool RowsAreConsistent() {
  for (size_t i = 0; i < kSimpleItems.size(); ++i) {
    const SimpleItem& row = kSimpleItems[i];
    const int fields =
        (row.unitField != nullptr) + (row.digitalField != nullptr) + (row.channelField != nullptr);
    if (fields != 1) return false;
    if ((row.family == ItemFamily::kUnit) != (row.unitField != nullptr)) return false;
    if ((row.family == ItemFamily::kDigital) != (row.digitalField != nullptr)) return false;
    if (row.rule == ValueRule::kRange && row.range.low > row.range.high) return false;
    for (size_t j = i + 1; j < kSimpleItems.size(); ++j) {
      if (kSimpleItems[j].family == row.family && kSimpleItems[j].item == row.item) return false;
    }
  }
  return true;
}
static_assert(RowsAreConsistent());

}  // namespace

uint8_t& Device::SimpleField(const SimpleItem& row, int channel) {
  switch (row.family) {
    case ItemFamily::kUnit:
      return unit_.*row.unitField;
    case ItemFamily::kDigital:
      return digital_.*row.digitalField;
    case ItemFamily::kChannel:
      break;
  }
  return channels_[static_cast<size_t>(channel)].*row.channelField;
}

bool Device::StoreSimple(const SimpleItem& row, int channel, int value) {
  const std::optional<uint8_t> stored = ApplyRule(row, value);
  if (!stored) return false;
  SimpleField(row, channel) = *stored;
  return true;
}

bool Device::SetSimple(const SimpleItem& row, int channel, int value) {
  const bool perChannel = row.family == ItemFamily::kChannel;
  if (perChannel && channel > row.lastChannel) return false;
  if (!StoreSimple(row, channel, row.lowByte ? value & 0xFF : value)) return false;
  const uint8_t stored = SimpleField(row, channel);

  uint32_t event = WM_APP_UNIT_ITEM_CHANGED;
  intptr_t lParam = stored;  // unit items report the stored value,
  if (row.family == ItemFamily::kDigital) {
    event = WM_APP_DIGITAL_ITEM_CHANGED;
    lParam = value;  // digital items the value as given,
  } else if (perChannel) {
    event = WM_APP_CHANNEL_ITEM_CHANGED;
    lParam = EncodeChannelChange(channel, value);  // channel items its low 16 bits
  }
  const auto item = static_cast<uintptr_t>(row.item);
  if (row.report == ReportWhen::kBeforeSend) Report(event, item, lParam);
  const bool accepted =
      perChannel ? Send(VendorControl(
                       row.command, std::array<uint8_t, 2>{static_cast<uint8_t>(channel), stored}))
                 : Send(VendorControl(row.command, std::array<uint8_t, 1>{stored}));
  if (accepted && row.report == ReportWhen::kIfAccepted) Report(event, item, lParam);
  return accepted;
}

}  // namespace Calyxon::Hardware
