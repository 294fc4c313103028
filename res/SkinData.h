// The skin pack linked into the program (see SkinPack.h for its layout).
#pragma once

#include <cstdint>
#include <span>

namespace Calyxon::Res {

std::span<const uint8_t> SkinPackData();

}  // namespace Calyxon::Res
