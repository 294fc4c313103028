// The host's names for the driver contract, which lives in platform/ (shared with the
// FireWire driver adaptor): the unit model uses them as its own.
#pragma once

#include "platform/DriverContract.h"

namespace Calyxon::Hardware {

using namespace Calyxon::Platform::DriverContract;

}  // namespace Calyxon::Hardware
