// The byte-order helpers (platform/Bytes.h) under the simulator's names, and two's
// complement readings of frame bytes.
#pragma once

#include <cstdint>

#include "platform/Bytes.h"

namespace Calyxon::Sim {

using Calyxon::Platform::ReadBE16;
using Calyxon::Platform::ReadLE16;
using Calyxon::Platform::ReadLE32;
using Calyxon::Platform::WriteBE16;
using Calyxon::Platform::WriteLE32;

// Two's complement reinterpretations of frame bytes.
[[nodiscard]] inline int16_t AsSigned16(uint16_t value) { return static_cast<int16_t>(value); }
[[nodiscard]] inline int8_t AsSigned8(uint8_t value) { return static_cast<int8_t>(value); }

}  // namespace Calyxon::Sim
