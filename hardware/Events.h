// Event numbers that units and the directory send to their listeners. They are the view's
// private window messages (WM_APP + n), so a listener can post them on unchanged.
#pragma once

#include <cstdint>

namespace Calyxon::Hardware {

inline constexpr uint32_t WM_APP = 0x8000;
inline constexpr uint32_t WM_APP_UNIT_SELECTED = WM_APP + 0x01;
inline constexpr uint32_t WM_APP_RATE_CHANGED = WM_APP + 0x02;
inline constexpr uint32_t WM_APP_DRIVER_NOTIFICATION_3 = WM_APP + 0x03;
inline constexpr uint32_t WM_APP_UNIT_ITEM_CHANGED = WM_APP + 0x06;
inline constexpr uint32_t WM_APP_CHANNEL_ITEM_CHANGED = WM_APP + 0x07;
inline constexpr uint32_t WM_APP_DIGITAL_ITEM_CHANGED = WM_APP + 0x08;
inline constexpr uint32_t WM_APP_MIX_CHANGED = WM_APP + 0x09;

}  // namespace Calyxon::Hardware
