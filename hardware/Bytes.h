// The byte-order helpers (platform/Bytes.h) under the unit model's names.
#pragma once

#include "platform/Bytes.h"

namespace Calyxon::Hardware {

using Calyxon::Platform::ReadBE16;
using Calyxon::Platform::ReadBE16Signed;
using Calyxon::Platform::ReadLE16;
using Calyxon::Platform::ReadLE32;
using Calyxon::Platform::WriteBE16;
using Calyxon::Platform::WriteLE16;
using Calyxon::Platform::WriteLE32;

}  // namespace Calyxon::Hardware
