// AV/C frame vocabulary of the unit: command types, response codes, opcodes, the vendor
// command bytes of the unit's firmware, and the byte positions of a vendor frame.
#pragma once

#include <cstddef>
#include <cstdint>

#ifndef CALYXON_VENDOR_COMPANY_ID
#error "CALYXON_VENDOR_COMPANY_ID must be defined by the build"
#endif

namespace Calyxon::Sim {

// The unit maker's company id, carried in bytes 3-5 of every vendor-dependent frame.
inline constexpr uint32_t kCompanyId = CALYXON_VENDOR_COMPANY_ID;
static_assert(kCompanyId <= 0xFFFFFF, "the company id is three bytes");
inline constexpr uint8_t kCompanyIdBytes[3] = {static_cast<uint8_t>(kCompanyId >> 16),
                                               static_cast<uint8_t>(kCompanyId >> 8),
                                               static_cast<uint8_t>(kCompanyId)};

// Command types (byte 0 of a command).
inline constexpr uint8_t kCtypeControl = 0x00;
inline constexpr uint8_t kCtypeStatus = 0x01;
inline constexpr uint8_t kCtypeNotify = 0x03;

// Response codes (byte 0 of a response).
inline constexpr uint8_t kResponseNotImplemented = 0x08;
inline constexpr uint8_t kResponseAccepted = 0x09;
inline constexpr uint8_t kResponseRejected = 0x0A;
inline constexpr uint8_t kResponseStable = 0x0C;  // IMPLEMENTED/STABLE
inline constexpr uint8_t kResponseChanged = 0x0D;
inline constexpr uint8_t kResponseInterim = 0x0F;

// Addresses (byte 1).
inline constexpr uint8_t kSubunitAudio = 0x08;  // audio subunit, id 0
inline constexpr uint8_t kSubunitUnit = 0xFF;   // the unit itself

// Opcodes (byte 2).
inline constexpr uint8_t kOpcodeVendorDependent = 0x00;
inline constexpr uint8_t kOpcodeSignalSource = 0x1A;
// The unit's change notification is armed with this opcode on the audio subunit.
inline constexpr uint8_t kOpcodeNotifyState = 0xFF;

// Byte positions of a vendor-dependent frame.
inline constexpr size_t kCtypeByte = 0;
inline constexpr size_t kAddressByte = 1;
inline constexpr size_t kOpcodeByte = 2;
inline constexpr size_t kCompanyIdByte = 3;
inline constexpr size_t kVendorCommandByte = 6;
inline constexpr size_t kOperandByte = 7;
inline constexpr size_t kVendorHeaderSize = 7;  // bytes 0-6
inline constexpr size_t kVendorFrameSize = 15;  // the usual frame and response length

// The signal-source query: STATUS to the unit, 8 bytes.
inline constexpr size_t kSignalSourceFrameSize = 8;
inline constexpr size_t kSignalSourceStatusByte = 3;
inline constexpr size_t kSignalSourcePlugByte = 4;  // 2 bytes: the plug feeding the destination

// The change notification: 15-byte frame and response; the state in bytes 6-10.
inline constexpr size_t kNotifyFrameSize = 15;
inline constexpr size_t kNotifyVolumeByte = 6;         // 2 bytes, high first, signed
inline constexpr size_t kNotifyInputTypesByte = 8;     // 2 bytes of nibbles, channels 0-3
inline constexpr size_t kNotifyDigitalStateByte = 10;  // bit 0 unlocked, bit 1 asynchronous

// Vendor command bytes (byte 6).
namespace cmd {
inline constexpr uint8_t kMasterVolume = 0xA0;
inline constexpr uint8_t kMasterMute = 0xA1;
inline constexpr uint8_t kVolumeAssign = 0xA2;
inline constexpr uint8_t kVolumeLock = 0xA3;
inline constexpr uint8_t kMeterMode = 0xB0;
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
inline constexpr uint8_t kInputLineup = 0xC6;
inline constexpr uint8_t kMicGain = 0xC7;
inline constexpr uint8_t kInstGain = 0xC8;
inline constexpr uint8_t kOutputLineup = 0xC9;
inline constexpr uint8_t kHeadphoneSource = 0xCA;
inline constexpr uint8_t kWholeChannel = 0xCF;
inline constexpr uint8_t kDigitalRate = 0xD0;
inline constexpr uint8_t kDigitalBitDepth = 0xD2;
inline constexpr uint8_t kDigitalSync = 0xD3;
inline constexpr uint8_t kDigitalInputType = 0xD4;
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
}  // namespace cmd

// Frame lengths of the long vendor commands.
inline constexpr size_t kWholeMixFrameSize = 74;
inline constexpr size_t kCalibrationFrameSize = 137;

// The operand of STATUS 0xE0 that asks for the sources of all mixes at once.
inline constexpr uint8_t kAllMixes = 7;

// The 16-bit constant that the unit adds into the check word of a calibration block.
inline constexpr uint16_t kCalibrationCheckConstant = 0x5A17;

}  // namespace Calyxon::Sim
