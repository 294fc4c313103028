// The gain scales of the mixer faders and of the master volume knob, in 1/256 dB as the
// unit takes them; −32768 is off.
#pragma once

#include <array>
#include <cstdint>

namespace Calyxon::GUI {

inline constexpr std::int16_t kGainOff = -32768;

// Mixer fader: 166 positions from 0 dB down in quarter, half, whole and double decibels,
// the last one off. A value that is not a whole number of decibels is one below
// dB × 256, which gives the quarter steps the low bytes 0xBF, 0x7F and 0x3F that the
// mixer's number display reads back (−0.25 dB is −65).
inline constexpr int kMixFaderPositions = 166;
const std::array<std::int16_t, kMixFaderPositions>& MixFaderGains();

// Master volume knob: 30 positions, off first, then −62 dB up to 0 dB.
inline constexpr int kMasterVolumePositions = 30;
const std::array<std::int16_t, kMasterVolumePositions>& MasterVolumeGains();

}  // namespace Calyxon::GUI
