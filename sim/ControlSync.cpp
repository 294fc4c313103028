// Clock synchronisation on the control device: the units on the bus, the sync plugs each
// offers and the one it runs on, and the bus and host records.
#include <algorithm>

#include "platform/WinError.h"
#include "sim/Bytes.h"
#include "sim/ControlDevice.h"
#include "sim/DriverCodes.h"
#include "sim/SimUnit.h"

namespace Calyxon::Sim {

namespace {

// The plug of a unit with that name, or the end of its list.
std::vector<SyncEntry>::iterator FindPlug(UnitSync& sync, std::string_view name) {
  // Names must match exactly. If two plugs share a name, the first in the list is found. The
  // iterator is good only until the list is changed.
  return std::find_if(sync.plugs.begin(), sync.plugs.end(),
                      [&](const SyncEntry& offered) { return offered.name == name; });
}

// Plug ids: the unit's index in word 0 and the plug's number on that unit in word 1,
// each under a tag so that no id is all zero.
constexpr uint32_t kPlugIdUnitTag = 0x5C000000;
// Keeps the unit index out of the tag's top byte: unit 3 gives word 0 as 0x5C000003.
constexpr uint32_t kPlugIdUnitMask = 0x00FFFFFF;
constexpr uint32_t kPlugIdPlugTag = 0x504C0000;

// Writes the name without a terminator or padding, so the rest of the name field keeps what the
// buffer held; the name ends properly only in a buffer zeroed beforehand. At most
// kSyncEntryNameSize - 1 characters are copied, which leaves room for that zero.
void WriteEntry(std::span<uint8_t> out, size_t offset, const SyncEntry& entry) {
  WriteLE32(out, offset + kSyncEntryIdOffset, entry.id[0]);
  WriteLE32(out, offset + kSyncEntryIdOffset + 4, entry.id[1]);
  const size_t length = std::min<size_t>(entry.name.size(), kSyncEntryNameSize - 1);
  std::copy_n(entry.name.begin(), length, out.begin() + offset + kSyncEntryNameOffset);
}

// The length limit matches the cut in WriteEntry, so an accepted name is reported whole. An
// embedded zero would end the name early for a reader, and an empty name already stands for "no
// current source" in AddUnit.
bool ValidPlugName(const std::string& name) {
  return !name.empty() && name.size() < kSyncEntryNameSize && name.find('\0') == std::string::npos;
}

}  // namespace

// Unit 1 with plug number 2 gets the id {0x5C000001, 0x504C0002}.
SyncEntry ControlDevice::MakeEntry(uint32_t unitIndex, uint32_t plugNumber, std::string_view name) {
  return SyncEntry{{kPlugIdUnitTag | (unitIndex & kPlugIdUnitMask), kPlugIdPlugTag + plugNumber},
                   std::string(name)};
}

// Units are stored by index, but requests name them by the key from their info record, so the key
// is copied into the sync state for FindByKeyLocked.
void ControlDevice::AddUnit(const std::shared_ptr<SimUnit>& unit) {
  const uint32_t key = ReadLE32(unit->InfoRecord(), kUnitInfoKeyOffset);
  const uint32_t index = unit->Index();
  UnitEntry entry{unit, {}};
  entry.sync.key = key;
  const SyncPlug source = setup_.SourceOf(index);
  for (SyncPlug plug : setup_.PlugsOf(index)) {
    // nextPlug stays with the entry, so SetSyncPlugs later goes on from the number reached here.
    entry.sync.plugs.push_back(MakeEntry(index, entry.nextPlug++, SyncPlugName(plug)));
    // current is a copy of the plug, not a reference, so later growth or replacement of the list
    // cannot leave it dangling.
    if (plug == source) entry.sync.current = entry.sync.plugs.back();
  }
  // A source the unit does not offer: it runs on its first plug instead.
  if (entry.sync.current.name.empty() && !entry.sync.plugs.empty()) {
    entry.sync.current = entry.sync.plugs.front();
  }
  // The entry is local up to here; the lock is needed only for the bus record and the unit map.
  std::lock_guard lock(mutex_);
  // Until the host says otherwise, the first unit on the bus is the one named master.
  if (!busWritten_ && bus_.masterKey == 0) bus_.masterKey = key;
  // Adding an index again replaces its whole entry: plug lists, source and count set for the
  // earlier unit are gone, and numbering starts over.
  units_.insert_or_assign(index, std::move(entry));
}

void ControlDevice::RemoveUnit(uint32_t index) {
  std::lock_guard lock(mutex_);
  units_.erase(index);
}

// Scans the whole map because it is ordered by index, not key. The caller must hold mutex_ for the
// call and for as long as it uses the pointer, since RemoveUnit can erase the entry.
ControlDevice::UnitEntry* ControlDevice::FindByKeyLocked(uint32_t key) {
  for (auto& [index, entry] : units_) {
    if (entry.sync.key == key) return &entry;
  }
  return nullptr;
}

// Reads and writes at fixed offsets with no size check of its own, so the caller must pass buffers
// large enough for the code. Only the get requests set *bytes; set requests and failures leave it
// untouched.
uint32_t ControlDevice::SyncRequest(uint32_t code, std::span<const uint8_t> in,
                                    std::span<uint8_t> out, uint32_t* bytes) {
  std::lock_guard lock(mutex_);
  switch (code) {
    case kIoctlGetBusSync:
      WriteLE32(out, 0, bus_.word0);
      WriteLE32(out, 4, bus_.unitMaster);
      WriteLE32(out, 8, bus_.masterKey);
      *bytes = kBusSyncSize;
      return Calyxon::Platform::kErrorSuccess;
    case kIoctlSetBusSync:
      bus_ = BusSyncConfig{ReadLE32(in, 0), ReadLE32(in, 4), ReadLE32(in, 8)};
      // From now on AddUnit leaves the master key alone, even if the host wrote 0 there.
      busWritten_ = true;
      return Calyxon::Platform::kErrorSuccess;
    case kIoctlGetHostSync:
      WriteLE32(out, 0, host_.word0);
      WriteLE32(out, 4, host_.hostClock);
      *bytes = kHostSyncSize;
      return Calyxon::Platform::kErrorSuccess;
    case kIoctlSetHostSync:
      host_ = HostSyncConfig{ReadLE32(in, 0), ReadLE32(in, 4)};
      return Calyxon::Platform::kErrorSuccess;
    case kIoctlGetUnitSync: {
      const UnitEntry* entry = FindByKeyLocked(ReadLE32(in, 0));
      if (entry == nullptr) return Calyxon::Platform::kErrorDeviceNotConnected;
      const UnitSync& sync = entry->sync;
      WriteLE32(out, kUnitSyncKeyOffset, sync.key);
      WriteEntry(out, kUnitSyncCurrentOffset, sync.current);
      // An override changes only the number reported, not the entries that follow: with three
      // plugs and an override of 40, the record says 40 but carries three. A negative override
      // goes out as its unsigned bit pattern, so -1 becomes 0xFFFFFFFF.
      const auto count = sync.countOverride.value_or(static_cast<int32_t>(sync.plugs.size()));
      WriteLE32(out, kUnitSyncCountOffset, static_cast<uint32_t>(count));
      // The record has a fixed number of slots. Plugs beyond them are still counted above but not
      // written.
      const size_t carried = std::min<size_t>(sync.plugs.size(), kMaxRecordSyncEntries);
      for (size_t i = 0; i < carried; ++i) {
        WriteEntry(out, kUnitSyncEntriesOffset + i * kSyncEntrySize, sync.plugs[i]);
      }
      *bytes = kUnitSyncRecordSize;
      return Calyxon::Platform::kErrorSuccess;
    }
    case kIoctlSetUnitSource: {
      UnitEntry* entry = FindByKeyLocked(ReadLE32(in, 0));
      if (entry == nullptr) return Calyxon::Platform::kErrorDeviceNotConnected;
      // The plug id follows the unit key in the request, and both of its words must match.
      const std::array<uint32_t, 2> id = {ReadLE32(in, kUnitKeySize),
                                          ReadLE32(in, kUnitKeySize + 4)};
      std::vector<SyncEntry>& plugs = entry->sync.plugs;
      auto plug = std::find_if(plugs.begin(), plugs.end(),
                               [&](const SyncEntry& offered) { return offered.id == id; });
      // Only ids on offer at this moment are accepted. One read before SetSyncPlugs replaced the
      // list is refused, and the source stays as it was.
      if (plug == plugs.end()) return Calyxon::Platform::kErrorInvalidParameter;
      entry->sync.current = *plug;
      return Calyxon::Platform::kErrorSuccess;
    }
    default:
      return Calyxon::Platform::kErrorInvalidParameter;
  }
}

BusSyncConfig ControlDevice::BusSync() const {
  std::lock_guard lock(mutex_);
  return bus_;
}

// Has the same effect as kIoctlSetBusSync, including the end of the automatic choice of master.
void ControlDevice::SetBusSync(const BusSyncConfig& config) {
  std::lock_guard lock(mutex_);
  bus_ = config;
  busWritten_ = true;
}

HostSyncConfig ControlDevice::HostSync() const {
  std::lock_guard lock(mutex_);
  return host_;
}

void ControlDevice::SetHostSync(const HostSyncConfig& config) {
  std::lock_guard lock(mutex_);
  host_ = config;
}

// Takes the unit's index, not its key, and returns a copy that later changes do not reach.
std::optional<UnitSync> ControlDevice::SyncOf(uint32_t unit) const {
  std::lock_guard lock(mutex_);
  auto it = units_.find(unit);
  if (it == units_.end()) return std::nullopt;
  return it->second.sync;
}

// Names and unit are checked before anything changes, so a false result leaves the unit as it was.
// An empty list is allowed.
bool ControlDevice::SetSyncPlugs(uint32_t unit, const std::vector<std::string>& names) {
  if (!std::all_of(names.begin(), names.end(), ValidPlugName)) return false;
  std::lock_guard lock(mutex_);
  auto it = units_.find(unit);
  if (it == units_.end()) return false;
  UnitSync& sync = it->second.sync;
  // Fresh numbers: an id handed out before never names another plug of the unit.
  std::vector<SyncEntry> plugs;
  // With nextPlug at 3, two names get the numbers 3 and 4, and the next list starts at 5.
  for (const std::string& name : names)
    plugs.push_back(MakeEntry(unit, it->second.nextPlug++, name));
  // The source is carried over by name because every id in the new list is new. The new entry must
  // then be copied, or current would hold an id that is no longer offered.
  auto same = std::find_if(plugs.begin(), plugs.end(),
                           [&](const SyncEntry& plug) { return plug.name == sync.current.name; });
  if (same != plugs.end()) {
    sync.current = *same;
  } else {
    sync.current = plugs.empty() ? SyncEntry{} : plugs.front();
  }
  // Moved last, since the search and the copies above still read the new list. A count override
  // stays in force.
  sync.plugs = std::move(plugs);
  return true;
}

bool ControlDevice::OmitSyncPlug(uint32_t unit, std::string_view name) {
  std::lock_guard lock(mutex_);
  auto it = units_.find(unit);
  if (it == units_.end()) return false;
  UnitSync& sync = it->second.sync;
  auto plug = FindPlug(sync, name);
  if (plug == sync.plugs.end()) return false;
  // Must be worked out before the erase, which invalidates the iterator. Ids are compared because
  // two plugs may share a name.
  const bool wasCurrent = plug->id == sync.current.id;
  sync.plugs.erase(plug);
  if (wasCurrent) sync.current = sync.plugs.empty() ? SyncEntry{} : sync.plugs.front();
  return true;
}

bool ControlDevice::SetSyncSource(uint32_t unit, std::string_view name) {
  std::lock_guard lock(mutex_);
  auto it = units_.find(unit);
  if (it == units_.end()) return false;
  UnitSync& sync = it->second.sync;
  auto plug = FindPlug(sync, name);
  if (plug == sync.plugs.end()) return false;
  sync.current = *plug;
  return true;
}

// Passing no count brings back the real number of plugs; the plugs themselves are not touched.
bool ControlDevice::SetSyncCount(uint32_t unit, std::optional<int32_t> count) {
  std::lock_guard lock(mutex_);
  auto it = units_.find(unit);
  if (it == units_.end()) return false;
  it->second.sync.countOverride = count;
  return true;
}

}  // namespace Calyxon::Sim
