/*
 * Turns a unit's settings, and a few driver-wide ones, into a flat list of keys and values that
 * the undo stack can compare, read and write. One key list, built once, fixes the order:
 * ReadUnitState walks it to take a state, DiffUnitState turns two states into a step in that
 * order, and UnitUndoAccess passes the step's items to the setters of the unit and the directory.
 * EventNamesItem matches change messages to the same keys. Since a step keeps the list's order, an
 * item whose setter alters others has to stand before them.
 */
#include "hardware/UnitUndoAccess.h"

#include <array>
#include <mutex>

#include "hardware/Devices.h"
#include "hardware/Events.h"
#include "hardware/SimpleItems.h"
#include "hardware/SyncManager.h"

namespace Calyxon::Hardware {
namespace {

using namespace UndoKey;

// Unit items listed by hand beside the kUnit rows of kSimpleItems; one found in both would get its
// key twice.
constexpr std::array kExtraUnitItems{UnitItem::kMasterVolume, UnitItem::kVolumeAssign};
constexpr std::array kMixItems{MixItem::kBusGain, MixItem::kBusMute, MixItem::kMixSource};
// The link flag is left out because it has its own family, written earlier. WriteLink also relies
// on this list for the values it puts back.
constexpr std::array kMixElements{MixElement::kGain, MixElement::kBalance, MixElement::kPan,
                                  MixElement::kMute};

// Every key, in write order.
std::vector<uint32_t> BuildKeys() {
  std::vector<uint32_t> keys;
  // These must stay in front: ReadUnitState handles only the leading run of directory keys, and a
  // later one would reach ReadUnitItem, which answers kUnknownValue for that family.
  for (int item : {kSampleRate, kFrontPanelDefault, kSyncSource, kHeadphoneSource})
    keys.push_back(Make(kDirectory, 0, 0, item));
  // Setting a link can alter gains, pans, balances and mutes, so links precede them and the step's
  // own values are written last.
  for (int mix = 0; mix < kMixCount; ++mix)
    for (int input = 0; input < kMixInputCount; ++input) keys.push_back(Make(kLink, mix, input));
  for (int item : kExtraUnitItems) keys.push_back(Make(kUnit, 0, 0, item));
  for (const SimpleItem& row : kSimpleItems)
    if (row.family == ItemFamily::kUnit) keys.push_back(Make(kUnit, 0, 0, row.item));
  keys.push_back(Make(kDigital, 0, 0, DigitalItem::kOutputRate));
  for (const SimpleItem& row : kSimpleItems)
    if (row.family == ItemFamily::kDigital) keys.push_back(Make(kDigital, 0, 0, row.item));
  for (int channel = 0; channel < kChannelCount; ++channel) {
    for (const SimpleItem& row : kSimpleItems) {
      // lastChannel is inclusive: a row with 3 gets keys for channels 0 to 3.
      if (row.family == ItemFamily::kChannel && channel <= row.lastChannel)
        keys.push_back(Make(kChannel, channel, 0, row.item));
    }
  }
  for (int mix = 0; mix < kMixCount; ++mix) {
    for (int item : kMixItems) keys.push_back(Make(kMix, mix, 0, item));
    for (int input = 0; input < kMixInputCount; ++input)
      for (int element : kMixElements) keys.push_back(Make(kMixInput, mix, input, element));
  }
  for (int mix = 0; mix < kMixCount; ++mix) keys.push_back(Make(kSolo, mix));
  // A unit given a new ADAT mode restarts, so the other items are written first.
  keys.push_back(Make(kAdat));
  return keys;
}

// The static is initialised once, even with several threads calling, and stays unchanged, so the
// reference can be shared without a lock.
const std::vector<uint32_t>& Keys() {
  static const std::vector<uint32_t> keys = BuildKeys();
  return keys;
}

int32_t MixElementValue(const MixInput& in, int element) {
  switch (element) {
    case MixElement::kGain:
      return in.gain;
    case MixElement::kBalance:
      return in.balance;
    case MixElement::kPan:
      return in.pan;
    case MixElement::kMute:
      return in.mute;
    default:
      return in.linked;
  }
}

// A driver-wide item; nothing for the unit's own.
std::optional<int32_t> ReadDirectoryItem(Devices& devices, Device& unit, uint32_t key) {
  // Nothing means "another family, ask ReadUnitItem"; a directory item without a usable value
  // gives kUnknownValue instead. That is why ReadUnitState can dereference the result for a
  // directory key.
  if (FamilyOf(key) != kDirectory) return std::nullopt;
  switch (ItemOf(key)) {
    case kSampleRate: {
      const uint32_t rate = devices.GetSampleRate();
      return rate == 0 ? kUnknownValue : static_cast<int32_t>(rate);
    }
    case kFrontPanelDefault:
      return devices.FrontPanelMeterDefault();
    case kSyncSource:
      return unit.GetUnitItem(UnitItem::kSyncRole);
    case kHeadphoneSource:
      return unit.GetChannelItem(ChannelItem::kHeadphoneSource, 0);
    default:
      return kUnknownValue;
  }
}

int32_t ReadUnitItem(Device& unit, uint32_t key) {
  const int index = IndexOf(key);
  switch (FamilyOf(key)) {
    case kLink:
      return unit.GetMixInput(index, SubOf(key)).linked;
    case kUnit:
      return unit.GetUnitItem(ItemOf(key));
    case kDigital:
      return unit.GetDigitalItem(ItemOf(key));
    case kChannel:
      return unit.GetChannelItem(ItemOf(key), index);
    case kMix:
      return unit.GetMixItem(ItemOf(key), index);
    case kMixInput:
      return MixElementValue(unit.GetMixInput(index, SubOf(key)), ItemOf(key));
    case kSolo:
      return unit.GetMixItem(MixItem::kSolo, index);
    case kAdat:
      return unit.GetUnitItem(UnitItem::kAdatMode);
    default:
      return kUnknownValue;
  }
}

}  // namespace

UnitState ReadUnitState(Devices& devices, Device& unit, int) {
  const std::vector<uint32_t>& keys = Keys();
  UnitState state;
  state.reserve(keys.size());
  size_t first = 0;
  // Read before the unit's lock is taken, because the directory lock comes first in the locking
  // order. With four directory keys, first ends at 4 and the locked loop starts there.
  for (; first < keys.size() && FamilyOf(keys[first]) == kDirectory; ++first)
    state.push_back({keys[first], *ReadDirectoryItem(devices, unit, keys[first])});
  // One lock for the rest, so the state is one moment of the unit's worker too.
  std::lock_guard lock(unit.UnitLock());
  for (size_t i = first; i < keys.size(); ++i)
    state.push_back({keys[i], ReadUnitItem(unit, keys[i])});
  return state;
}

UndoStep DiffUnitState(const UnitState& before, const UnitState& after) {
  UndoStep step;
  for (size_t i = 0; i < before.size(); ++i) {
    // Two states of one unit have the same keys in the same order; search otherwise.
    const UndoItemValue* to =
        i < after.size() && after[i].key == before[i].key ? &after[i] : nullptr;
    for (size_t j = 0; !to && j < after.size(); ++j)
      if (after[j].key == before[i].key) to = &after[j];
    // A value unknown on either side can be neither compared nor restored, so the item stays out
    // of the step.
    if (!to || before[i].value == kUnknownValue || to->value == kUnknownValue) continue;
    if (before[i].value != to->value) step.push_back({before[i].key, before[i].value, to->value});
  }
  return step;
}

bool EventNamesItem(uint32_t event, uintptr_t wParam, intptr_t lParam, uint32_t key) {
  const Family family = FamilyOf(key);
  const int item = static_cast<int>(wParam);
  switch (event) {
    case WM_APP_UNIT_ITEM_CHANGED:
      if (item == UnitItem::kWholeUnit) return family == kUnit || family == kAdat;
      // The sync role and the ADAT mode have their keys outside kUnit, so both are matched before
      // the general test below.
      if (item == UnitItem::kSyncRole) return key == Make(kDirectory, 0, 0, kSyncSource);
      if (item == UnitItem::kAdatMode) return family == kAdat;
      return family == kUnit && ItemOf(key) == item;
    case WM_APP_CHANNEL_ITEM_CHANGED: {
      if (item == ChannelItem::kHeadphoneSource)
        return key == Make(kDirectory, 0, 0, kHeadphoneSource);
      const int channel = DecodeChannelChange(lParam).channel;
      if (family != kChannel || IndexOf(key) != channel) return false;
      return item == ChannelItem::kWholeChannel || ItemOf(key) == item;
    }
    case WM_APP_DIGITAL_ITEM_CHANGED:
      return family == kDigital && (item == DigitalItem::kWholeInterface || ItemOf(key) == item);
    case WM_APP_MIX_CHANGED: {
      const MixTarget target = DecodeMixTarget(wParam);
      const bool inMix = family != kDirectory && family != kUnit && family != kDigital &&
                         family != kChannel && family != kAdat && IndexOf(key) == target.mix;
      if (!inMix) return false;
      if (target.kind == MixItem::kWholeMix) return true;
      if (target.kind == MixItem::kSolo) return family == kSolo;
      if (target.kind == MixItem::kMixSource) return family == kMix && ItemOf(key) == target.kind;
      // The strip tells the bus from an input, as their numbers overlap: kind 0 is the bus gain or
      // an input's gain, 3 either one's mute. A negative strip means the bus.
      const MixChange change = DecodeMixChange(lParam);
      if (change.strip < 0) return family == kMix && ItemOf(key) == target.kind;
      // The link rule sets the partner's flag too and reports the input's alone.
      if (target.kind == MixElement::kLink)
        return family == kLink && SubOf(key) >= change.strip - 1 && SubOf(key) <= change.strip + 1;
      return family == kMixInput && SubOf(key) == change.strip && ItemOf(key) == target.kind;
    }
    default:
      return false;
  }
}

// Nothing, for a closed unit or an unknown value, makes UndoStack::Apply give up in its first
// pass, before it has written anything.
std::optional<int32_t> UnitUndoAccess::Read(uint32_t key) {
  // A unit that has gone keeps its model, but nothing written to it would reach it.
  if (!unit_.IsOpen()) return std::nullopt;
  if (const std::optional<int32_t> value = ReadDirectoryItem(devices_, unit_, key)) {
    if (*value == kUnknownValue) return std::nullopt;
    return value;
  }
  std::lock_guard lock(unit_.UnitLock());
  const int32_t value = ReadUnitItem(unit_, key);
  if (value == kUnknownValue) return std::nullopt;
  return value;
}

bool UnitUndoAccess::Write(uint32_t key, int32_t value) {
  const int index = IndexOf(key);
  switch (FamilyOf(key)) {
    case kDirectory:
      switch (ItemOf(key)) {
        case kSampleRate:
          // Without the test, a value of -1 would be cast to the rate 4294967295.
          return value > 0 && devices_.SetSampleRate(static_cast<uint32_t>(value));
        case kFrontPanelDefault:
          return devices_.SetFrontPanelMeterDefault(value);
        case kSyncSource:
          // A slave's source is its master's choice; this unit alone cannot bring it back.
          if (value == kSyncSlave) return false;
          return devices_.ApplySync(static_cast<uint32_t>(value), index_);
        case kHeadphoneSource:
          return unit_.SetChannelItem(0, ChannelItem::kHeadphoneSource, value);
        default:
          return false;
      }
    case kLink:
      return WriteLink(index, SubOf(key), value);
    case kUnit:
      return unit_.SetUnitItem(ItemOf(key), value);
    case kDigital:
      return unit_.SetDigitalItem(ItemOf(key), value);
    case kChannel:
      return unit_.SetChannelItem(index, ItemOf(key), value);
    case kMix:
      // The item goes before the index here, the reverse of SetChannelItem above.
      return unit_.SetMixItem(ItemOf(key), index, value);
    case kMixInput:
      return unit_.SetMixElement(index, SubOf(key), ItemOf(key), value);
    case kSolo:
      return unit_.SetMixItem(MixItem::kSolo, index, value);
    case kAdat:
      return unit_.SetUnitItem(UnitItem::kAdatMode, value);
    default:
      return false;
  }
}

// Changes the link while keeping the mix values around it. The unit's link rule may move values
// that the step does not hold, or that Apply decided to keep, so they are saved first and put back
// afterwards.
bool UnitUndoAccess::WriteLink(int mix, int input, int32_t value) {
  // The rule touches the input, the one after it and (unlinking an odd input) the one
  // before.
  const int first = input > 0 ? input - 1 : input;
  // Input 0 gives the range 0 to 1, input 5 gives 4 to 6 and input 11 gives 10 to 11, so three
  // saved slots are enough.
  const int last = input + 1 < kMixInputCount ? input + 1 : input;
  std::array<MixInput, 3> saved{};
  for (int i = first; i <= last; ++i)
    saved[static_cast<size_t>(i - first)] = unit_.GetMixInput(mix, i);
  // Success is judged by this count, which takes in the link command and the write-backs together;
  // their own results are ignored.
  const uint64_t failedBefore = unit_.FailedCommands();
  (void)unit_.SetMixElement(mix, input, MixElement::kLink, value);
  for (int i = first; i <= last; ++i) {
    const MixInput& was = saved[static_cast<size_t>(i - first)];
    // The link flag is not among these elements, so a partner's flag stays as the rule set it.
    // Only values that now differ are sent.
    for (int element : kMixElements) {
      const int32_t old = MixElementValue(was, element);
      if (MixElementValue(unit_.GetMixInput(mix, i), element) != old)
        (void)unit_.SetMixElement(mix, i, element, old);
    }
  }
  return unit_.FailedCommands() == failedBefore;
}

}  // namespace Calyxon::Hardware
