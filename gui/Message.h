// Window messages between the widgets and the view. The panel keeps the message model of
// the unit's original desktop program: a widget reports a user action to its parent as a
// numbered message with two parameters, and the view dispatches on the number, the
// notification code and the control id. The numbers are the Windows ones, because the
// event numbers the unit model sends (WM_APP + n) share the same space.
#pragma once

#include <cstdint>

namespace Calyxon::GUI {

using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

// Standard messages.
inline constexpr std::uint32_t WM_TIMER = 0x0113;
inline constexpr std::uint32_t WM_COMMAND = 0x0111;
inline constexpr std::uint32_t WM_HSCROLL = 0x0114;
inline constexpr std::uint32_t WM_VSCROLL = 0x0115;

// Notification codes in the high word of a WM_COMMAND wParam.
inline constexpr std::uint16_t BN_CLICKED = 0;
inline constexpr std::uint16_t CBN_SELCHANGE = 1;
// The editor of a selector lost the keyboard focus.
inline constexpr std::uint16_t EN_KILLFOCUS = 0x0200;

// Scroll codes in the low word of a WM_HSCROLL / WM_VSCROLL wParam.
inline constexpr std::uint16_t SB_THUMBPOSITION = 4;
inline constexpr std::uint16_t SB_THUMBTRACK = 5;

// Private messages of the panel; numbers 1-3 and 6-9 are also the events of the unit
// directory and of a unit, posted on to the view unchanged.
inline constexpr std::uint32_t WM_APP = 0x8000;
inline constexpr std::uint32_t WM_APP_UNIT_SELECTED = WM_APP + 1;
inline constexpr std::uint32_t WM_APP_RATE_CHANGED = WM_APP + 2;
inline constexpr std::uint32_t WM_APP_DRIVER_NOTIFICATION_3 = WM_APP + 3;
inline constexpr std::uint32_t WM_APP_NUMBER_ENTERED = WM_APP + 4;
inline constexpr std::uint32_t WM_APP_ITEM_RENAMED = WM_APP + 5;
inline constexpr std::uint32_t WM_APP_UNIT_ITEM_CHANGED = WM_APP + 6;
inline constexpr std::uint32_t WM_APP_CHANNEL_ITEM_CHANGED = WM_APP + 7;
inline constexpr std::uint32_t WM_APP_DIGITAL_ITEM_CHANGED = WM_APP + 8;
inline constexpr std::uint32_t WM_APP_MIX_CHANGED = WM_APP + 9;
inline constexpr std::uint32_t WM_APP_SELECT_PAGE = WM_APP + 10;
inline constexpr std::uint32_t WM_APP_CONFIG_FILE = WM_APP + 11;

struct Message {
  std::uint32_t message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
};

inline constexpr std::uint16_t LoWord(std::uintptr_t v) { return static_cast<std::uint16_t>(v); }
inline constexpr std::uint16_t HiWord(std::uintptr_t v) {
  return static_cast<std::uint16_t>(v >> 16);
}
// Low word `low`, high word `high`; both are taken as 16-bit patterns, so a negative gain
// travels as its two's complement and is read back with static_cast<int16_t>(HiWord(w)).
inline constexpr WPARAM MakeWParam(std::uint32_t low, std::uint32_t high) {
  return static_cast<WPARAM>((low & 0xFFFFu) | ((high & 0xFFFFu) << 16));
}
inline constexpr LPARAM MakeLParam(std::uint32_t low, std::uint32_t high) {
  return static_cast<LPARAM>(
      static_cast<std::uint32_t>((low & 0xFFFFu) | ((high & 0xFFFFu) << 16)));
}

}  // namespace Calyxon::GUI
