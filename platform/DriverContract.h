// The driver contract as the host sees it: the interface class, every request code with
// its buffer sizes, and where each field sits in the records those requests carry
// (little-endian 32-bit words unless said otherwise). The unit model and the FireWire
// driver adaptor both build on this one table; the simulated driver keeps its own copy
// on purpose, written from the same description, so that a misread entry shows up as a
// failing test instead of two agreeing mistakes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/Driver.h"

namespace Calyxon::Platform::DriverContract {

// Interface class of the unit driver; its registry text also names the control device.
inline constexpr Calyxon::Platform::Guid kUnitInterfaceClass{
    0x6F1C3A52, 0x8E47, 0x4B0D, {0x9A, 0x3E, 0xC4, 0x1A, 0x7E, 0x2B, 0x5D, 0x90}};

// Requests on a unit's own interface.
namespace UnitIoctl {
inline constexpr uint32_t kDriverVersion = 0x80882804;
inline constexpr uint32_t kCapabilities = 0x80882C08;
inline constexpr uint32_t kUnitInfo = 0x80882B00;
inline constexpr uint32_t kRegisterNotifyEvent = 0x8088300C;
inline constexpr uint32_t kWithdrawNotifyEvent = 0x80883010;
inline constexpr uint32_t kSendFrame = 0x80883004;
inline constexpr uint32_t kFetchNotification = 0x80883008;
inline constexpr uint32_t kReadBlock = 0x80882C56;
}  // namespace UnitIoctl

inline constexpr uint32_t kDriverVersionSize = 12;
inline constexpr uint32_t kCapabilitiesSize = 4;
inline constexpr uint32_t kUnitInfoSize = 432;
inline constexpr uint32_t kUnitNameOffset = 8;
inline constexpr uint32_t kUnitNameCapacity = 40;
inline constexpr uint32_t kUnitIdOffset = 424;
inline constexpr uint32_t kUnitIdSize = 8;

// Command frame request: in {u32 time-out, u32 length, frame area}, out {u32 length, area}.
inline constexpr uint32_t kFrameAreaSize = 512;
inline constexpr uint32_t kFrameRequestSize = 8 + kFrameAreaSize;
inline constexpr uint32_t kFrameReplySize = 4 + kFrameAreaSize;
static_assert(kFrameRequestSize == 520 && kFrameReplySize == 516);

// Level block read: the request words and the two block lengths.
inline constexpr uint32_t kBlockRequestSize = 16;
inline constexpr uint32_t kBlockRequestWord0 = 0x00600420;
inline constexpr uint32_t kBlockRequestWord1 = 0x0000FFC7;
inline constexpr uint32_t kBlockSizeWithStatus = 204;
inline constexpr uint32_t kBlockSizeLevelsOnly = 200;

// The accepted driver versions: major 2, minor 13 or later.
inline constexpr uint8_t kDriverMajor = 2;
inline constexpr uint8_t kDriverMinorMin = 13;

// Requests on the driver's control device and the records they carry.
namespace ControlIoctl {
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
inline constexpr uint32_t kSyncEntryIdSize = 8;
inline constexpr uint32_t kSyncEntryNameSize = 40;
inline constexpr uint32_t kMaxSyncEntries = 16;
inline constexpr uint32_t kUnitSyncRecordSize =
    4 + kSyncEntrySize + 4 + kMaxSyncEntries * kSyncEntrySize;
inline constexpr uint32_t kUnitSyncCurrentOffset = 4;
inline constexpr uint32_t kUnitSyncCountOffset = 52;
inline constexpr uint32_t kUnitSyncEntriesOffset = 56;
inline constexpr uint32_t kUnitSourceRequestSize = 12;  // key + the current plug's id
inline constexpr uint32_t kBusSyncSize = 12;
inline constexpr uint32_t kHostSyncSize = 8;
static_assert(kUnitSyncRecordSize == 824);

// The frame request and its reply on a unit's channel.
namespace FrameRequest {
inline constexpr size_t kTimeout = 0;  // milliseconds, for the bus transaction
inline constexpr size_t kLength = 4;
inline constexpr size_t kFrame = 8;
static_assert(kFrame + kFrameAreaSize == kFrameRequestSize);
}  // namespace FrameRequest
namespace FrameReply {
inline constexpr size_t kLength = 0;  // the length of the answer, which may exceed the area
inline constexpr size_t kFrame = 4;
static_assert(kFrame + kFrameAreaSize == kFrameReplySize);
}  // namespace FrameReply

// Control-device records, little-endian 32-bit words.
namespace DriverNotification {
inline constexpr size_t kKind = 0;
inline constexpr size_t kSerial = 4;
inline constexpr size_t kSubject = 8;
static_assert(kSubject + 4 == kDriverNotificationSize);
}  // namespace DriverNotification
namespace DriverVersion {
inline constexpr size_t kMajor = 0;
inline constexpr size_t kMinor = 1;
}  // namespace DriverVersion
namespace SampleRateInfo {
inline constexpr size_t kCurrent = 4;
inline constexpr size_t kCount = 8;
inline constexpr size_t kRates = 12;  // kMaxSampleRates words
inline constexpr size_t kRateSize = 4;
static_assert(kRates + kRateSize * kMaxSampleRates == kSampleRateInfoSize);
}  // namespace SampleRateInfo
namespace SampleRateRequest {
inline constexpr size_t kRate = 4;
static_assert(kRate + 4 == kSampleRateRequestSize);
}  // namespace SampleRateRequest
namespace BufferSizeInfo {
inline constexpr size_t kMinimum = 0;
inline constexpr size_t kMaximum = 4;
inline constexpr size_t kStep = 8;
inline constexpr size_t kCurrent = 12;
static_assert(kCurrent + 4 == kBufferSizeInfoSize);
}  // namespace BufferSizeInfo
namespace LatencyInfo {
inline constexpr size_t kCurrent = 0;
inline constexpr size_t kStep = 8;
inline constexpr size_t kLastWord = 12;
static_assert(kLastWord + 4 == kLatencyInfoSize);
}  // namespace LatencyInfo
// The unit information record.
namespace UnitInfo {
inline constexpr size_t kKey = 0;
inline constexpr size_t kName = kUnitNameOffset;
inline constexpr size_t kId = kUnitIdOffset;
static_assert(kId + kUnitIdSize == kUnitInfoSize);
}  // namespace UnitInfo
// The two driver-wide synchronisation records (word 0 of each is the driver's own and
// is handed back as read).
namespace BusSync {
inline constexpr size_t kUnitMaster = 4;
inline constexpr size_t kMasterKey = 8;
static_assert(kMasterKey + 4 == kBusSyncSize);
}  // namespace BusSync
namespace HostSync {
inline constexpr size_t kHostClock = 4;
static_assert(kHostClock + 4 == kHostSyncSize);
}  // namespace HostSync

}  // namespace Calyxon::Platform::DriverContract
