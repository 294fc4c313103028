// How the bus's outcomes become the driver result codes the host already handles
// (Windows error numbers, platform/WinError.h): one place for every mapping.
#pragma once

#include <cstdint>

namespace Calyxon::FireWire {

// Results the host's codes have no name for yet.
inline constexpr uint32_t kErrorSemTimeout = 121;  // the unit did not answer in time
inline constexpr uint32_t kErrorBusy = 170;        // the unit stayed busy
inline constexpr uint32_t kErrorInvalidData = 13;  // an answer that cannot be one
inline constexpr uint32_t kErrorRetry = 1237;      // bus resets kept interrupting

// A negative errno from the seam.
[[nodiscard]] uint32_t ResultOfErrno(int negativeErrno);
// A transaction's response code (RCODE_*) other than complete, busy or generation.
[[nodiscard]] uint32_t ResultOfRcode(uint32_t rcode);

}  // namespace Calyxon::FireWire
