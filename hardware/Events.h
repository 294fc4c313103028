// The numbers and parameters of the panel's private messages. Units and the directory
// send events with these numbers to their listeners, and the view's own window messages
// use the same numbering space, so a listener can post an event on unchanged. Qt-free:
// the hardware side and the user-interface side both include it.
//
// Parameters carry two 16-bit values as Windows messages do: the low word and the high
// word of a 32-bit pattern. A wParam is zero-extended from it, an lParam sign-extended
// (so a negative value in the high word makes a negative lParam), which is how the unit
// model has always sent them. Encoders and decoders for each event kind live here, once.
#pragma once

#include <cstdint>

namespace Calyxon::Hardware {

inline constexpr uint32_t WM_APP = 0x8000;
// The directory selected another unit (or none).
inline constexpr uint32_t WM_APP_UNIT_SELECTED = WM_APP + 0x01;
// The driver reported a change of the sample rate.
inline constexpr uint32_t WM_APP_RATE_CHANGED = WM_APP + 0x02;
// The driver's third kind of notification. Its meaning is not known; the directory
// forwards it so that a listener may act on it, and the view ignores it.
inline constexpr uint32_t WM_APP_DRIVER_NOTIFICATION_3 = WM_APP + 0x03;
// A number display took a typed value: wParam the value, lParam the control id (low word).
inline constexpr uint32_t WM_APP_NUMBER_ENTERED = WM_APP + 0x04;
// A selector's item got a new name: wParam the item index, lParam the control id.
inline constexpr uint32_t WM_APP_ITEM_RENAMED = WM_APP + 0x05;
// wParam the unit item, lParam the value.
inline constexpr uint32_t WM_APP_UNIT_ITEM_CHANGED = WM_APP + 0x06;
// wParam the channel item, lParam the channel (low word) and value (high word).
inline constexpr uint32_t WM_APP_CHANNEL_ITEM_CHANGED = WM_APP + 0x07;
// wParam the digital item, lParam the value.
inline constexpr uint32_t WM_APP_DIGITAL_ITEM_CHANGED = WM_APP + 0x08;
// wParam the mix (high word) and the item or element (low word); lParam the strip (low
// word, -1 the bus) and value (high word), or a whole solo mask.
inline constexpr uint32_t WM_APP_MIX_CHANGED = WM_APP + 0x09;
// Asks the view for a page: wParam the page, or any other value only to ask.
inline constexpr uint32_t WM_APP_SELECT_PAGE = WM_APP + 0x0A;
// The view to itself: wParam 1 save, 0 load.
inline constexpr uint32_t WM_APP_CONFIG_FILE = WM_APP + 0x0B;
// The directory's worker finished a rescan after the driver reported changed units. A
// rescan leaves no unit selected, so a listener refills its unit list and selects one.
inline constexpr uint32_t WM_APP_UNITS_RESCANNED = WM_APP + 0x0C;

// The two halves of a parameter.
inline constexpr uint16_t LoWord(uintptr_t v) { return static_cast<uint16_t>(v); }
inline constexpr uint16_t HiWord(uintptr_t v) { return static_cast<uint16_t>(v >> 16); }
inline constexpr int16_t SignedLoWord(uintptr_t v) { return static_cast<int16_t>(LoWord(v)); }
inline constexpr int16_t SignedHiWord(uintptr_t v) { return static_cast<int16_t>(HiWord(v)); }

// Low word `low`, high word `high`; each is taken as a 16-bit pattern, so a negative
// value travels as its two's complement and comes back through SignedHiWord.
inline constexpr uint32_t PackWords(uint32_t low, uint32_t high) {
  return (low & 0xFFFFu) | ((high & 0xFFFFu) << 16);
}
inline constexpr uintptr_t MakeWParam(uint32_t low, uint32_t high) {
  return static_cast<uintptr_t>(PackWords(low, high));
}
inline constexpr intptr_t MakeLParam(uint32_t low, uint32_t high) {
  return static_cast<intptr_t>(static_cast<int32_t>(PackWords(low, high)));
}
// Signed halves, for the values that can be negative (gains, pans, the bus strip -1).
inline constexpr intptr_t MakeLParamSigned(int low, int high) {
  return MakeLParam(static_cast<uint32_t>(low), static_cast<uint32_t>(high));
}

// WM_APP_CHANNEL_ITEM_CHANGED's lParam.
struct ChannelChange {
  int channel = 0;
  int value = 0;  // the low 16 bits of the value set, sign-extended
  friend constexpr bool operator==(const ChannelChange&, const ChannelChange&) = default;
};
inline constexpr intptr_t EncodeChannelChange(int channel, int value) {
  return MakeLParamSigned(channel, value);
}
inline constexpr ChannelChange DecodeChannelChange(intptr_t lParam) {
  const auto v = static_cast<uintptr_t>(lParam);
  return {LoWord(v), SignedHiWord(v)};
}

// WM_APP_MIX_CHANGED's wParam.
struct MixTarget {
  int mix = 0;
  int kind = 0;  // the mix item or the mix element
  friend constexpr bool operator==(const MixTarget&, const MixTarget&) = default;
};
inline constexpr uintptr_t EncodeMixTarget(int mix, int kind) {
  return MakeWParam(static_cast<uint32_t>(kind), static_cast<uint32_t>(mix));
}
inline constexpr MixTarget DecodeMixTarget(uintptr_t wParam) {
  return {HiWord(wParam), LoWord(wParam)};
}

// WM_APP_MIX_CHANGED's lParam for a strip (the bus is strip -1) and a value.
struct MixChange {
  int strip = 0;
  int value = 0;
  friend constexpr bool operator==(const MixChange&, const MixChange&) = default;
};
inline constexpr intptr_t EncodeMixChange(int strip, int value) {
  return MakeLParamSigned(strip, value);
}
inline constexpr MixChange DecodeMixChange(intptr_t lParam) {
  const auto v = static_cast<uintptr_t>(lParam);
  return {SignedLoWord(v), SignedHiWord(v)};
}

}  // namespace Calyxon::Hardware
