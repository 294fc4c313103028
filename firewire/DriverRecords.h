// The driver requests the adaptor answers, with their buffer sizes and record fields,
// under the adaptor's own names. Every value comes from the driver contract in platform/,
// the one the host is built on, so the two sides cannot drift apart; the values here
// that the contract does not hold are the adaptor's own choices.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/DriverContract.h"

namespace Calyxon::FireWire {

namespace Contract = Calyxon::Platform::DriverContract;

using Contract::kUnitInterfaceClass;

namespace Request {
// A unit's own interface.
inline constexpr uint32_t kDriverVersion = Contract::UnitIoctl::kDriverVersion;  // also control
inline constexpr uint32_t kCapabilities = Contract::UnitIoctl::kCapabilities;
inline constexpr uint32_t kUnitInfo = Contract::UnitIoctl::kUnitInfo;
inline constexpr uint32_t kRegisterNotifyEvent = Contract::UnitIoctl::kRegisterNotifyEvent;
inline constexpr uint32_t kWithdrawNotifyEvent = Contract::UnitIoctl::kWithdrawNotifyEvent;
inline constexpr uint32_t kCommandFrame = Contract::UnitIoctl::kSendFrame;
inline constexpr uint32_t kFetchNotification = Contract::UnitIoctl::kFetchNotification;
inline constexpr uint32_t kReadBlock = Contract::UnitIoctl::kReadBlock;
static_assert(Contract::UnitIoctl::kDriverVersion == Contract::ControlIoctl::kDriverVersion);
// The control device.
using namespace Contract::ControlIoctl;
}  // namespace Request

// The interface version the adaptor reports: the one the host was built for.
inline constexpr uint8_t kDriverMajor = Contract::kDriverMajor;
inline constexpr uint8_t kDriverMinor = Contract::kDriverMinorMin;
using Contract::kCapabilitiesSize;
using Contract::kDriverVersionSize;
inline constexpr uint32_t kCapabilityWord = 0x3;  // command frames, block reads
inline constexpr uint32_t kHandleValueSize = 4;

using Contract::kUnitInfoSize;
inline constexpr size_t kUnitInfoKeyOffset = Contract::UnitInfo::kKey;
inline constexpr size_t kUnitInfoNameOffset = Contract::UnitInfo::kName;
inline constexpr size_t kUnitInfoNameSize = Contract::kUnitNameCapacity;
inline constexpr size_t kUnitInfoIdentifierOffset = Contract::UnitInfo::kId;

using Contract::kFrameAreaSize;
using Contract::kFrameReplySize;
using Contract::kFrameRequestSize;
inline constexpr size_t kFrameRequestTimeoutOffset = Contract::FrameRequest::kTimeout;
inline constexpr size_t kFrameRequestLengthOffset = Contract::FrameRequest::kLength;
inline constexpr size_t kFrameRequestFrameOffset = Contract::FrameRequest::kFrame;
inline constexpr size_t kFrameReplyLengthOffset = Contract::FrameReply::kLength;
inline constexpr size_t kFrameReplyFrameOffset = Contract::FrameReply::kFrame;

// Block read: words 0 and 1 give the 48-bit address (low 32 bits, then the high 16).
using Contract::kBlockRequestSize;
inline constexpr uint32_t kMaxBlockSize = 512;

using Contract::kDriverNotificationSize;
using Contract::kNotifyRateChanged;
using Contract::kNotifyUnitsChanged;
// The streaming buffer or latency changed behind the host's back (the audio server's
// quantum on Linux): the host reads them again. It is the driver's third kind.
inline constexpr uint32_t kNotifyStreamingChanged = Contract::kNotifyUnknownKind3;
inline constexpr size_t kMaxQueuedNotifications = 64;

using Contract::kMaxSampleRates;
using Contract::kSampleRateInfoSize;
using Contract::kSampleRateRequestSize;
inline constexpr size_t kSampleRateCurrentOffset = Contract::SampleRateInfo::kCurrent;
inline constexpr size_t kSampleRateCountOffset = Contract::SampleRateInfo::kCount;
inline constexpr size_t kSampleRateListOffset = Contract::SampleRateInfo::kRates;
inline constexpr size_t kSampleRateRequestRateOffset = Contract::SampleRateRequest::kRate;

using Contract::kBufferSizeInfoSize;
using Contract::kLatencyInfoSize;
inline constexpr size_t kBufferSizeMinimumOffset = Contract::BufferSizeInfo::kMinimum;
inline constexpr size_t kBufferSizeMaximumOffset = Contract::BufferSizeInfo::kMaximum;
inline constexpr size_t kBufferSizeStepOffset = Contract::BufferSizeInfo::kStep;
inline constexpr size_t kBufferSizeCurrentOffset = Contract::BufferSizeInfo::kCurrent;

using Contract::kBusSyncSize;
using Contract::kHostSyncSize;
inline constexpr size_t kBusSyncUnitMasterOffset = Contract::BusSync::kUnitMaster;
inline constexpr size_t kBusSyncMasterKeyOffset = Contract::BusSync::kMasterKey;
inline constexpr size_t kHostSyncHostClockOffset = Contract::HostSync::kHostClock;
using Contract::kSyncEntrySize;
inline constexpr size_t kSyncEntryNameOffset = Contract::kSyncEntryIdSize;
using Contract::kUnitSourceRequestSize;
using Contract::kUnitSyncCountOffset;
using Contract::kUnitSyncCurrentOffset;
using Contract::kUnitSyncEntriesOffset;
using Contract::kUnitSyncRecordSize;

}  // namespace Calyxon::FireWire
