// errno and transaction codes to driver results.
#include "firewire/Results.h"

#include <linux/firewire-constants.h>

#include <cerrno>

#include "platform/WinError.h"

namespace Calyxon::FireWire {

// The argument is negated before the switch, so -ENODEV reaches the ENODEV case. A positive errno
// matches no case and ends as kErrorGenFailure, as does a negative one not listed here.
uint32_t ResultOfErrno(int negativeErrno) {
  switch (-negativeErrno) {
    case 0:
      return Calyxon::Platform::kErrorSuccess;
    case ENODEV:
    case ENXIO:
    case ESHUTDOWN:
      return Calyxon::Platform::kErrorDeviceNotConnected;
    case ENOENT:
      return Calyxon::Platform::kErrorFileNotFound;
    case EACCES:
    case EPERM:
      return Calyxon::Platform::kErrorAccessDenied;
    case ENOMEM:
      return Calyxon::Platform::kErrorNotEnoughMemory;
    case EBUSY:
      return kErrorBusy;
    case EINVAL:
      return Calyxon::Platform::kErrorInvalidParameter;
    default:
      return Calyxon::Platform::kErrorGenFailure;
  }
}

// Complete, busy and generation are mapped here too, so a caller that has not handled them first
// still gets a fitting result. Codes without a case, such as RCODE_DATA_ERROR, become
// kErrorGenFailure.
uint32_t ResultOfRcode(uint32_t rcode) {
  switch (rcode) {
    case RCODE_COMPLETE:
      return Calyxon::Platform::kErrorSuccess;
    case RCODE_BUSY:
      return kErrorBusy;
    // The request named a bus generation that a reset has since ended; it may succeed with the new
    // one, hence a result of its own.
    case RCODE_GENERATION:
      return kErrorRetry;
    case RCODE_NO_ACK:
    case RCODE_SEND_ERROR:
      // Nobody acknowledged the packet: the node is gone or not listening.
      return Calyxon::Platform::kErrorDeviceNotConnected;
    case RCODE_CANCELLED:
      return kErrorSemTimeout;
    case RCODE_ADDRESS_ERROR:
    case RCODE_TYPE_ERROR:
      return Calyxon::Platform::kErrorNotSupported;
    default:
      return Calyxon::Platform::kErrorGenFailure;
  }
}

}  // namespace Calyxon::FireWire
