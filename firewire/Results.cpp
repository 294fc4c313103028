// errno and transaction codes to driver results.
#include "firewire/Results.h"

#include <linux/firewire-constants.h>

#include <cerrno>

#include "platform/WinError.h"

namespace firewire {

uint32_t ResultOfErrno(int negativeErrno) {
  switch (-negativeErrno) {
    case 0:
      return platform::kErrorSuccess;
    case ENODEV:
    case ENXIO:
    case ESHUTDOWN:
      return platform::kErrorDeviceNotConnected;
    case ENOENT:
      return platform::kErrorFileNotFound;
    case EACCES:
    case EPERM:
      return platform::kErrorAccessDenied;
    case ENOMEM:
      return platform::kErrorNotEnoughMemory;
    case EBUSY:
      return kErrorBusy;
    case EINVAL:
      return platform::kErrorInvalidParameter;
    default:
      return platform::kErrorGenFailure;
  }
}

uint32_t ResultOfRcode(uint32_t rcode) {
  switch (rcode) {
    case RCODE_COMPLETE:
      return platform::kErrorSuccess;
    case RCODE_BUSY:
      return kErrorBusy;
    case RCODE_GENERATION:
      return kErrorRetry;
    case RCODE_NO_ACK:
    case RCODE_SEND_ERROR:
      // Nobody acknowledged the packet: the node is gone or not listening.
      return platform::kErrorDeviceNotConnected;
    case RCODE_CANCELLED:
      return kErrorSemTimeout;
    case RCODE_ADDRESS_ERROR:
    case RCODE_TYPE_ERROR:
      return platform::kErrorNotSupported;
    default:
      return platform::kErrorGenFailure;
  }
}

}  // namespace firewire
