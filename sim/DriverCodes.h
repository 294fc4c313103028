// The unit driver's device I/O control requests: codes, buffer sizes and record layouts,
// the interface class that names the driver, and the device paths the simulator hands
// out.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Driver.h"
#include "sim/ControlCodes.h"

namespace Calyxon::Sim {

// {6F1C3A52-8E47-4B0D-9A3E-C41A7E2B5D90}: the unit driver's interface class; its
// registry text form also names the control device.
inline constexpr Calyxon::Platform::Guid kUnitInterfaceClass{
    0x6F1C3A52, 0x8E47, 0x4B0D, {0x9A, 0x3E, 0xC4, 0x1A, 0x7E, 0x2B, 0x5D, 0x90}};

// "\\.\{GUID}"
[[nodiscard]] std::string ControlDevicePath();
// "\\?\sim#calyxon#<index>#{GUID}"
[[nodiscard]] std::string UnitInterfacePath(uint32_t unitIndex);

// Requests on a unit's interface.
inline constexpr uint32_t kIoctlDriverVersion = 0x80882804;
inline constexpr uint32_t kIoctlCapabilities = 0x80882C08;
inline constexpr uint32_t kIoctlUnitInfo = 0x80882B00;
inline constexpr uint32_t kIoctlRegisterNotifyEvent = 0x8088300C;
inline constexpr uint32_t kIoctlWithdrawNotifyEvent = 0x80883010;
inline constexpr uint32_t kIoctlCommandFrame = 0x80883004;
inline constexpr uint32_t kIoctlFetchNotification = 0x80883008;
inline constexpr uint32_t kIoctlReadLevels = 0x80882C56;

// The control device's requests (the version request is shared with the units) are in
// sim/ControlCodes.h.

// Record sizes.
inline constexpr uint32_t kDriverVersionSize = 12;
inline constexpr uint32_t kCapabilitiesSize = 4;
inline constexpr uint32_t kUnitInfoSize = 432;
inline constexpr uint32_t kHandleValueSize = 4;
inline constexpr uint32_t kFrameAreaSize = 512;
inline constexpr uint32_t kFrameRequestSize = 8 + kFrameAreaSize;   // time-out, length, area
inline constexpr uint32_t kFrameResponseSize = 4 + kFrameAreaSize;  // length, area
inline constexpr uint32_t kLevelRequestSize = 16;
inline constexpr uint32_t kLevelBlockSize = 200;            // firmware before 1.3
inline constexpr uint32_t kLevelBlockWithStatusSize = 204;  // firmware 1.3 and later
static_assert(kFrameRequestSize == 520 && kFrameResponseSize == 516);

// Field offsets.
inline constexpr size_t kFrameRequestTimeoutOffset = 0;
inline constexpr size_t kFrameRequestLengthOffset = 4;
inline constexpr size_t kFrameRequestFrameOffset = 8;
inline constexpr size_t kFrameResponseLengthOffset = 0;
inline constexpr size_t kFrameResponseFrameOffset = 4;
inline constexpr size_t kUnitInfoKeyOffset = 0;
inline constexpr size_t kUnitInfoNameOffset = 8;
inline constexpr size_t kUnitInfoNameSize = 40;
inline constexpr size_t kUnitInfoIdentifierOffset = 424;
inline constexpr size_t kUnitInfoIdentifierSize = 8;
static_assert(kUnitInfoIdentifierOffset + kUnitInfoIdentifierSize == kUnitInfoSize);

// The level request's four words: which block of the unit's memory is read.
inline constexpr uint32_t kLevelRequestWords[4] = {0x00600420, 0x0000FFC7, 0, 0};

// The capability word the driver reports (bit 0: command frames, bit 1: level block).
inline constexpr uint32_t kCapabilityWord = 0x00000003;

}  // namespace Calyxon::Sim
