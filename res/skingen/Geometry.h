// Where the view places its controls, in page-background coordinates (the page picture
// starts 121 rows below the top of the view, under the header). The page painters draw
// frames and legends around these places.
#pragma once

namespace Calyxon::SkinGen {

inline constexpr int kHeaderHeight = 121;
inline constexpr int kPageWidth = 640;
inline constexpr int kPageHeight = 358;

// Page y of a view y.
constexpr int PageY(int viewY) { return viewY - kHeaderHeight; }

// Channel strips: strip c starts at x = 8 + 46 c and is 40 pixels wide; pairs start at
// 8 + 92 p.
constexpr int StripX(int c) { return 8 + 46 * c; }
constexpr int PairX(int p) { return 8 + 92 * p; }
inline constexpr int kStripWidth = 40;
inline constexpr int kPairWidth = 86;

// Rows shared by the strips (page coordinates).
inline constexpr int kMeterTop = PageY(252);  // 131: meter rows 131..289
inline constexpr int kMeterHeight = 159;
inline constexpr int kOverloadTop = PageY(231);  // 110
inline constexpr int kFaderTop = PageY(232);     // 111: fader 111..309
inline constexpr int kFaderHeight = 199;
inline constexpr int kNumberTop = PageY(436);     // 315
inline constexpr int kBottomRowTop = PageY(456);  // 335: link, mid+side, source selectors

}  // namespace Calyxon::SkinGen
