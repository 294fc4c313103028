// Requests on the driver's control device and the records they carry (little-endian
// 32-bit words throughout).
#pragma once

#include <cstdint>

namespace Calyxon::Hardware {

namespace ControlIoctl {
// These codes follow the Windows CTL_CODE layout, with the device type in the high 16 bits, then
// access, function number and transfer method. 0x80882804 splits into device type 0x8088, access 0
// (any), function 0xA01 and method 0 (buffered). The low two bits are zero in each code here, so
// the system passes the data through its own copy of the buffers.
inline constexpr uint32_t kDriverVersion = 0x80882804;
inline constexpr uint32_t kRegisterWakeEvent = 0x80882820;
inline constexpr uint32_t kNextNotification = 0x80882828;
inline constexpr uint32_t kGetSampleRate = 0x808828C0;
inline constexpr uint32_t kSetSampleRate = 0x808828C4;
inline constexpr uint32_t kGetBufferSize = 0x80882AA0;
inline constexpr uint32_t kSetBufferSize = 0x80882A84;
inline constexpr uint32_t kSetBufferSizeCommit = 0x80882AA4;
inline constexpr uint32_t kGetLatency = 0x80882A88;
inline constexpr uint32_t kSetLatency = 0x80882A8C;
inline constexpr uint32_t kSetLatencyCommit = 0x80882A94;
inline constexpr uint32_t kStopStreaming = 0x80882A04;
inline constexpr uint32_t kStartStreaming = 0x80882A00;
inline constexpr uint32_t kStoreUnitInfo = 0x80882924;
inline constexpr uint32_t kGetBusSync = 0x80882880;
inline constexpr uint32_t kSetBusSync = 0x80882884;
inline constexpr uint32_t kGetHostSync = 0x80882888;
inline constexpr uint32_t kSetHostSync = 0x8088288C;
inline constexpr uint32_t kGetUnitSync = 0x80882900;
inline constexpr uint32_t kSetUnitSource = 0x80882904;
}  // namespace ControlIoctl

inline constexpr uint32_t kDriverNotificationSize = 12;
inline constexpr uint32_t kSampleRateInfoSize = 44;
inline constexpr uint32_t kSampleRateRequestSize = 8;
inline constexpr uint32_t kMaxSampleRates = 8;
inline constexpr uint32_t kBufferSizeInfoSize = 16;
inline constexpr uint32_t kLatencyInfoSize = 16;

// Kinds of driver notification.
inline constexpr uint32_t kNotifyUnitsChanged = 1;
inline constexpr uint32_t kNotifyRateChanged = 2;
// The driver's third kind: it carries no meaning the panel knows and is only forwarded.
inline constexpr uint32_t kNotifyUnknownKind3 = 3;

// Clock synchronisation records.
inline constexpr uint32_t kSyncEntrySize = 48;
// Id and name fill an entry exactly: 8 + 40 = 48, which is kSyncEntrySize.
inline constexpr uint32_t kSyncEntryIdSize = 8;
inline constexpr uint32_t kSyncEntryNameSize = 40;
inline constexpr uint32_t kMaxSyncEntries = 16;
// A leading word, the current entry, a count word and room for 16 entries: 4 + 48 + 4 + 768 = 824
// bytes.
inline constexpr uint32_t kUnitSyncRecordSize =
    4 + kSyncEntrySize + 4 + kMaxSyncEntries * kSyncEntrySize;
inline constexpr uint32_t kUnitSyncCurrentOffset = 4;
inline constexpr uint32_t kUnitSyncCountOffset = 52;
// Entry n starts at 56 + 48 * n, so the last one (n = 15) runs from 776 to 824; a count above
// kMaxSyncEntries would lead past the record.
inline constexpr uint32_t kUnitSyncEntriesOffset = 56;
// A 4-byte key and an id of kSyncEntryIdSize bytes make the 12.
inline constexpr uint32_t kUnitSourceRequestSize = 12;  // key + the current plug's id
inline constexpr uint32_t kBusSyncSize = 12;
inline constexpr uint32_t kHostSyncSize = 8;
static_assert(kUnitSyncRecordSize == 824);

}  // namespace Calyxon::Hardware
