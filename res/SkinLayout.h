// The layout of every skin bitmap: its size and how many frames it holds side by side.
// The skin generator draws each bitmap to this table and the skin library serves it.
#pragma once

#include <span>

namespace Calyxon::Res {

struct SkinLayout {
  int id;
  int width;
  int height;
  int frames;  // frames of width / frames pixels each, left to right; 1 for a picture
};

// Every skin bitmap, ascending by id.
std::span<const SkinLayout> SkinLayouts();

// The entry for `id`, or null when the skin has no such bitmap.
const SkinLayout* FindSkinLayout(int id);

}  // namespace Calyxon::Res
