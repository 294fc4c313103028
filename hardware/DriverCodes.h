// The unit driver's device I/O control requests and their fixed buffer sizes, and the
// interface class that names the driver's unit interfaces and its control device.
#pragma once

#include <cstdint>

#include "platform/Driver.h"

namespace Calyxon::Hardware {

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

}  // namespace Calyxon::Hardware
