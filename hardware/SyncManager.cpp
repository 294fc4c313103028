#include "hardware/SyncManager.h"

#include <cstring>

#include "hardware/Bytes.h"
#include "hardware/Devices.h"

namespace Calyxon::Hardware {
namespace {

constexpr int kBusUnitMasterWord = 1;
constexpr int kBusMasterKeyWord = 2;
constexpr int kHostClockWord = 1;

std::string_view EntryName(std::span<const uint8_t> entry) {
  const auto* name = reinterpret_cast<const char*>(entry.data() + kSyncEntryIdSize);
  size_t length = 0;
  while (length < kSyncEntryNameSize && name[length] != '\0') ++length;
  return std::string_view(name, length);
}

// The plug the master takes in each of the modes 2-5.
std::string_view MasterPlug(uint32_t mode) {
  switch (mode) {
    case kSyncDigitalIn:
      return kPlugSpdif;
    case kSyncAdat:
      return kPlugAdat;
    case kSyncWordclock:
      return kPlugWordclock;
    default:
      return kPlugHardware;
  }
}

// Sets a 32-bit word of a record; true when it changed.
template <size_t N>
bool SetWord(std::array<uint8_t, N>& record, int word, uint32_t value) {
  const auto at = static_cast<size_t>(word) * 4;
  if (ReadLE32(record, at) == value) return false;
  WriteLE32(record, at, value);
  return true;
}

}  // namespace

uint32_t SyncManager::Word(const std::array<uint8_t, kBusSyncSize>& r, int word) const {
  return ReadLE32(r, static_cast<size_t>(word) * 4);
}

uint32_t SyncManager::KeyOf(int unit) const { return devices_.UnitKey(unit); }

std::string_view SyncManager::CurrentSource(int unit) const {
  if (unit < 0 || static_cast<size_t>(unit) >= records_.size()) return {};
  return EntryName(std::span(records_[static_cast<size_t>(unit)])
                       .subspan(kUnitSyncCurrentOffset, kSyncEntrySize));
}

bool SyncManager::RefreshSync() { return Refresh(0); }

bool SyncManager::ReadState(uint32_t* error) {
  uint32_t first = 0;
  if (!devices_.ControlRequest(ControlIoctl::kGetBusSync, nullptr, 0, bus_.data(), kBusSyncSize,
                               &first) ||
      !devices_.ControlRequest(ControlIoctl::kGetHostSync, nullptr, 0, host_.data(), kHostSyncSize,
                               &first)) {
    if (error != nullptr) *error = first;
    return false;
  }
  const int count = devices_.UnitCount();
  records_.resize(static_cast<size_t>(count), UnitSyncRecord{});
  if (count == 0) return false;
  for (int i = 0; i < count; ++i) {
    const uint32_t key = devices_.UnitKey(i);
    // A failed read leaves the record as it was; the driver's state decides next time.
    UnitSyncRecord fresh{};
    uint32_t failed = 0;
    if (devices_.ControlRequest(ControlIoctl::kGetUnitSync, &key, sizeof key, fresh.data(),
                                kUnitSyncRecordSize, &failed)) {
      records_[static_cast<size_t>(i)] = fresh;
    } else if (first == 0) {
      first = failed;
    }
  }
  if (error != nullptr) *error = first;
  return true;
}

bool SyncManager::Refresh(int round) {
  if (!ReadState()) return false;
  const int count = static_cast<int>(records_.size());
  // The four external sources of unit 0 first, then unit 0 on the MSU output, then the
  // external sources of the other units, then unit 0 on the PCR input; else "Local".
  for (int i = 0; i < count; ++i) {
    const std::string_view source = CurrentSource(i);
    if (source == kPlugSpdif) return Apply(i, kSyncDigitalIn, round);
    if (source == kPlugWordclock) return Apply(i, kSyncWordclock, round);
    if (source == kPlugHardware) return Apply(i, kSyncLocal, round);
    if (source == kPlugAdat) return Apply(i, kSyncAdat, round);
    if (CurrentSource(0) == kPlugMsu) return Apply(0, kSyncCsp, round);
  }
  if (CurrentSource(0) == kPlugPcr) return Apply(0, kSyncPcDaw, round);
  return Apply(0, kSyncLocal, round);
}

bool SyncManager::SetUnitSource(int unit, std::string_view name) {
  if (unit < 0 || static_cast<size_t>(unit) >= records_.size()) return false;
  UnitSyncRecord& record = records_[static_cast<size_t>(unit)];
  // A count beyond the record's sixteen entries, or a negative one, is clamped.
  const auto rawCount = static_cast<int32_t>(ReadLE32(record, kUnitSyncCountOffset));
  const uint32_t count =
      rawCount < 0 ? 0 : std::min<uint32_t>(static_cast<uint32_t>(rawCount), kMaxSyncEntries);
  // The wanted plug, else "Ext Hardware Sync"; a unit offering neither keeps its source.
  for (std::string_view wanted : {name, kPlugHardware}) {
    if (CurrentSource(unit) == wanted) return false;
    for (uint32_t e = 0; e < count; ++e) {
      const size_t at = kUnitSyncEntriesOffset + e * kSyncEntrySize;
      if (EntryName(std::span(record).subspan(at, kSyncEntrySize)) == wanted) {
        std::memmove(record.data() + kUnitSyncCurrentOffset, record.data() + at, kSyncEntrySize);
        return true;
      }
    }
  }
  return false;
}

bool SyncManager::ApplyMode(int master, uint32_t mode) { return Apply(master, mode, 0); }

bool SyncManager::Apply(int master, uint32_t mode, int round) {
  const uint32_t asked = mode;
  if (records_.empty() || master < 0 || static_cast<size_t>(master) >= records_.size())
    return false;
  const int count = static_cast<int>(records_.size());
  bool changed = false;
  switch (mode) {
    case kSyncCsp:
      changed |= SetWord(host_, kHostClockWord, 0);
      for (int i = 0; i < count; ++i) changed |= SetUnitSource(i, kPlugMsu);
      break;
    case kSyncPcDaw:
      changed |= SetWord(host_, kHostClockWord, 1);
      changed |= SetWord(bus_, kBusUnitMasterWord, 0);
      for (int i = 0; i < count; ++i) changed |= SetUnitSource(i, kPlugPcr);
      break;
    case kSyncLocal:
    case kSyncDigitalIn:
    case kSyncAdat:
    case kSyncWordclock:
      changed |= SetWord(host_, kHostClockWord, 0);
      changed |= SetWord(bus_, kBusUnitMasterWord, 1);
      changed |= SetWord(bus_, kBusMasterKeyWord, KeyOf(master));
      changed |= SetUnitSource(master, MasterPlug(mode));
      // A unit without an ADAT sync plug fell back to its hardware sync: that is "Local".
      if (mode == kSyncAdat && CurrentSource(master) != kPlugAdat) mode = kSyncLocal;
      for (int i = 0; i < count; ++i) {
        if (i != master) changed |= SetUnitSource(i, kPlugPcr);
      }
      break;
    default:
      mode_ = mode;  // stored without effect
      return true;
  }
  if (!changed) {
    mode_ = mode;
    return true;
  }
  if (round >= kMaxSyncRounds) {
    // The driver never settles: give up, with the records it holds rather than the
    // changes made here and never sent.
    (void)ReadState();
    return false;
  }
  if (!devices_.ControlRequest(ControlIoctl::kStopStreaming, nullptr, 0, nullptr, 0)) return false;
  if (!devices_.ControlRequest(ControlIoctl::kSetBusSync, bus_.data(), kBusSyncSize, nullptr, 0) ||
      !devices_.ControlRequest(ControlIoctl::kSetHostSync, host_.data(), kHostSyncSize, nullptr,
                               0)) {
    return false;
  }
  for (int i = 0; i < count; ++i) {
    if (!devices_.ControlRequest(ControlIoctl::kSetUnitSource,
                                 records_[static_cast<size_t>(i)].data(), kUnitSourceRequestSize,
                                 nullptr, 0)) {
      // The records now name sources the driver never took. Read back what it holds, so
      // that the fall-back to "Local" sees (and sends) the real difference, and report
      // success only when the mode asked for is the one in force.
      if (!ReadState()) return false;
      const bool fellBack = Apply(master, kSyncLocal, round + 1);
      return fellBack && mode_ == asked;
    }
  }
  if (!devices_.ControlRequest(ControlIoctl::kStartStreaming, nullptr, 0, nullptr, 0)) return false;
  mode_ = mode;
  // Read back: when the driver reports exactly what was sent, this round sends nothing.
  return Refresh(round + 1);
}

uint32_t SyncManager::RoleOf(int unit) const {
  if (unit < 0 || static_cast<size_t>(unit) >= records_.size()) return kSyncCsp;
  switch (mode_) {
    case kSyncPcDaw:
      return kSyncPcDaw;
    case kSyncLocal:
    case kSyncDigitalIn:
    case kSyncAdat:
    case kSyncWordclock:
      return KeyOf(unit) == Word(bus_, kBusMasterKeyWord) ? mode_ : kSyncSlave;
    default:
      return kSyncCsp;
  }
}

int SyncManager::MasterIndex() const {
  const uint32_t masterKey = Word(bus_, kBusMasterKeyWord);
  for (size_t i = 0; i < records_.size(); ++i) {
    if (KeyOf(static_cast<int>(i)) == masterKey) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace Calyxon::Hardware
