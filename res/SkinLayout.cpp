// Sizes and frame layouts of the skin bitmaps. Two-frame strips hold the off look on the
// left and the on look on the right; selector list strips hold the normal row on the
// left and the highlighted row on the right; the meter strip holds the unlit bar on the
// left and the lit bar on the right.
#include "res/SkinLayout.h"

#include <algorithm>
#include <array>

namespace Calyxon::Res {
namespace {

constexpr std::array kLayouts = {
    // Main window: background and its two push buttons.
    SkinLayout{129, 703, 678, 1},
    SkinLayout{130, 29, 10, 1},
    SkinLayout{131, 29, 10, 1},
    // View header and page backgrounds.
    SkinLayout{132, 640, 121, 1},
    SkinLayout{133, 640, 358, 1},
    SkinLayout{134, 640, 358, 1},
    SkinLayout{135, 640, 358, 1},
    SkinLayout{136, 640, 358, 1},
    // Page tabs: off, on.
    SkinLayout{137, 158, 17, 2},
    SkinLayout{138, 186, 17, 2},
    SkinLayout{139, 92, 17, 2},
    SkinLayout{140, 92, 17, 2},
    SkinLayout{141, 92, 17, 2},
    SkinLayout{142, 92, 17, 2},
    SkinLayout{143, 92, 17, 2},
    SkinLayout{144, 92, 17, 2},
    SkinLayout{146, 122, 17, 2},
    SkinLayout{147, 128, 17, 2},
    // Selector parts (list strips: normal, highlighted).
    SkinLayout{149, 70, 16, 1},
    SkinLayout{150, 540, 16, 2},
    SkinLayout{151, 140, 16, 2},
    SkinLayout{152, 200, 16, 1},
    SkinLayout{153, 60, 16, 1},
    SkinLayout{154, 120, 16, 2},
    SkinLayout{155, 90, 16, 1},
    SkinLayout{156, 180, 16, 2},
    SkinLayout{157, 70, 16, 1},
    // Header push buttons: help, save, load.
    SkinLayout{159, 36, 36, 1},
    SkinLayout{160, 80, 16, 1},
    SkinLayout{161, 160, 16, 2},
    SkinLayout{162, 36, 36, 1},
    SkinLayout{163, 36, 36, 1},
    SkinLayout{164, 140, 16, 2},
    SkinLayout{165, 40, 16, 2},
    SkinLayout{166, 40, 16, 2},
    SkinLayout{167, 80, 16, 2},
    SkinLayout{168, 80, 16, 2},
    SkinLayout{169, 80, 16, 2},
    // Fader track and thumbs.
    SkinLayout{170, 20, 199, 1},
    SkinLayout{171, 14, 33, 1},
    SkinLayout{172, 14, 33, 1},
    SkinLayout{173, 40, 16, 1},
    SkinLayout{174, 56, 16, 1},
    SkinLayout{175, 40, 16, 1},
    SkinLayout{176, 56, 16, 1},
    SkinLayout{177, 112, 16, 2},
    SkinLayout{178, 80, 16, 2},
    SkinLayout{179, 80, 16, 2},
    SkinLayout{180, 172, 16, 2},
    // Meter strip: unlit, lit.
    SkinLayout{181, 34, 159, 2},
    // Indicators: overload, Clipsafe activity.
    SkinLayout{182, 34, 19, 2},
    SkinLayout{183, 34, 19, 2},
    // Input type pictures: INST, MIC, LINE.
    SkinLayout{184, 40, 16, 1},
    SkinLayout{185, 40, 16, 1},
    SkinLayout{186, 40, 16, 1},
    SkinLayout{187, 80, 16, 2},
    // Master volume knob, 29 frames over four strips.
    SkinLayout{188, 624, 104, 6},
    SkinLayout{189, 832, 104, 8},
    SkinLayout{190, 832, 104, 8},
    SkinLayout{191, 728, 104, 7},
    SkinLayout{192, 80, 16, 2},
    SkinLayout{193, 80, 16, 2},
    SkinLayout{194, 40, 16, 1},
    // Bus name pictures: AO1/2, AO3/4, AO5/6, AO7/8, DO1/2, headphones.
    SkinLayout{195, 40, 15, 1},
    SkinLayout{196, 40, 15, 1},
    SkinLayout{197, 40, 15, 1},
    SkinLayout{198, 40, 15, 1},
    SkinLayout{199, 40, 15, 1},
    SkinLayout{200, 40, 15, 1},
    SkinLayout{202, 14, 33, 1},
    // Pan and balance knob: 41 frames.
    SkinLayout{203, 1640, 40, 41},
    SkinLayout{204, 80, 16, 2},
    SkinLayout{205, 172, 16, 2},
    SkinLayout{206, 110, 16, 2},
    SkinLayout{207, 110, 16, 2},
    SkinLayout{211, 80, 16, 2},
    SkinLayout{212, 40, 16, 1},
    SkinLayout{213, 40, 16, 1},
    SkinLayout{214, 56, 16, 1},
    // Signal-flow diagram page.
    SkinLayout{215, 640, 358, 1},
    SkinLayout{217, 56, 16, 1},
    SkinLayout{218, 56, 16, 1},
    SkinLayout{220, 40, 16, 1},
    SkinLayout{222, 80, 16, 2},
};

static_assert(std::is_sorted(kLayouts.begin(), kLayouts.end(),
                             [](const SkinLayout& a, const SkinLayout& b) { return a.id < b.id; }),
              "skin layouts must be sorted by id");

}  // namespace

std::span<const SkinLayout> SkinLayouts() { return kLayouts; }

const SkinLayout* FindSkinLayout(int id) {
  auto it = std::lower_bound(kLayouts.begin(), kLayouts.end(), id,
                             [](const SkinLayout& l, int v) { return l.id < v; });
  if (it == kLayouts.end() || it->id != id) return nullptr;
  return &*it;
}

}  // namespace Calyxon::Res
