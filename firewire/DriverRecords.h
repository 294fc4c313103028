// The driver requests the adaptor answers, with their buffer sizes and record fields
// (little-endian 32-bit words). These are the same requests every driver behind
// Calyxon::Platform::Driver answers; the FireWire layer keeps its own copy of the table so that it
// depends on platform/ only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/Driver.h"

namespace Calyxon::FireWire {

inline constexpr Calyxon::Platform::Guid kUnitInterfaceClass{
    0x6F1C3A52, 0x8E47, 0x4B0D, {0x9A, 0x3E, 0xC4, 0x1A, 0x7E, 0x2B, 0x5D, 0x90}};

namespace Request {
// A unit's own interface.
inline constexpr uint32_t kDriverVersion = 0x80882804;  // also on the control device
inline constexpr uint32_t kCapabilities = 0x80882C08;
inline constexpr uint32_t kUnitInfo = 0x80882B00;
inline constexpr uint32_t kRegisterNotifyEvent = 0x8088300C;
inline constexpr uint32_t kWithdrawNotifyEvent = 0x80883010;
inline constexpr uint32_t kCommandFrame = 0x80883004;
inline constexpr uint32_t kFetchNotification = 0x80883008;
inline constexpr uint32_t kReadBlock = 0x80882C56;
// The control device.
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
}  // namespace Request

// The interface version the adaptor reports: the one the host was built for.
inline constexpr uint8_t kDriverMajor = 2;
inline constexpr uint8_t kDriverMinor = 13;
inline constexpr uint32_t kDriverVersionSize = 12;
inline constexpr uint32_t kCapabilitiesSize = 4;
inline constexpr uint32_t kCapabilityWord = 0x3;  // command frames, block reads
inline constexpr uint32_t kHandleValueSize = 4;

inline constexpr uint32_t kUnitInfoSize = 432;
inline constexpr size_t kUnitInfoKeyOffset = 0;
inline constexpr size_t kUnitInfoNameOffset = 8;
inline constexpr size_t kUnitInfoNameSize = 40;
inline constexpr size_t kUnitInfoIdentifierOffset = 424;
static_assert(kUnitInfoIdentifierOffset + 8 == kUnitInfoSize);

inline constexpr uint32_t kFrameAreaSize = 512;
inline constexpr uint32_t kFrameRequestSize = 8 + kFrameAreaSize;
inline constexpr uint32_t kFrameReplySize = 4 + kFrameAreaSize;
inline constexpr size_t kFrameRequestTimeoutOffset = 0;
inline constexpr size_t kFrameRequestLengthOffset = 4;
inline constexpr size_t kFrameRequestFrameOffset = 8;
inline constexpr size_t kFrameReplyLengthOffset = 0;
inline constexpr size_t kFrameReplyFrameOffset = 4;
static_assert(kFrameRequestSize == 520 && kFrameReplySize == 516);

// Block read: words 0 and 1 give the 48-bit address (low 32 bits, then the high 16).
inline constexpr uint32_t kBlockRequestSize = 16;
inline constexpr uint32_t kMaxBlockSize = 512;

inline constexpr uint32_t kDriverNotificationSize = 12;
inline constexpr uint32_t kNotifyUnitsChanged = 1;
inline constexpr uint32_t kNotifyRateChanged = 2;
// The streaming buffer or latency changed behind the host's back (the audio server's
// quantum on Linux): the host reads them again.
inline constexpr uint32_t kNotifyStreamingChanged = 3;
inline constexpr size_t kMaxQueuedNotifications = 64;

inline constexpr uint32_t kSampleRateInfoSize = 44;
inline constexpr size_t kSampleRateCurrentOffset = 4;
inline constexpr size_t kSampleRateCountOffset = 8;
inline constexpr size_t kSampleRateListOffset = 12;
inline constexpr uint32_t kMaxSampleRates = 8;
static_assert(kSampleRateListOffset + 4 * kMaxSampleRates == kSampleRateInfoSize);
inline constexpr uint32_t kSampleRateRequestSize = 8;
inline constexpr size_t kSampleRateRequestRateOffset = 4;

inline constexpr uint32_t kBufferSizeInfoSize = 16;
inline constexpr size_t kBufferSizeMinimumOffset = 0;
inline constexpr size_t kBufferSizeMaximumOffset = 4;
inline constexpr size_t kBufferSizeStepOffset = 8;
inline constexpr size_t kBufferSizeCurrentOffset = 12;
static_assert(kBufferSizeCurrentOffset + 4 == kBufferSizeInfoSize);
inline constexpr uint32_t kLatencyInfoSize = 16;

inline constexpr uint32_t kBusSyncSize = 12;
inline constexpr uint32_t kHostSyncSize = 8;
inline constexpr size_t kBusSyncUnitMasterOffset = 4;
inline constexpr size_t kBusSyncMasterKeyOffset = 8;
inline constexpr size_t kHostSyncHostClockOffset = 4;
inline constexpr uint32_t kSyncEntrySize = 48;
inline constexpr size_t kSyncEntryNameOffset = 8;
inline constexpr uint32_t kUnitSyncRecordSize = 824;
inline constexpr size_t kUnitSyncCurrentOffset = 4;
inline constexpr size_t kUnitSyncCountOffset = 52;
inline constexpr size_t kUnitSyncEntriesOffset = 56;
static_assert(kUnitSyncEntriesOffset + 16 * kSyncEntrySize == kUnitSyncRecordSize);
inline constexpr uint32_t kUnitSourceRequestSize = 12;

}  // namespace Calyxon::FireWire
