// Result codes of the driver channel: 0 is success; the channel's own failures are the
// 0xE000xxxx codes below; any other value is a Windows error passed through unchanged.
#pragma once

#include <cstdint>
#include <string>

namespace Calyxon::Hardware {

inline constexpr uint32_t kOk = 0;
inline constexpr uint32_t kErrDriverVersion = 0xE0000014;
inline constexpr uint32_t kErrAlreadyOpen = 0xE0000030;
inline constexpr uint32_t kErrNoEvent = 0xE0000100;
inline constexpr uint32_t kErrFrameTooLong = 0xE0000300;
inline constexpr uint32_t kErrOpenFailed = 0xE0008001;
inline constexpr uint32_t kErrNotOpen = 0xE0008002;
inline constexpr uint32_t kErrTimeout = 0xE0008003;
// A command's response ended before the bytes the command reads from it.
inline constexpr uint32_t kErrShortResponse = 0xE0008004;
inline constexpr uint32_t kErrNoDeviceSet = 0xE0008008;
inline constexpr uint32_t kErrNoMoreUnits = 0xE0008010;
inline constexpr uint32_t kErrNoMemory = 0xE0008020;

// How a command frame the unit did not take failed, from the channel's result of it.
enum class CommandFailure : uint8_t {
  kNone,
  kRefused,   // the unit answered, with a response other than the one that means taken
  kNoAnswer,  // no answer within the time limit
  kGone,      // the unit is not connected (unplugged, or its channel closed)
  kFailed,    // the driver failed the request, or the answer was cut short
};
// The failure of a frame whose channel result was `result` (kOk: answered, not taken).
[[nodiscard]] CommandFailure CommandFailureOf(uint32_t result);

// A short readable name for a result, for tools and diagnostics ("driver version
// refused", "Windows error 31", ...).
[[nodiscard]] std::string ResultText(uint32_t result);

}  // namespace Calyxon::Hardware
