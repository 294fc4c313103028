/*
 * Turns a driver channel result into text for people and into a failure class for callers, through
 * two stateless switches; a code that neither lists falls to each one's default.
 */
#include "hardware/Result.h"

#include <cstdio>

#include "platform/WinError.h"

namespace Calyxon::Hardware {

std::string ResultText(uint32_t result) {
  switch (result) {
    case kOk:
      return "success";
    case kErrDriverVersion:
      return "driver version not accepted";
    case kErrAlreadyOpen:
      return "channel already open";
    case kErrNoEvent:
      return "cannot create the overlapped event";
    case kErrFrameTooLong:
      return "command frame longer than 512 bytes";
    case kErrOpenFailed:
      return "cannot open the device path";
    case kErrNotOpen:
      return "channel not open";
    case kErrTimeout:
      return "request timed out";
    case kErrShortResponse:
      return "short response";
    case kErrNoDeviceSet:
      return "no device-information set";
    case kErrNoMoreUnits:
      return "no unit at that index";
    case kErrNoMemory:
      return "out of memory";
    case Calyxon::Platform::kErrorDeviceNotConnected:
      return "unit not connected";
    case Calyxon::Platform::kErrorOperationAborted:
      return "request cancelled";
    default:
      break;
  }
  // The longest text is 14 characters of prefix, 10 digits for 4294967295 and the terminator, 25
  // bytes in all, so nothing is cut off.
  char text[40];
  std::snprintf(text, sizeof text, "Windows error %u", result);
  return text;
}

CommandFailure CommandFailureOf(uint32_t result) {
  switch (result) {
    // No result maps to kNone, so a caller must know that the frame was not taken before asking
    // here.
    case kOk:
      return CommandFailure::kRefused;
    // The channel's own timeout and the two Windows ones count alike.
    case kErrTimeout:
    case Calyxon::Platform::kErrorSemTimeout:
    case Calyxon::Platform::kErrorWaitTimeout:
      return CommandFailure::kNoAnswer;
    case kErrNotOpen:
    case Calyxon::Platform::kErrorFileNotFound:
    case Calyxon::Platform::kErrorDeviceNotConnected:
      return CommandFailure::kGone;
    // kErrShortResponse and kErrOpenFailed, among others, end up here.
    default:
      return CommandFailure::kFailed;
  }
}

}  // namespace Calyxon::Hardware
