// The byte-order helpers (platform/Bytes.h) under the unit model's names.
#pragma once

#include "platform/Bytes.h"

namespace Calyxon::Hardware {

using platform::ReadBE16;
using platform::ReadBE16Signed;
using platform::ReadLE16;
using platform::ReadLE32;
using platform::WriteBE16;
using platform::WriteLE16;
using platform::WriteLE32;

}  // namespace Calyxon::Hardware
