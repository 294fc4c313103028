// The byte-order helpers (platform/Bytes.h) under the simulator's names, and two's
// complement readings of frame bytes.
#pragma once

#include <cstdint>

#include "platform/Bytes.h"

namespace sim {

using platform::ReadBE16;
using platform::ReadLE16;
using platform::ReadLE32;
using platform::WriteBE16;
using platform::WriteLE32;

// Two's complement reinterpretations of frame bytes.
[[nodiscard]] inline int16_t AsSigned16(uint16_t value) { return static_cast<int16_t>(value); }
[[nodiscard]] inline int8_t AsSigned8(uint8_t value) { return static_cast<int8_t>(value); }

}  // namespace sim
