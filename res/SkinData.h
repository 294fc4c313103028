// The skin packs linked into the program (see SkinPack.h for their layout).
#pragma once

#include <cstdint>
#include <span>

namespace Calyxon::Res {

// The pack drawn at `scale` (1 or 2); empty for any other scale.
std::span<const uint8_t> SkinPackData(int scale = 1);

}  // namespace Calyxon::Res
