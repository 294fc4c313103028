// Text placement flags and colours as the view gives them: DrawText format bits and
// COLORREF values (0x00BBGGRR), translated here for Qt.
#pragma once

#include <QColor>
#include <cstdint>

namespace Calyxon::GUI {

using COLORREF = std::uint32_t;

inline constexpr std::uint32_t DT_LEFT = 0x00;
inline constexpr std::uint32_t DT_CENTER = 0x01;
inline constexpr std::uint32_t DT_RIGHT = 0x02;
inline constexpr std::uint32_t DT_VCENTER = 0x04;
inline constexpr std::uint32_t DT_BOTTOM = 0x08;
inline constexpr std::uint32_t DT_SINGLELINE = 0x20;

// Left-aligned text narrowed by this much on both sides (centred text is not narrowed).
inline constexpr int kTextInset = 4;

// The Qt alignment and text flags of a DrawText format. Vertical placement other than
// the top applies to single-line text only, as DrawText does it.
int QtTextFlags(std::uint32_t format);

inline QColor ColorFromColorRef(COLORREF c) {
  return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                static_cast<int>((c >> 16) & 0xFF));
}

}  // namespace Calyxon::GUI
