// The control device's requests and records: notifications, sample rate, streaming buffer
// size and latency, streaming, a unit's information record, and clock synchronisation
// between units. Every record is made of little-endian 32-bit words.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace Calyxon::Sim {

// Requests (the version request 0x80882804 is shared with the units, DriverCodes.h).
inline constexpr uint32_t kIoctlControlRegisterEvent = 0x80882820;
inline constexpr uint32_t kIoctlControlFetchNotification = 0x80882828;
inline constexpr uint32_t kIoctlGetSampleRate = 0x808828C0;
inline constexpr uint32_t kIoctlSetSampleRate = 0x808828C4;
inline constexpr uint32_t kIoctlGetBufferSize = 0x80882AA0;
inline constexpr uint32_t kIoctlSetBufferSize = 0x80882A84;
inline constexpr uint32_t kIoctlCommitBufferSize = 0x80882AA4;
inline constexpr uint32_t kIoctlGetLatency = 0x80882A88;
inline constexpr uint32_t kIoctlSetLatency = 0x80882A8C;
inline constexpr uint32_t kIoctlCommitLatency = 0x80882A94;
inline constexpr uint32_t kIoctlStopStreaming = 0x80882A04;
inline constexpr uint32_t kIoctlStartStreaming = 0x80882A00;
inline constexpr uint32_t kIoctlStoreUnitInfo = 0x80882924;
inline constexpr uint32_t kIoctlGetBusSync = 0x80882880;
inline constexpr uint32_t kIoctlSetBusSync = 0x80882884;
inline constexpr uint32_t kIoctlGetHostSync = 0x80882888;
inline constexpr uint32_t kIoctlSetHostSync = 0x8088288C;
inline constexpr uint32_t kIoctlGetUnitSync = 0x80882900;
inline constexpr uint32_t kIoctlSetUnitSource = 0x80882904;

// Driver notification: word 0 the kind, word 1 a running number, word 2 what it is about
// (the unit index for units changed, the new rate for a rate change; 0 otherwise).
inline constexpr uint32_t kDriverNotificationSize = 12;
inline constexpr uint32_t kNotifyUnitsChanged = 1;
inline constexpr uint32_t kNotifyRateChanged = 2;
inline constexpr uint32_t kNotifyUnknownKind3 = 3;
inline constexpr size_t kNotificationKindOffset = 0;
inline constexpr size_t kNotificationSerialOffset = 4;
inline constexpr size_t kNotificationDetailOffset = 8;

// Sample rate: word 0 reserved, word 1 the current rate, word 2 the number of supported
// rates (which may be more than the record holds), words 3-10 the first eight of them.
inline constexpr uint32_t kSampleRateInfoSize = 44;
inline constexpr uint32_t kMaxRecordRates = 8;
inline constexpr size_t kRateCurrentOffset = 4;
inline constexpr size_t kRateCountOffset = 8;
inline constexpr size_t kRateListOffset = 12;
static_assert(kRateListOffset + 4 * kMaxRecordRates == kSampleRateInfoSize);
// The request that sets the rate: word 0 = 0, word 1 the rate.
inline constexpr uint32_t kSampleRateRequestSize = 8;
inline constexpr size_t kRateRequestRateOffset = 4;

// Streaming buffer size, microseconds: minimum, maximum, step, current.
inline constexpr uint32_t kBufferSizeInfoSize = 16;
inline constexpr size_t kBufferMinimumOffset = 0;
inline constexpr size_t kBufferMaximumOffset = 4;
inline constexpr size_t kBufferStepOffset = 8;
inline constexpr size_t kBufferCurrentOffset = 12;

// Latency, microseconds: word 0 current, word 2 step; words 1 and 3 are the driver's own.
inline constexpr uint32_t kLatencyInfoSize = 16;
inline constexpr size_t kLatencyCurrentOffset = 0;
inline constexpr size_t kLatencyReserved1Offset = 4;
inline constexpr size_t kLatencyStepOffset = 8;
inline constexpr size_t kLatencyReserved3Offset = 12;

// Clock synchronisation. A plug entry: 8 bytes of plug id (two words the host hands back
// as they are), then a 40-byte NUL-terminated name.
inline constexpr uint32_t kSyncEntrySize = 48;
inline constexpr size_t kSyncEntryIdOffset = 0;
inline constexpr uint32_t kSyncEntryIdSize = 8;
inline constexpr size_t kSyncEntryNameOffset = 8;
inline constexpr uint32_t kSyncEntryNameSize = 40;
static_assert(kSyncEntryNameOffset + kSyncEntryNameSize == kSyncEntrySize);
// A unit's record: key, current plug entry, signed entry count, up to 16 entries.
inline constexpr uint32_t kMaxRecordSyncEntries = 16;
inline constexpr size_t kUnitSyncKeyOffset = 0;
inline constexpr size_t kUnitSyncCurrentOffset = 4;
inline constexpr size_t kUnitSyncCountOffset = 52;
inline constexpr size_t kUnitSyncEntriesOffset = 56;
inline constexpr uint32_t kUnitSyncRecordSize =
    kUnitSyncEntriesOffset + kMaxRecordSyncEntries * kSyncEntrySize;
static_assert(kUnitSyncCurrentOffset + kSyncEntrySize == kUnitSyncCountOffset);
static_assert(kUnitSyncRecordSize == 824);
inline constexpr uint32_t kUnitKeySize = 4;
// Setting a unit's source: the unit key, then the chosen plug's id.
inline constexpr uint32_t kUnitSourceRequestSize = kUnitKeySize + kSyncEntryIdSize;
static_assert(kUnitSourceRequestSize == 12);
// Bus: word 0 the driver's own, word 1 a unit is the clock master, word 2 its key.
inline constexpr uint32_t kBusSyncSize = 12;
// Host: word 0 the driver's own, word 1 the computer is the clock master.
inline constexpr uint32_t kHostSyncSize = 8;

// The sync plugs a unit offers, in the order it reports them.
enum class SyncPlug : uint8_t {
  PcrCompound,
  MsuSynch,
  ExtHardware,
  ExtSpdif,
  ExtWClock,
  ExtAdat,
};
inline constexpr size_t kSyncPlugKinds = 6;

// The unit's own name of a plug, as the driver reports it.
[[nodiscard]] std::string_view SyncPlugName(SyncPlug plug);

}  // namespace Calyxon::Sim
