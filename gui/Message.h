// Window messages between the widgets and the view. A widget reports a user action to its
// parent as a numbered message with two parameters, and the view dispatches on the
// number, the notification code and the control id, so one table of handlers serves
// every control and the widgets need know nothing of the view. The unit model's events
// (WM_APP + n, hardware/Events.h) travel as messages of the same form and go through the
// same dispatch in the order they were posted; the widgets' standard numbers lie below
// WM_APP, so the two kinds never collide.
#pragma once

#include <cstdint>

#include "hardware/Events.h"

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

// Private messages of the panel and the unit model's events share one list.
using Hardware::WM_APP;
using Hardware::WM_APP_CHANNEL_ITEM_CHANGED;
using Hardware::WM_APP_CONFIG_FILE;
using Hardware::WM_APP_DIGITAL_ITEM_CHANGED;
using Hardware::WM_APP_DRIVER_NOTIFICATION_3;
using Hardware::WM_APP_ITEM_RENAMED;
using Hardware::WM_APP_MIX_CHANGED;
using Hardware::WM_APP_NUMBER_ENTERED;
using Hardware::WM_APP_RATE_CHANGED;
using Hardware::WM_APP_SELECT_PAGE;
using Hardware::WM_APP_UNIT_ITEM_CHANGED;
using Hardware::WM_APP_UNIT_SELECTED;
using Hardware::WM_APP_UNITS_RESCANNED;

struct Message {
  std::uint32_t message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
};

using Hardware::HiWord;
using Hardware::LoWord;
using Hardware::MakeLParam;
using Hardware::MakeWParam;

}  // namespace Calyxon::GUI
