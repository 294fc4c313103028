// Function Control Protocol on the bus: the registers AV/C frames are written to, the
// frame bytes the transport looks at, and how a response is matched to its command.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>

namespace Calyxon::FireWire {

// A node's FCP command register (we write commands to the unit's) and response register
// (the unit writes its answers to ours; every listener on this computer shares it).
inline constexpr uint64_t kFcpCommandAddress = 0xFFFFF0000B00;
inline constexpr uint64_t kFcpResponseAddress = 0xFFFFF0000D00;
inline constexpr uint32_t kFcpRegisterSize = 0x200;  // the longest frame either way
static_assert(kFcpRegisterSize == 512);

// AV/C frame bytes.
inline constexpr size_t kCtypeByte = 0;
inline constexpr size_t kSubunitByte = 1;
inline constexpr size_t kOpcodeByte = 2;
inline constexpr size_t kCompanyIdByte = 3;      // 3 bytes, vendor-dependent frames only
inline constexpr size_t kVendorCommandByte = 6;  // the vendor's own command byte
inline constexpr size_t kMatchedHeaderSize = 3;  // ctype/response, subunit, opcode
inline constexpr size_t kVendorHeaderSize = 7;

inline constexpr uint8_t kCtypeControl = 0x00;
inline constexpr uint8_t kCtypeStatus = 0x01;
inline constexpr uint8_t kCtypeSpecificInquiry = 0x02;
inline constexpr uint8_t kCtypeNotify = 0x03;
inline constexpr uint8_t kFirstResponseCode = 0x08;  // codes below are commands
inline constexpr uint8_t kResponseNotImplemented = 0x08;
inline constexpr uint8_t kResponseAccepted = 0x09;
inline constexpr uint8_t kResponseRejected = 0x0A;
inline constexpr uint8_t kResponseStable = 0x0C;
inline constexpr uint8_t kResponseChanged = 0x0D;
inline constexpr uint8_t kResponseInterim = 0x0F;
inline constexpr uint8_t kOpcodeVendorDependent = 0x00;

// Time limits and retry bounds. A unit that answers INTERIM promises a final response
// later; how much later is unbounded on paper, so the wait is extended by a bound, a
// few times at most. BUSY (the unit's FCP register is still full) and a lost bus
// generation are retried a few times before the command fails.
inline constexpr std::chrono::milliseconds kInterimExtension{2000};
inline constexpr int kMaxInterimResponses = 4;
inline constexpr int kMaxBusyRetries = 4;
inline constexpr int kMaxGenerationRetries = 3;
// The block write of a command and a block read complete within this (the bus's own
// split-transaction limit is far shorter).
inline constexpr std::chrono::milliseconds kTransactionLimit{200};
// How long a command waits for the bus to settle after a reset before it is sent again.
inline constexpr std::chrono::milliseconds kBusResetSettle{1000};

// True when response (from the unit) answers command: a response code, the same subunit
// and opcode, and for vendor-dependent frames the same company id and command byte.
[[nodiscard]] bool ResponseMatches(std::span<const uint8_t> command,
                                   std::span<const uint8_t> response);

}  // namespace Calyxon::FireWire
