// AV/C command frames of the unit: the vendor-dependent commands addressed to its audio
// subunit, the notify frame and the standard signal-source query. Every frame the
// program sends is built here, and every answer is checked here: the channel result,
// the response code the ctype expects, and the length, before any byte is read.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "hardware/BcoCtrl.h"

namespace Calyxon::Hardware {

// The unit maker's company id, a build constant (CMake: CALYXON_VENDOR_COMPANY_ID).
#ifndef CALYXON_VENDOR_COMPANY_ID
#error "CALYXON_VENDOR_COMPANY_ID must be defined by the build"
#endif
inline constexpr std::array<uint8_t, 3> kVendorCompanyId{
    static_cast<uint8_t>((CALYXON_VENDOR_COMPANY_ID >> 16) & 0xFF),
    static_cast<uint8_t>((CALYXON_VENDOR_COMPANY_ID >> 8) & 0xFF),
    static_cast<uint8_t>(CALYXON_VENDOR_COMPANY_ID & 0xFF)};

namespace Avc {
// ctype (command) and response codes of byte 0.
inline constexpr uint8_t kControl = 0x00;
inline constexpr uint8_t kStatus = 0x01;
inline constexpr uint8_t kNotify = 0x03;
inline constexpr uint8_t kNotImplemented = 0x08;
inline constexpr uint8_t kAccepted = 0x09;
inline constexpr uint8_t kRejected = 0x0A;
inline constexpr uint8_t kImplementedStable = 0x0C;
inline constexpr uint8_t kChanged = 0x0D;
inline constexpr uint8_t kInterim = 0x0F;

inline constexpr uint8_t kSubunitAudio = 0x08;  // audio subunit, id 0
inline constexpr uint8_t kSubunitUnit = 0xFF;
inline constexpr uint8_t kOpcodeVendorDependent = 0x00;
inline constexpr uint8_t kOpcodeSignalSource = 0x1A;
inline constexpr uint8_t kOpcodeNotify = 0xFF;

// Byte positions.
inline constexpr size_t kCtypeByte = 0;
inline constexpr size_t kSubunitByte = 1;
inline constexpr size_t kOpcodeByte = 2;
inline constexpr size_t kCompanyIdByte = 3;
inline constexpr size_t kCommandByte = 6;
inline constexpr size_t kFirstOperand = 7;
}  // namespace Avc

// Vendor command bytes (byte 6).
namespace Cmd {
inline constexpr uint8_t kMasterVolume = 0xA0;
inline constexpr uint8_t kMasterMute = 0xA1;
inline constexpr uint8_t kVolumeAssign = 0xA2;
inline constexpr uint8_t kVolumeLock = 0xA3;
inline constexpr uint8_t kFrontPanelMeters = 0xB0;
inline constexpr uint8_t kRateConverter = 0xB1;
inline constexpr uint8_t kWordclockOut = 0xB2;
inline constexpr uint8_t kAdatMode = 0xB3;
inline constexpr uint8_t kIdentify = 0xB4;
inline constexpr uint8_t kCalibration = 0xB5;
inline constexpr uint8_t kFirmwareVersion = 0xB6;
inline constexpr uint8_t kLedBrightness = 0xB7;
inline constexpr uint8_t kIlluminateLeds = 0xB8;
inline constexpr uint8_t kWholeUnit = 0xBF;
inline constexpr uint8_t kClipsafe = 0xC1;
inline constexpr uint8_t kPhantom = 0xC2;
inline constexpr uint8_t kInputFilter = 0xC3;
inline constexpr uint8_t kPhase = 0xC4;
inline constexpr uint8_t kMidSide = 0xC5;
inline constexpr uint8_t kInputLineUp = 0xC6;
inline constexpr uint8_t kMicGain = 0xC7;
inline constexpr uint8_t kInstGain = 0xC8;
inline constexpr uint8_t kOutputLineUp = 0xC9;
inline constexpr uint8_t kHeadphoneSource = 0xCA;
inline constexpr uint8_t kWholeChannel = 0xCF;
inline constexpr uint8_t kDigitalOutRate = 0xD0;
inline constexpr uint8_t kDigitalBitDepth = 0xD2;
inline constexpr uint8_t kDigitalOutSync = 0xD3;
inline constexpr uint8_t kDigitalInType = 0xD4;
inline constexpr uint8_t kChannelStatus = 0xD7;
inline constexpr uint8_t kWholeDigital = 0xDF;
inline constexpr uint8_t kMixSource = 0xE0;
inline constexpr uint8_t kMixShown = 0xE1;
inline constexpr uint8_t kMixSolo = 0xE2;
inline constexpr uint8_t kMixBusMute = 0xE3;
inline constexpr uint8_t kMixBusGain = 0xE4;
inline constexpr uint8_t kMixInputMute = 0xE5;
inline constexpr uint8_t kMixInputGain = 0xE6;
inline constexpr uint8_t kMixInputPan = 0xE7;
inline constexpr uint8_t kMixInputBalance = 0xE8;
inline constexpr uint8_t kWholeMix = 0xEF;
}  // namespace Cmd

// Frame lengths and time limits (ms) passed to the driver with the frame.
inline constexpr uint32_t kVendorFrameLength = 15;
inline constexpr uint32_t kWholeMixFrameLength = 74;
inline constexpr uint32_t kCalibrationFrameLength = 137;
inline constexpr uint32_t kSignalSourceFrameLength = 8;
inline constexpr uint32_t kFrameTimeoutMs = 200;
inline constexpr uint32_t kWholeUnitControlTimeoutMs = 2000;
inline constexpr uint32_t kCalibrationTimeoutMs = 3000;
inline constexpr uint32_t kSignalSourceTimeoutMs = 1000;

// A frame ready to send: its bytes, length, time limit and the response code that
// counts as success.
struct Frame {
  std::array<uint8_t, kMaxFrameLength> bytes{};
  uint32_t length = 0;
  uint32_t timeoutMs = kFrameTimeoutMs;
  uint8_t expected = Avc::kAccepted;

  std::span<uint8_t> Operands() { return std::span(bytes).subspan(Avc::kFirstOperand); }
};

struct Response {
  std::array<uint8_t, kMaxFrameLength> bytes{};
  uint32_t length = 0;    // the driver's count (may exceed what was copied)
  uint32_t result = kOk;  // the channel result
  [[nodiscard]] std::span<const uint8_t> View() const { return bytes; }
};

// CONTROL frame of a vendor command with its operands from byte 7; length 15 unless the
// command's frame is longer (whole mix 74, calibration 137).
[[nodiscard]] Frame VendorControl(uint8_t command, std::span<const uint8_t> operands = {},
                                  uint32_t length = kVendorFrameLength,
                                  uint32_t timeoutMs = kFrameTimeoutMs);
// STATUS frame of a vendor command; operand7 is sent where the command takes one.
[[nodiscard]] Frame VendorStatus(uint8_t command, int operand7 = -1,
                                 uint32_t length = kVendorFrameLength);
// The notify frame that keeps a change notification armed (answered INTERIM).
[[nodiscard]] Frame NotifyFrame();
// The standard SIGNAL SOURCE status query to the unit.
[[nodiscard]] Frame SignalSourceQuery();

// Sends the frame and checks the answer: false when the channel fails, the response code
// is not the frame's expected code, or the response is shorter than bytesNeeded (the
// bytes the caller goes on to read). response.result keeps the channel result, or
// kErrShortResponse for a response shorter than that.
[[nodiscard]] bool Transact(CBcoCtrl& channel, const Frame& frame, Response& response,
                            uint32_t bytesNeeded = 1);

}  // namespace Calyxon::Hardware
